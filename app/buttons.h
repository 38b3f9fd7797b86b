// The buttons of the title and pause screens: hit rectangles with an armed flag, set by a
// press inside one and acted on by a release inside it. The stylus handlers press and release
// them; the screens draw the armed ones pressed.
#pragma once

#include <cstdint>

#include "app/layout.h"
#include "zel/graphics/graphics.h"

struct AppButton {
    QVRect rect;
    uint8_t armed;
};

struct AppButtons {
    AppButton title[APP_TITLE_BUTTONS];
    AppButton pause[APP_PAUSE_BUTTONS];
};
extern AppButtons g_appButtons;

void AppSetTitleButtonRects(void);
// Also disarms them: a new pause starts with no button held.
void AppSetPauseButtonRects(void);

// Arms the first button containing the point and disarms the others; a press outside all of
// them changes nothing.
void AppPressButton(AppButton* buttons, int count, int32_t x, int32_t y);
// The button a release acts on: the first containing the point, when it is armed; -1
// otherwise, and then every button is disarmed.
int AppReleaseButton(AppButton* buttons, int count, int32_t x, int32_t y);
