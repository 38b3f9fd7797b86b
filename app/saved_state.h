// Reading the saved game and the preferences at start-up, and storing them: on every state
// change, on deactivation, when a box opens over play, at each stage start, every ten seconds
// of play, and at shut-down, so that a kill or a crash loses seconds of play, not the game.
#pragma once

#include <cstdint>

#include "zel/store/preferences.h"

// How the game in progress came back at the start.
enum AppResume : uint8_t {
    APP_RESUME_NONE,       // no game in progress: the title, or a new game
    APP_RESUME_AFTER_EXIT, // left by an orderly exit
    APP_RESUME_AFTER_STOP, // the last run did not end in order (killed, crashed, a power cut)
};

struct AppSavedState {
    // Nothing is stored before the start-up has read what is there.
    bool saveAllowed;
    AppResume resumed;
    bool restoring;         // the game resumed after a stop is still on trial (see the .cpp)
    uint32_t lastPlayFrame; // centiseconds: the last frame of play seen during the trial
    uint32_t playedSince;   // centiseconds of play since it came back
    uint32_t lastStore;     // centiseconds: the last store of the game
    uint16_t lastStoredLevel;
};
extern AppSavedState g_appSavedState;

void AppResetSavedState(void);

void AppLoadSavedState(void);
// Stores the game, its state and the preferences; 0, or the first failure of its writes (the
// caller tells the player). A snapshot survives a crash of the program; durable, a power cut.
int16_t AppSaveState(QVStoreFlush how = QV_STORE_SNAPSHOT);
// A frame of play: counts it towards the trial of a game resumed after a stop.
void AppCountRestoredPlay(void);
// Whether the game in play is due for a store: a new stage began, or ten seconds of play have
// passed since the last store.
bool AppGameStoreDue(void);
// Stores the preferences at once (the Options dialog's OK).
void AppStorePreferences(void);
// How the game in progress came back at this start.
AppResume AppResumedGame(void);
