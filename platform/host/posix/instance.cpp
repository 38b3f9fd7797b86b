// One copy of the program per settings folder: the first copy holds a lock file (in the XDG
// runtime folder when there is one, named after the settings folder; else in that folder) and
// listens on a local socket; a later copy finds the lock taken and asks the first to come to
// the front through the socket.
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

static int s_lockFd = -1;
static int s_listenFd = -1;
static int64_t s_nextPollNs = 0; // CLOCK_MONOTONIC

// A name made from the settings folder, the same for every copy that uses it.
static uint64_t _FolderHash(const char* configFolder) {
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
                          (unsigned long long)_FolderHash(configFolder));
    return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(n));
}

static std::string _LockPath(const char* configFolder) {
    const char* runtime = PlatHostRuntimeFolder();
    if (!runtime || !runtime[0]) return std::string(configFolder) + "/instance.lock";
    char name[64];
    std::snprintf(name, sizeof name, "/pavonix-%016llx.lock",
                  (unsigned long long)_FolderHash(configFolder));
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
    std::string path = _LockPath(folder);
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false; // no lock possible: let this copy run
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return errno == EWOULDBLOCK;
    }
    s_lockFd = fd;
    Listen(folder);
    return false;
}

static bool Ask(const char* folder, const std::string& request) {
    sockaddr_un addr;
    socklen_t len = SocketAddress(folder, &addr);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0 &&
              write(fd, request.data(), request.size()) == ssize_t(request.size());
    close(fd);
    return ok;
}

bool PlatHostAskOtherCopyToRaise(const char* folder) {
    return Ask(folder, "raise\n");
}

bool PlatHostAskOtherCopyToOpen(const char* folder, const char* path) {
    return Ask(folder, std::string("open ") + path + "\n");
}

// The files later copies asked to be opened, oldest first.
enum { MOST_OPEN_REQUESTS = 4, OPEN_REQUEST_BYTES = 4096 };
static std::string s_openRequests[MOST_OPEN_REQUESTS];
static int s_openRequestCount;

bool PlatHostTakeOpenRequest(char* path, size_t cap) {
    if (s_openRequestCount == 0) return false;
    std::snprintf(path, cap, "%s", s_openRequests[0].c_str());
    for (int i = 1; i < s_openRequestCount; i++)
        s_openRequests[i - 1] = s_openRequests[i];
    s_openRequestCount--;
    return true;
}

// A request read from a later copy: "raise", or "open PATH" (which raises too).
static bool TakeRequest(const char* buf, ssize_t n) {
    if (n >= 5 && !std::memcmp(buf, "raise", 5)) return true;
    if (n < 7 || std::memcmp(buf, "open /", 6) != 0 || buf[n - 1] != '\n') return false;
    std::string path(buf + 5, size_t(n - 6));
    if (path.find('\0') != std::string::npos || s_openRequestCount == MOST_OPEN_REQUESTS)
        return true;
    s_openRequests[s_openRequestCount++] = path;
    return true;
}

int PlatHostPollRaiseRequests(void) {
    int raises = 0;
    if (s_listenFd < 0) return 0;
    // Looked at every time the program asks for a message, which a headless run does a
    // hundred thousand times a second; a request to come to the front can wait a millisecond.
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    int64_t nowNs = int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
    if (nowNs < s_nextPollNs) return 0;
    s_nextPollNs = nowNs + 1000000;
    // An accept that finds nobody still makes and frees a socket in the kernel: the far more
    // usual empty queue is seen with a poll, which costs a window's idle tick next to nothing.
    pollfd waiting{s_listenFd, POLLIN, 0};
    if (poll(&waiting, 1, 0) != 1) return 0;
    for (;;) {
        int fd = accept4(s_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return raises;
        char buf[OPEN_REQUEST_BYTES];
        ssize_t n = read(fd, buf, sizeof buf);
        close(fd);
        if (TakeRequest(buf, n)) ++raises;
    }
}

void PlatHostReleaseInstance(void) {
    if (s_listenFd >= 0) close(s_listenFd);
    if (s_lockFd >= 0) close(s_lockFd);
    s_nextPollNs = 0;
    s_listenFd = s_lockFd = -1;
    s_openRequestCount = 0;
}
