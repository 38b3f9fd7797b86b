// The framework's hooks that the game answers (the table of them is app/config.cpp's). Each
// input of the program is recorded into the replay of the game in progress (app/replay.h),
// given to the strip of a replay being watched (app/watch.h), or given to the game
// (app/play.h).
#pragma once

#include <cstdint>

#include "app/play.h"
#include "platform/plat_window.h"

int16_t AppOnFirstRun(void);
// Sees every message of the main window before the framework (the onMessage hook).
void AppOnMessage(PlatWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam);
// Carries out a command of the menus, the menu bar or the accelerators: true when it is the
// game's (the onCommand hook).
bool AppOnCommand(uint16_t command);
void AppOnChar(uint16_t c);
// The point in client pixels.
void AppOnStylus(PlatStylusAction action, int16_t x, int16_t y);
void AppOnActivate(bool active);
// Adopts a requested state, then runs the current state's frame.
int16_t AppOnTimer(void);
