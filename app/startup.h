// The game's start and stop, the framework's startApplication and stopApplication hooks.
#pragma once

#include <cstdint>

// The screen mode, the back buffer, the blob sets, the high score tables, the saved game, the
// music and the first state; a negative status when the game cannot run.
int16_t AppStartApplication(void);
// Stores the high score tables and the saved game (without the running mark), and stops the
// screen.
void AppStopApplication(void);
