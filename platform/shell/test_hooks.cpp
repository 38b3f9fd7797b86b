// The test hooks: resets, injected failures, the screen format the device reports, the owner's
// name. Compiled into the test programs alone (with PAVONIX_TEST_HOOKS, like the platform files
// whose hooks read what is set here); the program carries none of it.
#include <cstddef>
#include <string>

#include "platform/plat_test.h"
#include "platform/platform_internal.h"

static uint32_t s_testFailures;
static int s_testAllocationsUntilFailure = -1;
static size_t s_testLargestAllocation;
static int s_testScreenBits = 16, s_testScreenWidth = PLAT_SCREEN_WIDTH,
           s_testScreenHeight = PLAT_SCREEN_HEIGHT;
static bool s_testOwnerNameGiven;
static std::string s_testOwnerName;
// Not cleared by the reset: a test sets it around the program it runs, which resets the
// platform as it starts.
static PlatTextProbe s_testTextProbe;

void PlatTestSetFailures(uint32_t failures) {
    s_testFailures = failures;
}

bool PlatTestFailing(uint32_t failure) {
    return (s_testFailures & failure) != 0;
}

void PlatTestFailAllocationAfter(int count) {
    s_testAllocationsUntilFailure = count;
}

size_t PlatTestTakeLargestAllocation(void) {
    size_t largest = s_testLargestAllocation;
    s_testLargestAllocation = 0;
    return largest;
}

bool PlatTestRefusesAllocation(size_t bytes) {
    if (bytes > s_testLargestAllocation) s_testLargestAllocation = bytes;
    if (PlatTestFailing(PLAT_FAIL_ALLOC)) return true;
    if (s_testAllocationsUntilFailure == 0) return true;
    if (s_testAllocationsUntilFailure > 0) --s_testAllocationsUntilFailure;
    return false;
}

void PlatTestSetScreenFormat(int bitsPerPixel, int width, int height) {
    s_testScreenBits = bitsPerPixel;
    s_testScreenWidth = width;
    s_testScreenHeight = height;
}

void PlatTestScreenFormat(int* bitsPerPixel, int* width, int* height) {
    *bitsPerPixel = s_testScreenBits;
    *width = s_testScreenWidth;
    *height = s_testScreenHeight;
}

void PlatTestSetOwnerName(const char* name) {
    s_testOwnerNameGiven = name != nullptr;
    s_testOwnerName = name ? name : "";
}

bool PlatTestOwnerName(const char** name) {
    if (s_testOwnerNameGiven) *name = s_testOwnerName.c_str();
    return s_testOwnerNameGiven;
}

void PlatTestSetTextProbe(PlatTextProbe probe) {
    s_testTextProbe = probe;
}

PlatTextProbe PlatTestTextProbe(void) {
    return s_testTextProbe;
}

void PlatTestReset(void) {
    s_testFailures = 0;
    s_testAllocationsUntilFailure = -1;
    s_testLargestAllocation = 0;
    s_testScreenBits = 16;
    s_testScreenWidth = PLAT_SCREEN_WIDTH;
    s_testScreenHeight = PLAT_SCREEN_HEIGHT;
    PlatTestSetOwnerName(nullptr);
    PlatResetAll();
}
