// The debug output channel. Silent unless --debug-output or PAVONIX_DEBUG_OUTPUT=1 turns it
// on; then every line goes to standard error.
#pragma once

#include <cstdint>

void PlatDebugOutput(const char16_t* text);
bool PlatDebugOutputEnabled(void);
// A problem the user should hear of (a damaged file, a refused module): one line on standard
// error, prefixed with the program's name, and the same line in the log.
void PlatReportProblem(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Lines for the log alone (NAME.log in the state folder), such as a library's messages.
void PlatLogText(const char* text);
