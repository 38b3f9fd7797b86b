// The environment, the account's name and the console.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <strings.h>
#include <unistd.h>

#include "platform/host/host.h"

// Answers small questions about the clock, the environment and the account, and writes to the
// console. Most calls stand alone, but the first-frame mark is sent at most once per process. The
// error capture is a pair sharing two statics: the begin call points descriptor 2 at a temporary
// file, and the end call puts it back and hands over what was written.
bool PlatHostLocalTime(PlatHostDateTime* out) {
    time_t now = time(nullptr);
    tm local;
    if (now == time_t(-1) || !localtime_r(&now, &local)) return false;
    *out = PlatHostDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                            local.tm_hour,        local.tm_min,     local.tm_sec};
    return true;
}

bool PlatHostUtcTime(PlatHostDateTime* out) {
    time_t now = time(nullptr);
    tm utc;
    if (now == time_t(-1) || !gmtime_r(&now, &utc)) return false;
    *out = PlatHostDateTime{utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                            utc.tm_hour,        utc.tm_min,     utc.tm_sec};
    return true;
}

const char* PlatHostEnvironment(const char* name) {
    return std::getenv(name);
}

void PlatHostMarkFirstFrame(void) {
    static bool marked;
    if (marked) return;
    marked = true;
    const char* fd = std::getenv("PAVONIX_FIRST_FRAME_FD");
    if (!fd || *fd < '0' || *fd > '9') return;
    int n = std::atoi(fd);
    // Only a descriptor the parent left open for it: the mark never lands in another file.
    if (n <= 2 || fcntl(n, F_GETFD) < 0) return;
    ssize_t written = write(n, "F", 1);
    (void)written;
    close(n);
}

// The first field of the account's comment, as the account lists it. A comment that only
// repeats the login (root's "root", a system account's own name) is no person's name.
void PlatHostUserFullName(char* out, size_t cap) {
    if (cap == 0) return;
    out[0] = 0;
    const passwd* pw = getpwuid(getuid());
    if (!pw || !pw->pw_gecos) return;
    size_t n = std::strcspn(pw->pw_gecos, ",");
    // Both length and letters must match: login "ann" with comment "Anna Lee,,," gives n = 8
    // against 3, so the name is kept.
    if (pw->pw_name && std::strlen(pw->pw_name) == n &&
        strncasecmp(pw->pw_gecos, pw->pw_name, n) == 0)
        return;
    if (n >= cap) n = cap - 1;
    std::memcpy(out, pw->pw_gecos, n);
    out[n] = 0;
}

void PlatHostWriteOutput(const char* text) {
    std::fputs(text, stdout);
}

// The error flag also reports an earlier write that failed, which PlatHostWriteOutput does not
// pass on.
bool PlatHostFinishOutput(void) {
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

void PlatHostWriteError(const char* text) {
    std::fputs(text, stderr);
}

// The saved copy of descriptor 2; -1 means no capture is running.
static int s_savedError = -1;
static FILE* s_captured;

bool PlatHostBeginErrorCapture(void) {
    if (s_savedError >= 0) return false;
    std::fflush(stderr);
    s_captured = std::tmpfile();
    if (!s_captured) return false;
    s_savedError = fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (s_savedError < 0 || dup2(fileno(s_captured), 2) < 0) {
        if (s_savedError >= 0) close(s_savedError);
        s_savedError = -1;
        std::fclose(s_captured);
        s_captured = nullptr;
        return false;
    }
    return true;
}

void PlatHostEndErrorCapture(char* out, size_t cap) {
    if (cap) out[0] = 0;
    if (s_savedError < 0) return;
    // Must come before descriptor 2 is restored, or text still buffered would miss the capture.
    std::fflush(stderr);
    dup2(s_savedError, 2);
    close(s_savedError);
    s_savedError = -1;
    // Descriptor 2 shared this file's offset, which the captured writes left at their end.
    std::rewind(s_captured);
    // Text beyond cap - 1 bytes is dropped.
    size_t n = cap ? std::fread(out, 1, cap - 1, s_captured) : 0;
    if (cap) out[n] = 0;
    std::fclose(s_captured);
    s_captured = nullptr;
}
