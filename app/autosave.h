// The game in progress stored as it is played, and the player told when a store fails.
#pragma once

#include "app/bar.h"
#include "zel/store/preferences.h"

// Stores the game, its state and the preferences and tells the player of a failure; while the
// box about it is open over play, the game is held still.
void AppSaveStateAndReport(QVStoreFlush how);
// Called after each frame of play: stores the game at the start of each stage and after ten
// seconds of play since the last store.
void AppStoreGameInPlay(void);
// Holds the game still for a box or dialog opening over play (AppHoldGameStill), and stores
// it: the box may be the last the player sees of this run.
AppGameHold AppHoldGame(void);
