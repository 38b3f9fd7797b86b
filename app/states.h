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
// True in the states of a game in progress: playing and paused.
bool AppIsInGame(int32_t state);
void AppTogglePause(void);
// 1 when the player confirmed and the game was abandoned (its score is then 0), else 0.
int AppConfirmAbandon(void);
void AppUpdateCommandButtons(void);
// Recomputes the shade tiles of every blank board cell and marks those cells for redrawing.
void AppRecomputeShadeTiles(void);

// When the current state was entered, and how long play has gone without activity. Outside
// the saved game; a new game clears it.
struct AppStateTiming {
    uint32_t stateEntrySeconds;
    uint16_t idleFrames;
};
extern AppStateTiming g_appStateTiming;
void AppResetStateTiming(void);

// The images the three toggle buttons of the menu bar show (APP_BAR_IMAGE_...).
struct AppCommandButtons {
    int pauseImage;   // APP_CMD_PAUSE_BUTTON
    int effectsImage; // APP_CMD_EFFECTS_BUTTON
    int musicImage;   // APP_CMD_MUSIC_BUTTON
};
extern AppCommandButtons g_appCommandButtons;

// Watches the game frame by frame: called at the end of every frame with the state adopted
// in it (0 when none). The program sets none; the tests and the replays record through it.
typedef void (*AppFrameWatcher)(int32_t newState);
extern AppFrameWatcher g_appFrameWatcher;

// The entry actions' parts and the frame pace.
int16_t AppLoadStatePlanes(int32_t state);
void AppSelectMusicForState(int32_t state);
void AppPlayMusicFrom(int16_t position);
void AppUpdateFramePace(void);
// Something on the board changed: run at 50 frames a second again.
void AppKeepFramePaceFast(void);
void AppAdvanceAfterSeconds(int32_t next, uint32_t seconds);
void AppOfferHighscore(void);
