// Stylus input: the title screen's four buttons, the pause screen's three, and the board in
// its two stylus modes.
#pragma once

#include <cstdint>

#include "platform/plat_window.h"

void AppTitleStylus(PlatStylusAction kind, int32_t x, int32_t y);
void AppPauseStylus(PlatStylusAction kind, int32_t x, int32_t y);
void AppBoardStylus(PlatStylusAction kind, int32_t x, int32_t y);
