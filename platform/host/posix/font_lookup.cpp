// Finding a font file through the desktop's font configuration, for machines where neither the
// copy shipped with the program nor the usual Debian folders hold one.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/host/host.h"

// Runs fc-match (no shell in between) and takes the one file name it prints.
bool PlatHostFindFontFile(const char* pattern, char* out, size_t cap) {
    if (!pattern || !out || cap < 2) return false;
    out[0] = 0;
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
    pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return false;
    }
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (quiet >= 0) dup2(quiet, STDERR_FILENO);
        const char* argv[] = {"fc-match", "-f", "%{file}", pattern, nullptr};
        execvp(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    close(pipeEnds[1]);
    size_t used = 0;
    for (;;) {
        ssize_t got = read(pipeEnds[0], out + used, cap - 1 - used);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        used += size_t(got);
        if (used == cap - 1) break;
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    out[used] = 0;
    bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && used > 0 && used < cap - 1 &&
              out[0] == '/' && PlatHostFileExists(out);
    if (!ok) out[0] = 0;
    return ok;
}
