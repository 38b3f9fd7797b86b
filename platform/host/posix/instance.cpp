// One copy of the program per user folder: the first copy holds a lock file in the
// configuration folder and listens on a local socket; a second copy finds the lock taken,
// asks the first to come to the front through the socket, and ends.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/backend.h"
#include "platform/plat_files.h"
#include "platform/plat_program.h"
#include "platform/plat_text.h"
#include "platform/plat_window.h"
#include "platform/platform_internal.h"

static int s_lockFd = -1;
static int s_listenFd = -1;

// The socket lives in the abstract namespace under a name made from the folder, so that
// long folder paths and stale socket files are no concern.
static socklen_t SocketAddress(sockaddr_un* addr) {
    std::string folder = PlatConfigFolder();
    char real[4096];
    if (realpath(folder.c_str(), real)) folder = real;
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : folder)
        h = (h ^ c) * 1099511628211ull;
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    int n = std::snprintf(addr->sun_path + 1, sizeof addr->sun_path - 1, "pavonix-%016llx",
                          (unsigned long long)h);
    return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(n));
}

static void Listen(void) {
    sockaddr_un addr;
    socklen_t len = SocketAddress(&addr);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return;
    }
    s_listenFd = fd;
}

// true when another copy holds the folder.
static bool OtherCopyRunning(void) {
    if (s_lockFd >= 0) return false;
    PlatMakeFolders(PlatConfigFolder());
    std::string path = std::string(PlatConfigFolder()) + "/instance.lock";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false; // no lock possible: let this copy run
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return errno == EWOULDBLOCK;
    }
    s_lockFd = fd;
    Listen();
    return false;
}

PlatWindow PlatFindWindow(const char16_t* className, const char16_t* title) {
    PlatWindow z[PLAT_MAX_WINDOWS];
    int n = PlatWindowZOrder(z, PLAT_MAX_WINDOWS);
    for (int i = 0; i < n; ++i) {
        PlatWindowRec* w = PlatWindowRecord(z[i]);
        bool sameClass = !className || !PlatStrCmp16(PlatWindowClassName(w->handle), className);
        bool sameTitle = !title || !PlatStrCmp16(w->title, title);
        if (w->parent == 0 && sameClass && sameTitle) return w->handle;
    }
    return OtherCopyRunning() ? PlatWindow(PLAT_OTHER_PROCESS_WINDOW) : PlatWindow(0);
}

bool PlatSetForegroundWindow(PlatWindow window) {
    if (window != PLAT_OTHER_PROCESS_WINDOW) {
        if (!PlatIsWindow(window)) return false;
        PlatSetActiveWindow(window);
        return true;
    }
    sockaddr_un addr;
    socklen_t len = SocketAddress(&addr);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool ok =
        connect(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0 && write(fd, "raise\n", 6) == 6;
    close(fd);
    return ok;
}

void PlatPollInstance(void) {
    if (s_listenFd < 0) return;
    for (;;) {
        int fd = accept4(s_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        char buf[16];
        ssize_t n = read(fd, buf, sizeof buf);
        close(fd);
        if (n >= 5 && !std::memcmp(buf, "raise", 5)) PlatInputRaiseRequest();
    }
}

void PlatResetInstance(void) {
    if (s_listenFd >= 0) close(s_listenFd);
    if (s_lockFd >= 0) close(s_lockFd);
    s_listenFd = s_lockFd = -1;
}
