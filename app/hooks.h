// The framework's hooks that the game's states answer (the table of them is app/config.cpp's):
// where the stylus and keys go in each state, what a timer frame does, the screen a paint
// draws, the first run, and what the tests and replays watch the frames through.
#pragma once

#include <cstdint>

#include "platform/plat_window.h"

int16_t AppOnFirstRun(void);
void AppOnChar(uint16_t c);
// The point in client pixels.
void AppOnStylus(PlatStylusAction action, int16_t x, int16_t y);
void AppOnActivate(bool active);
void AppDrawCurrentScreen(void);
// Adopts a requested state, then runs the current state's frame.
int16_t AppOnTimer(void);

// Watches the game frame by frame: called at the end of every frame with the state adopted
// in it (0 when none). The program sets none; the tests and the replays record through it.
typedef void (*AppFrameWatcher)(int32_t newState);
extern AppFrameWatcher g_appFrameWatcher;
