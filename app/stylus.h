// Stylus input: the title screen's four buttons, the pause screen's three, and the board in
// its two stylus modes.
#pragma once

#include <cstdint>

#include "platform/plat_window.h"
#include "zel/graphics/graphics.h"

enum { APP_TITLE_EASY, APP_TITLE_MEDIUM, APP_TITLE_HARD, APP_TITLE_HELP, APP_TITLE_BUTTONS };
enum { APP_PAUSE_RESUME, APP_PAUSE_ABANDON, APP_PAUSE_SOUND, APP_PAUSE_BUTTONS };

// A button is a hit rectangle with an armed flag: set by a press inside it, acted on by a
// release inside it.
struct AppButton {
    QVRect rect;
    uint8_t armed;
};

struct AppButtons {
    AppButton title[APP_TITLE_BUTTONS];
    AppButton pause[APP_PAUSE_BUTTONS];
};
extern AppButtons g_appButtons;

void AppResetButtons(void);
void AppSetTitleButtonRects(void);
// Also disarms them: a new pause starts with no button held.
void AppSetPauseButtonRects(void);

// kind: 0 release, 1 press, 2 move with the stylus down.
void AppTitleStylus(PlatStylusAction kind, int32_t x, int32_t y);
void AppPauseStylus(PlatStylusAction kind, int32_t x, int32_t y);
void AppBoardStylus(PlatStylusAction kind, int32_t x, int32_t y);
