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

// In the order they are reset: the boxes, menus, dialogs and input panel before the windows
// they own, the windows before the surfaces behind them. A file whose state is not reset
// says why it keeps it.
const PlatModuleReset g_platModuleResets[] = {
    {"msgbox.cpp", PlatResetMessageBoxes, nullptr},
    {"menubar.cpp", PlatResetMenuBars, nullptr},
    {"dialogs.cpp", PlatResetDialogs, nullptr},
    {"sip.cpp", PlatResetInputPanel, nullptr},
    {"screenshot.cpp", PlatResetScreenshotOverlay, nullptr},
    {"windows.cpp", PlatResetWindows, nullptr},
    {"messages.cpp", PlatResetMessages, nullptr},
    {"screen.cpp", PlatResetScreen, nullptr},
    {"fonts.cpp", PlatResetFonts, nullptr},
    {"surface.cpp", PlatResetSurfaces, nullptr},
    {"registry.cpp", PlatResetRegistry, nullptr},
    {"instance.cpp", PlatResetInstance, nullptr},
    {"random.cpp", PlatResetRandom, nullptr},
    {"calendar.cpp", PlatResetCalendar, nullptr},
    {"clipboard.cpp", PlatResetClipboard, nullptr},
    {"input.cpp", nullptr, "the stylus and keys: put back by the screen's reset"},
    {"droplist.cpp", nullptr,
     "the dropped list: forgotten when its window goes, checked against its dialog before use"},
    {"test_hooks.cpp", nullptr, "the test hooks: put back by PlatTestReset"},
    {"heap.cpp", nullptr, "the injected allocation failures: put back by PlatTestReset"},
    {"program.cpp", nullptr, "the running program's options and backend, chosen around the reset"},
    {"resources.cpp", nullptr, "the resource table, installed after the reset"},
    {"files.cpp", nullptr, "the last failed folder and reason, which each failure sets anew"},
    {"system.cpp", nullptr, "the last error, which each failing call sets anew"},
    // The audio device itself is opened and closed by the framework's audio.
    {"waveout.cpp", PlatResetWaveOutLayout, nullptr},
};
const int g_platModuleResetCount = int(sizeof g_platModuleResets / sizeof g_platModuleResets[0]);

void PlatResetAll(void) {
    for (int i = 0; i < g_platModuleResetCount; i++)
        if (g_platModuleResets[i].reset) g_platModuleResets[i].reset();
}
