// Starting other programs: the desktop's opener shows a document in its viewer.
#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/host/host.h"

// Runs argv[0] with argv, detached (the child forks again so nothing is left to reap), with
// no shell in between. False also when the program could not be run at all: the grandchild
// reports a failed exec through a pipe that a successful exec closes unwritten.
static bool SpawnDetached(const char* const argv[]) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0) {
        close(report[0]);
        pid_t grandchild = fork();
        if (grandchild == 0) {
            execvp(argv[0], const_cast<char* const*>(argv));
            int error = errno;
            ssize_t written = write(report[1], &error, sizeof error);
            (void)written;
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

bool PlatHostShowDocument(const char* path) {
    const char* argv[] = {"xdg-open", path, nullptr};
    return SpawnDetached(argv);
}

bool PlatHostOfferDownload(const char*, const void*, size_t) {
    return false; // the desktop keeps the file in the pictures folder instead
}
