// The debug output channel and problem reports.
#include "platform/plat_debug.h"

#include <cstdarg>
#include <cstdio> // snprintf only
#include <string>

#include "platform/host/host.h"
#include "platform/plat_program.h"
#include "platform/plat_text.h"

// Writes text to the host's error output. Debug text goes there only while the option is on;
// problem reports ignore the option and are also added to the log. Reports and log entries carry
// the program's name, or a fixed one when none is set.
bool PlatDebugOutputEnabled(void) {
    const PlatOptions* options = PlatGetOptions();
    return options && options->debugOutput;
}

void PlatDebugOutput(const char16_t* text) {
    if (!PlatDebugOutputEnabled()) return;
    char line[2048];
    PlatUtf16To8(line, sizeof line, text);
    PlatHostWriteError(line);
}

void PlatReportProblem(const char* fmt, ...) {
    const PlatProgramInfo* info = PlatGetProgramInfo();
    std::string line = info && info->name ? info->name : "pavonix";
    line += ": ";
    va_list ap, again;
    va_start(ap, fmt);
    // The measuring pass uses up ap, so the second pass needs its own copy.
    va_copy(again, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    if (n > 0) {
        size_t start = line.size();
        // One extra place for the terminator, trimmed again below: "42" grows the line by 3, then
        // leaves 2.
        line.resize(start + size_t(n) + 1);
        std::vsnprintf(&line[start], size_t(n) + 1, fmt, again);
        line.resize(start + size_t(n));
    }
    va_end(again);
    va_end(ap);
    line += '\n';
    PlatHostWriteError(line.c_str());
    PlatLogText(line.c_str());
}

void PlatLogText(const char* text) {
    const PlatProgramInfo* info = PlatGetProgramInfo();
    PlatHostAppendLog(PlatStateFolder(), info && info->name ? info->name : "pavonix", text);
}
