// Starting other programs. The only one the handheld's programs start is the help viewer:
// in the browser the help page, shipped beside the site's page, opens in a new tab.
#include <emscripten.h>
#include <string>

#include "platform/plat_files.h"
#include "platform/plat_process.h"
#include "platform/plat_program.h"
#include "platform/plat_text.h"

// The page's own helper opens the tab; false when the browser refused it (a blocked pop-up).
EM_JS(int, PlatWebOpenHelp, (const char* name),
      { return Module.pavonixOpenHelp(UTF8ToString(name)) ? 1 : 0; });

bool PlatStartProcess(const char16_t* program, const char16_t* commandLine) {
    if (!program || PlatStrCmp16(program, u"peghelp.exe") != 0) return false;
    const char16_t* arg = commandLine ? commandLine : u"";
    if (PlatStrFind16(arg, u"file:") == arg) arg += 5;
    // Only a plain file name of the program's folder: the page lies beside the site's page.
    std::string name;
    for (const char16_t* p = arg; *p; ++p) {
        char16_t c = *p;
        bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                     (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'_';
        if (!plain) return false;
        name += char(c);
    }
    if (name.empty() || name[0] == '.') return false;
    return PlatWebOpenHelp(name.c_str()) != 0;
}
