// The game's start-up and shut-down, which the framework calls.
#pragma once

#include <cstdint>

// Puts every record of the game back as it is when the program starts (tests).
void AppResetGame(void);
