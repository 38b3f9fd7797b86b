// The browser has no font configuration to ask: its build draws with the glyphs linked into
// the program (platform/shell/fonts_builtin.cpp), so nothing looks for a face file.
#include "platform/host/host.h"

bool PlatHostFindFontFile(const char*, char* out, size_t cap) {
    if (out && cap) out[0] = 0;
    return false;
}
