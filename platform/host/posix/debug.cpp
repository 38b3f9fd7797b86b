// The debug output channel and problem reports.
#include "platform/plat_debug.h"

#include <cstdarg>
#include <cstdio>

#include "platform/plat_program.h"
#include "platform/plat_text.h"

// Sends the program's UTF-16 debug text to the standard error as UTF-8 while the debug option is
// on; problem reports go there whatever that option says.
bool PlatDebugOutputEnabled(void) {
    const PlatOptions* options = PlatGetOptions();
    return options && options->debugOutput;
}

void PlatDebugOutput(const char16_t* text) {
    if (!PlatDebugOutputEnabled()) return;
    char line[2048];
    PlatUtf16To8(line, sizeof line, text);
    std::fputs(line, stderr);
}

void PlatReportProblem(const char* fmt, ...) {
    const PlatProgramInfo* info = PlatGetProgramInfo();
    // A report made before the program info or its name is set still gets a prefix.
    std::fprintf(stderr, "%s: ", info && info->name ? info->name : "pavonix");
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(stderr, fmt, ap);
    va_end(ap);
    std::fputc('\n', stderr);
}
