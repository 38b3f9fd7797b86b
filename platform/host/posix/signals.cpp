// Signals: a request to stop becomes a flag the program looks at (and a byte in a pipe, so that
// a wait for input ends at once), and a crash leaves a note for the next start.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <poll.h>
#include <unistd.h>

#include "platform/host/host.h"

static volatile sig_atomic_t s_stopRequested;
static int s_stopPipe[2] = {-1, -1};

static void OnStopSignal(int) {
    int saved = errno;
    s_stopRequested = 1;
    if (s_stopPipe[1] >= 0) {
        ssize_t n = write(s_stopPipe[1], "s", 1);
        (void)n; // a full pipe already says it
    }
    errno = saved;
}

void PlatHostCatchStopRequests(void) {
    if (s_stopPipe[0] < 0 && pipe(s_stopPipe) == 0) {
        for (int fd : s_stopPipe) {
            fcntl(fd, F_SETFD, FD_CLOEXEC);
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        }
    }
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

bool PlatHostStopRequested(void) {
    return s_stopRequested != 0;
}

int64_t PlatHostReadInput(char* buffer, size_t cap) {
    for (;;) {
        if (s_stopRequested) return -1;
        pollfd waiting[2] = {{STDIN_FILENO, POLLIN, 0}, {s_stopPipe[0], POLLIN, 0}};
        int n = poll(waiting, s_stopPipe[0] >= 0 ? 2 : 1, -1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (!(waiting[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        ssize_t got = read(STDIN_FILENO, buffer, cap);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        return got < 0 ? -1 : int64_t(got);
    }
}

// --- crashes ----------------------------------------------------------------------------------

static const int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
enum { CRASH_SIGNALS = sizeof kCrashSignals / sizeof kCrashSignals[0] };
static struct sigaction s_previous[CRASH_SIGNALS];
static bool s_crashHandlersSet;
static char s_notePath[4096];
static char s_note[512];
static volatile sig_atomic_t s_noteArmed;

static void OnCrash(int signal) {
    if (s_noteArmed) {
        int fd = open(s_notePath, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ssize_t n = write(fd, s_note, std::strlen(s_note));
            (void)n; // nothing more can be done from here
            close(fd);
        }
        s_noteArmed = 0;
    }
    // The crash goes on as it would have: whatever handled it before (a sanitizer's report,
    // the system's core dump) sees it now.
    for (int i = 0; i < CRASH_SIGNALS; ++i)
        if (kCrashSignals[i] == signal) sigaction(signal, &s_previous[i], nullptr);
    raise(signal);
}

void PlatHostSetCrashNote(const char* path, const char* note) {
    s_noteArmed = 0;
    if (!path || !note || !note[0]) return;
    std::snprintf(s_notePath, sizeof s_notePath, "%s", path);
    std::snprintf(s_note, sizeof s_note, "%s", note);
    if (!s_crashHandlersSet) {
        s_crashHandlersSet = true;
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = OnCrash;
        sigemptyset(&action.sa_mask);
        for (int i = 0; i < CRASH_SIGNALS; ++i)
            sigaction(kCrashSignals[i], &action, &s_previous[i]);
    }
    s_noteArmed = 1;
}

bool PlatHostTakeCrashNote(const char* path, char* out, size_t cap) {
    if (cap) out[0] = 0;
    int fd = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    ssize_t n = cap ? read(fd, out, cap - 1) : 0;
    close(fd);
    unlink(path);
    if (cap) out[n > 0 ? n : 0] = 0;
    return true;
}
