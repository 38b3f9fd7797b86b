// The game's entry points and hooks, which the framework calls and the game defines.
#pragma once

#include <cstdint>

#include "platform/plat_window.h"

void AppInitConfig(void);
int16_t AppOnFirstRun(void);
int16_t AppStartApplication(void);
void AppStopApplication(void);
// Sees every message of the main window first; never consumes it.
void AppOnMessage(PlatWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam);
// true when the command counts as handled.
bool AppOnCommand(uint16_t command);
void AppOnActivate(bool active);
int16_t AppOnTimer(void);
void AppDrawCurrentScreen(void);
// The point in client pixels.
void AppOnStylus(PlatStylusAction action, int16_t x, int16_t y);
void AppOnChar(uint16_t c);
