// Being asked to stop, and crashes, in the browser: the page being left is the program's stop
// (web_host.js closes the program in order), a page has no standard input, and a crash (the
// runtime's abort) leaves its note through the page's script, which writes it where the next
// start looks for it.
#include <cstdio>
#include <cstring>
#include <emscripten.h>

#include "platform/host/host.h"

void PlatHostCatchStopRequests(void) {}

bool PlatHostStopRequested(void) {
    return false;
}

int64_t PlatHostReadInput(char*, size_t) {
    return -1;
}

EM_JS(void, PlatWebSetCrashNote, (const char* path, const char* note), {
    Module.pavonixCrashNote = note ? {path : UTF8ToString(path), note : UTF8ToString(note)} : null;
});

void PlatHostSetCrashNote(const char* path, const char* note) {
    PlatWebSetCrashNote(path, path && note && note[0] ? note : nullptr);
}

bool PlatHostTakeCrashNote(const char* path, char* out, size_t cap) {
    if (cap) out[0] = 0;
    size_t size = 0;
    uint8_t* data = PlatHostReadFile(path, &size);
    if (!data) return false;
    size_t n = cap ? (size < cap - 1 ? size : cap - 1) : 0;
    if (n) std::memcpy(out, data, n);
    if (cap) out[n] = 0;
    PlatHostFreeFile(data);
    std::remove(path);
    return true;
}
