// Starting other programs: the desktop's opener shows a document in its viewer.
#include <sys/wait.h>
#include <unistd.h>

#include "platform/host/host.h"

// Runs argv[0] with argv, detached (the child forks again so nothing is left to reap), with
// no shell in between.
static bool SpawnDetached(const char* const argv[]) {
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        pid_t grandchild = fork();
        if (grandchild == 0) {
            execvp(argv[0], const_cast<char* const*>(argv));
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool PlatHostShowDocument(const char* path) {
    const char* argv[] = {"xdg-open", path, nullptr};
    return SpawnDetached(argv);
}
