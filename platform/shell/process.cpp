// Starting other programs. The only one the handheld's programs start is the help viewer,
// which becomes the host's web browser showing the help file.
#include "platform/host/host.h"
#include "platform/plat_debug.h"
#include "platform/plat_files.h"
#include "platform/plat_process.h"
#include "platform/plat_program.h"
#include "platform/plat_text.h"

bool PlatStartProcess(const char16_t* program, const char16_t* commandLine) {
    if (!program || PlatStrCmp16(program, u"peghelp.exe") != 0) return false;
    const char16_t* arg = commandLine ? commandLine : u"";
    if (PlatStrFind16(arg, u"file:") == arg) arg += 5;
    // The help file sits in the program's folder on the handheld.
    const PlatProgramInfo* info = PlatGetProgramInfo();
    char16_t device[512];
    PlatFormat16(device, 512, "%ls\\%ls", info && info->installDir ? info->installDir : u"", arg);
    char host[4096];
    if (!PlatMapDevicePath(device, false, host, sizeof host) || !PlatHostCanRead(host))
        return false;
    const PlatOptions* options = PlatGetOptions();
    if (options && options->headless) {
        // Without a display there is no browser to show it in.
        PlatReportProblem("help: %s", host);
        return true;
    }
    return PlatHostShowDocument(host);
}
