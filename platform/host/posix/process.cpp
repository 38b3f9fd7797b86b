// Starting other programs. The only one the handheld's programs start is the help viewer,
// which becomes the host's web browser showing the help file.
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/plat_debug.h"
#include "platform/plat_files.h"
#include "platform/plat_process.h"
#include "platform/plat_program.h"
#include "platform/plat_text.h"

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

bool PlatStartProcess(const char16_t* program, const char16_t* commandLine) {
    if (!program || PlatStrCmp16(program, u"peghelp.exe") != 0) return false;
    const char16_t* arg = commandLine ? commandLine : u"";
    if (PlatStrFind16(arg, u"file:") == arg) arg += 5;
    // The help file sits in the program's folder on the handheld.
    const PlatProgramInfo* info = PlatGetProgramInfo();
    char16_t device[512];
    PlatFormat16(device, 512, "%ls\\%ls", info && info->installDir ? info->installDir : u"", arg);
    char host[4096];
    if (!PlatMapDevicePath(device, false, host, sizeof host) || access(host, R_OK) != 0)
        return false;
    const PlatOptions* options = PlatGetOptions();
    if (options && options->headless) {
        // Without a display there is no browser to show it in.
        PlatReportProblem("help: %s", host);
        return true;
    }
    const char* argv[] = {"xdg-open", host, nullptr};
    return SpawnDetached(argv);
}
