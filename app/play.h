// What each input does to the game itself: a frame of the current state (with the entry
// actions of a state adopted in it), a character, the stylus, the window's activation and the
// messages the game looks at first. The framework's hooks (app/hooks.cpp) bring the program's
// own input here, recorded as it goes; a replay played again (app/replay_player.h) brings the
// recorded input here the same way.
#pragma once

#include <cstdint>

#include "platform/plat_window.h"

// Watches the game frame by frame: called at the end of every frame with the state adopted
// in it (0 when none). The program sets none; the tests and the replays record through it.
typedef void (*AppFrameWatcher)(int32_t newState);
extern AppFrameWatcher g_appFrameWatcher;

int16_t AppRunFrame(void);
// The current screen, drawn whole (the drawCurrentScreen hook: a paint).
void AppDrawCurrentScreen(void);
void AppGameChar(uint16_t c);
void AppGameStylus(PlatStylusAction kind, int16_t x, int16_t y);
void AppGameActivate(bool active);
// A message of the main window before the framework handles it: the menu opening, the help
// key, the keys of keyboard play, the stylus seen by the keyboard's cursor, a hover.
void AppGameMessage(uint32_t message, uintptr_t wparam, intptr_t lparam);
