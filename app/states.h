// The game's application states and the operations on them that the commands use.
#pragma once

#include <cstdint>

enum : int32_t {
    StateTitle = 1,
    StateHighscores = 4,
    StateEnterHighscore = 8,
    StatePlaying = 16,
    StatePaused = 32,
    StateGameOver = 64,
    StateQuit = 256,
    StateStartup = 512,
};

// Starts a new game (the tutorial when the flag is set or the tutorial is due); requests
// state 16.
void AppNewGame(bool tutorial);
void AppTogglePause(void);
// 1 when the player confirmed and the game was abandoned (its score is then 0), else 0.
int AppConfirmAbandon(void);
void AppUpdateCommandButtons(void);
// Recomputes the shade tiles of every blank board cell and marks those cells for redrawing.
void AppRecomputeShadeTiles(void);
