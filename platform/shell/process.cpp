// Starting other programs. The only one the handheld's programs start is the help viewer,
// which becomes the host's web browser showing the help file.
#include "platform/host/host.h"
#include "platform/plat_debug.h"
#include "platform/plat_files.h"
#include "platform/plat_msgbox.h"
#include "platform/plat_process.h"
#include "platform/plat_program.h"
#include "platform/plat_resources.h"
#include "platform/plat_test.h"
#include "platform/plat_text.h"
#include "platform/plat_window.h"
#include "platform/platform_internal.h"

bool PlatStartProcess(const char16_t* program, const char16_t* commandLine) {
    if (!program || PlatStrCmp16(program, u"peghelp.exe") != 0) return false;
    const char16_t* arg = commandLine ? commandLine : u"";
    if (PlatStrFind16(arg, u"file:") == arg) arg += 5;
    // The help file sits in the program's folder on the handheld; the language shown has
    // its own page beside it, "pavonix.de.htm" for "pavonix.htm", where it is translated.
    const PlatProgramInfo* info = PlatGetProgramInfo();
    const char16_t* folder = info && info->installDir ? info->installDir : u"";
    char16_t device[512];
    char host[4096];
    const char16_t* dot = nullptr;
    for (const char16_t* p = arg; *p; ++p)
        if (*p == u'.') dot = p;
    bool found = false;
    if (*PlatCurrentLanguage() && dot) {
        char16_t stem[256];
        PlatStrCopy16(stem, size_t(dot - arg) + 1 < 256 ? size_t(dot - arg) + 1 : 256, arg);
        PlatFormat16(device, 512, "%ls\\%ls.%s%ls", folder, stem, PlatCurrentLanguage(), dot);
        found = PlatMapDevicePath(device, false, host, sizeof host) && PlatHostCanRead(host);
    }
    if (!found) {
        PlatFormat16(device, 512, "%ls\\%ls", folder, arg);
        if (!PlatMapDevicePath(device, false, host, sizeof host) || !PlatHostCanRead(host))
            return false;
    }
    bool failing = false;
#if defined(PAVONIX_TEST_HOOKS)
    failing = PlatTestFailing(PLAT_FAIL_START_VIEWER);
#endif
    const PlatOptions* options = PlatGetOptions();
    if (options && options->headless && !failing) {
        // Without a display there is no browser to show it in.
        PlatReportProblem("help: %s", host);
        return true;
    }
    if (!failing && PlatHostShowDocument(host)) return true;
    // The player asked for the instructions: say where they are rather than nothing at all.
    char16_t text[512];
    PlatFormat16(text, 512,
                 PlatTranslate("No web browser could be started to show the instructions. The "
                               "help page is %s"),
                 host);
    PlatMessageBox(PlatGetActiveWindow(), text, PlatTranslate16(u"Instructions"),
                   PLAT_MB_OK | PLAT_MB_ICONINFORMATION | PLAT_MB_FOREGROUND);
    return false;
}
