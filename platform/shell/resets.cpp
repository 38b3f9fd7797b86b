// The table of every module's reset, which the program runs at its start and the tests between
// cases.
#include "platform/platform_internal.h"
#include "platform/shell/ui_internal.h"

// In the order they are reset: the boxes, menus, dialogs and input panel before the windows
// they own, the windows before the surfaces behind them. A file whose state is not reset
// says why it keeps it.
const PlatModuleReset g_platModuleResets[] = {
    {"msgbox.cpp", PlatResetMessageBoxes, nullptr},
    {"menubar.cpp", PlatResetMenuBars, nullptr},
    {"droplist.cpp", PlatResetDropList, nullptr},
    {"dialogs.cpp", PlatResetDialogs, nullptr},
    {"sip.cpp", PlatResetInputPanel, nullptr},
    {"screenshot.cpp", PlatResetScreenshotOverlay, nullptr},
    {"windows.cpp", PlatResetWindows, nullptr},
    {"messages.cpp", PlatResetMessages, nullptr},
    {"screen.cpp", PlatResetScreen, nullptr},
    {"text_drawing.cpp", PlatResetFonts, nullptr},
    {"fonts.cpp", nullptr, "the faces and the fonts made: put back by text_drawing.cpp's reset"},
    {"fonts_baked.cpp", nullptr, "the fonts made: put back by text_drawing.cpp's reset"},
    {"surface.cpp", PlatResetSurfaces, nullptr},
    {"registry.cpp", PlatResetRegistry, nullptr},
    {"instance.cpp", PlatResetInstance, nullptr},
    {"random.cpp", PlatResetRandom, nullptr},
    {"calendar.cpp", PlatResetCalendar, nullptr},
    {"clipboard.cpp", PlatResetClipboard, nullptr},
    {"input.cpp", nullptr, "the stylus and keys: put back by the screen's reset"},
    {"test_hooks.cpp", nullptr, "the test hooks (the tests' alone): put back by PlatTestReset"},
    {"program.cpp", nullptr, "the running program's options and backend, chosen around the reset"},
    {"resources.cpp", nullptr, "the resource table and languages, installed after the reset"},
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
