// Headless scripts from any bytes: parsed, and when they parse, run on a fresh home. Scripts
// that wait more than two minutes in all, or take pictures (which write files where the
// script says), are left out: they test the clock and the file system, not the program.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/backends/headless/script.h"
#include "tests/support/test_support.h"

static std::string s_home;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    s_home = TestTempDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 16384) return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<HeadlessStep> steps;
    std::string error;
    if (!HeadlessParseScript(text, &steps, &error)) return 0;
    uint64_t waited = 0;
    for (const HeadlessStep& s : steps) {
        if (s.kind == STEP_SHOT) return 0;
        if (s.kind == STEP_WAIT) waited += s.ms;
    }
    if (waited > 120000) return 0;
    FuzzEmptyFolder(s_home);
    FuzzRunProgram(s_home, text);
    return 0;
}
