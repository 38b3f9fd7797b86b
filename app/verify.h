// --verify-replay FILE: the replay played headless at full speed, in a world of its own (the
// platform gives the run a home folder that is removed after it), and the verdict printed:
// exit 0 when the game comes to what the replay records, 1 when it does not, 2 for a file
// that is no replay this program can play.
#pragma once

#include <cstdint>

bool AppVerifyRequested(void);
// Plays and reports, then asks the program to end; the start-up's status (0).
int16_t AppVerifyReplay(void);
