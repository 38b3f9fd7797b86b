// The game's sound effects: one call per event, queued in the framework's sound buffer.
#pragma once

#include <cstdint>

// Indices of the effect table.
enum {
    APP_SFX_TEST_QUIET = 0,
    APP_SFX_TEST = 1,
    APP_SFX_SPARE = 2,
    APP_SFX_PUT_BACK = 3,    // a piece goes back home without score
    APP_SFX_ENERGY_LOST = 4, // the bar bites
    APP_SFX_LIFT = 5,        // a piece is lifted
    APP_SFX_SET_DOWN = 6,    // a piece is set down in a new place
    APP_SFX_LEVEL_DONE = 7,  // the level ends well
    APP_SFX_ENERGY_OUT = 8,  // the energy runs out
    APP_SFX_FANFARE = 9,
    APP_SFX_COUNT = 10,
};

// Queues effect index for the next sound step, unless effects are off.
void AppPlaySoundEffect(int32_t index);
