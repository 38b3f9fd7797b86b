// One copy of the program per settings folder: the first copy holds a lock file (in the XDG
// runtime folder when there is one, named after the settings folder; else in that folder) and
// listens on a local socket; a later copy finds the lock taken and asks the first to come to
// the front through the socket (and, given a file, to open it). Only the same user's programs
// are listened to, and a caller
// that connects and says nothing (or dribbles) never holds the program up: connections are
// read without waiting, one short line at most, and dropped after a short while.
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include "platform/host/host.h"

enum {
    MOST_CALLERS = 8,          // beyond, the oldest is dropped
    CALLER_PATIENCE_MS = 1000, // a caller has this long to say its word
    ACCEPTS_PER_POLL = 16,     // a flood of callers is taken in bit by bit
    REQUEST_BYTES = 4096 + 8,  // "open PATH\n" with a path of PATH_MAX at most
    MOST_OPEN_REQUESTS = 4,    // files asked to be opened and not yet taken
};
// A connection accepted and not yet heard out.
struct PendingCaller {
    int fd;
    int64_t deadlineNs;
    char said[REQUEST_BYTES];
    size_t saidBytes;
};
static const char kRaise[] = "raise\n";
static const char kOpen[] = "open ";

static int s_lockFd = -1;
static int s_listenFd = -1;
static int64_t s_nextPollNs = 0; // CLOCK_MONOTONIC
static PendingCaller s_callers[MOST_CALLERS];
static int s_callerCount;
// The files later copies asked to be opened, oldest first.
static std::string s_openRequests[MOST_OPEN_REQUESTS];
static int s_openRequestCount;

// A name made from the settings folder, the same for every copy that uses it.
static uint64_t FolderHash(const char* configFolder) {
    std::string folder = configFolder;
    char real[4096];
    if (realpath(folder.c_str(), real)) folder = real;
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : folder)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

// The socket lives in the abstract namespace under a name made from the folder, so that
// long folder paths and stale socket files are no concern.
static socklen_t SocketAddress(const char* configFolder, sockaddr_un* addr) {
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    int n = std::snprintf(addr->sun_path + 1, sizeof addr->sun_path - 1, "pavonix-%016llx",
                          (unsigned long long)FolderHash(configFolder));
    return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(n));
}

static std::string LockPath(const char* configFolder) {
    const char* runtime = PlatHostRuntimeFolder();
    if (!runtime || !runtime[0]) return std::string(configFolder) + "/instance.lock";
    char name[64];
    std::snprintf(name, sizeof name, "/pavonix-%016llx.lock",
                  (unsigned long long)FolderHash(configFolder));
    return runtime + std::string(name);
}

static void Listen(const char* folder) {
    sockaddr_un addr;
    socklen_t len = SocketAddress(folder, &addr);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return;
    }
    s_listenFd = fd;
}

bool PlatHostOtherCopyRunning(const char* folder) {
    if (s_lockFd >= 0) return false;
    PlatHostMakeFolders(folder);
    std::string path = LockPath(folder);
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false; // no lock possible: let this copy run
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return errno == EWOULDBLOCK;
    }
    s_lockFd = fd;
    Listen(folder);
    return false;
}

// Whether the program at the other end of a connected local socket runs as this user.
static bool SameUser(int fd) {
    ucred peer;
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
           peer.uid == getuid();
}

static bool Ask(const char* folder, const std::string& request) {
    sockaddr_un addr;
    socklen_t len = SocketAddress(folder, &addr);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // A name in the abstract namespace can be taken by anybody: the request goes only to a
    // copy run by this user.
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0 && SameUser(fd) &&
              send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size());
    close(fd);
    return ok;
}

bool PlatHostAskOtherCopyToRaise(const char* folder) {
    return Ask(folder, kRaise);
}

bool PlatHostAskOtherCopyToOpen(const char* folder, const char* path) {
    std::string request = kOpen + std::string(path) + "\n";
    return request.size() <= REQUEST_BYTES && Ask(folder, request);
}

bool PlatHostTakeOpenRequest(char* path, size_t cap) {
    if (s_openRequestCount == 0) return false;
    std::snprintf(path, cap, "%s", s_openRequests[0].c_str());
    for (int i = 1; i < s_openRequestCount; i++)
        s_openRequests[i - 1] = s_openRequests[i];
    s_openRequestCount--;
    return true;
}

// A whole line heard from a caller: "raise", or "open PATH" with an absolute path (which
// raises too). True when the program is to come to the front.
static bool TakeRequest(const char* line, size_t n) {
    if (n == sizeof kRaise - 1 && !std::memcmp(line, kRaise, n)) return true;
    size_t open = sizeof kOpen - 1;
    if (n < open + 2 || std::memcmp(line, kOpen, open) != 0 || line[open] != '/') return false;
    std::string path(line + open, n - open - 1);
    if (path.find('\0') != std::string::npos) return false;
    if (s_openRequestCount < MOST_OPEN_REQUESTS) s_openRequests[s_openRequestCount++] = path;
    return true;
}

static int64_t NowNs(void) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

static void DropCaller(int i) {
    close(s_callers[i].fd);
    s_callers[i] = s_callers[--s_callerCount];
}

static void TakeCallers(int64_t nowNs) {
    for (int i = 0; i < ACCEPTS_PER_POLL; ++i) {
        int fd = accept4(s_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        if (!SameUser(fd)) {
            close(fd);
            continue;
        }
        if (s_callerCount == MOST_CALLERS) {
            // The oldest has had the longest to speak.
            int oldest = 0;
            for (int k = 1; k < s_callerCount; ++k)
                if (s_callers[k].deadlineNs < s_callers[oldest].deadlineNs) oldest = k;
            DropCaller(oldest);
        }
        s_callers[s_callerCount++] =
            PendingCaller{fd, nowNs + int64_t(CALLER_PATIENCE_MS) * 1000000, {}, 0};
    }
}

// Reads what each caller has said so far, up to the end of its line; returns how many asked to
// come to the front.
static int HearCallers(int64_t nowNs) {
    int raises = 0;
    for (int i = s_callerCount - 1; i >= 0; --i) {
        PendingCaller& c = s_callers[i];
        ssize_t n = recv(c.fd, c.said + c.saidBytes, sizeof c.said - c.saidBytes, MSG_DONTWAIT);
        if (n > 0) c.saidBytes += size_t(n);
        bool whole = c.saidBytes > 0 && c.said[c.saidBytes - 1] == '\n';
        if (whole && TakeRequest(c.said, c.saidBytes)) ++raises;
        bool full = c.saidBytes == sizeof c.said;
        bool waiting = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
        if (whole || full || !(n > 0 || waiting) || nowNs > c.deadlineNs) DropCaller(i);
    }
    return raises;
}

int PlatHostPollRaiseRequests(void) {
    if (s_listenFd < 0) return 0;
    // Looked at every time the program asks for a message, which a headless run does a
    // hundred thousand times a second; a request to come to the front can wait a millisecond.
    int64_t nowNs = NowNs();
    if (nowNs < s_nextPollNs) return 0;
    s_nextPollNs = nowNs + 1000000;
    // An accept that finds nobody still makes and frees a socket in the kernel: the far more
    // usual empty queue is seen with a poll, which costs a window's idle tick next to nothing.
    pollfd waiting{s_listenFd, POLLIN, 0};
    if (poll(&waiting, 1, 0) == 1) TakeCallers(nowNs);
    return s_callerCount ? HearCallers(nowNs) : 0;
}

void PlatHostReleaseInstance(void) {
    while (s_callerCount)
        DropCaller(s_callerCount - 1);
    s_openRequestCount = 0;
    if (s_listenFd >= 0) close(s_listenFd);
    if (s_lockFd >= 0) close(s_lockFd);
    s_nextPollNs = 0;
    s_listenFd = s_lockFd = -1;
}
