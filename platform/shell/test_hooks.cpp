// Test hooks: resets, injected failures, the screen format the device reports.
#include "platform/plat_test.h"
#include "platform/platform_internal.h"
#include "platform/shell/ui_internal.h"

static uint32_t s_failures;
static int s_screenBits = 16, s_screenWidth = PLAT_SCREEN_WIDTH,
           s_screenHeight = PLAT_SCREEN_HEIGHT;

void PlatTestSetFailures(uint32_t failures) {
    s_failures = failures;
}
bool PlatTestFailing(uint32_t failure) {
    return (s_failures & failure) != 0;
}

void PlatTestSetScreenFormat(int bitsPerPixel, int width, int height) {
    s_screenBits = bitsPerPixel;
    s_screenWidth = width;
    s_screenHeight = height;
}

void PlatTestScreenFormat(int* bitsPerPixel, int* width, int* height) {
    *bitsPerPixel = s_screenBits;
    *width = s_screenWidth;
    *height = s_screenHeight;
}

void PlatTestReset(void) {
    s_failures = 0;
    PlatTestFailAllocationAfter(-1);
    PlatTestTakeLargestAllocation();
    s_screenBits = 16;
    s_screenWidth = PLAT_SCREEN_WIDTH;
    s_screenHeight = PLAT_SCREEN_HEIGHT;
    PlatTestSetOwnerName(nullptr);
    PlatResetAll();
}

void PlatResetAll(void) {
    PlatResetMessageBoxes();
    PlatResetMenuBars();
    PlatResetDialogs();
    PlatResetInputPanel();
    PlatResetWindows();
    PlatResetMessages();
    PlatResetScreen();
    PlatResetFonts();
    PlatResetSurfaces();
    PlatResetRegistry();
    PlatResetInstance();
    PlatResetRandom();
}
