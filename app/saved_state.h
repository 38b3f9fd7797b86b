// Reading the saved game and the preferences at start-up, and storing them on every state
// change, on deactivation and at shut-down.
#pragma once

#include <cstdint>

struct AppSavedState {
    // Nothing is stored before the start-up has read what is there.
    bool saveAllowed;
};
extern AppSavedState g_appSavedState;

void AppResetSavedState(void);

void AppLoadSavedState(void);
// 0, or the first failure of its writes (the caller tells the player).
int16_t AppSaveState(void);
