// The title and pause screens' buttons.
#include "app/buttons.h"

#include <cstring>

// Lays out the buttons and turns a press and a release into a choice: the press arms one button,
// and the release counts only on that same button.
AppButtons g_appButtons;

void AppSetTitleButtonRects(void) {
    for (int i = 0; i < APP_TITLE_BUTTONS; i++)
        g_appButtons.title[i].rect = kAppScreenLayout.titleButtons[i];
}

void AppSetPauseButtonRects(void) {
    for (int i = 0; i < APP_PAUSE_BUTTONS; i++) {
        g_appButtons.pause[i].rect = kAppScreenLayout.pauseButtons[i];
        g_appButtons.pause[i].armed = 0;
    }
}

static bool Inside(const QVRect& r, int32_t x, int32_t y) {
    // Right and bottom edges are excluded, so buttons that touch never share a pixel.
    return r.x <= x && x < r.x + r.width && r.y <= y && y < r.y + r.height;
}

void AppPressButton(AppButton* buttons, int count, int32_t x, int32_t y) {
    for (int i = 0; i < count; i++) {
        if (!Inside(buttons[i].rect, x, y)) continue;
        // Arming one disarms the rest; a press outside them all changes nothing.
        for (int j = 0; j < count; j++)
            buttons[j].armed = uint8_t(j == i);
        return;
    }
}

int AppReleaseButton(AppButton* buttons, int count, int32_t x, int32_t y) {
    for (int i = 0; i < count; i++)
        if (Inside(buttons[i].rect, x, y) && buttons[i].armed) {
            buttons[i].armed = 0;
            return i;
        }
    // Released elsewhere, the press is dropped.
    for (int i = 0; i < count; i++)
        buttons[i].armed = 0;
    return -1;
}
