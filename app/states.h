// The game's application states and the operations on them that the commands, the stylus and
// the framework's hooks use.
#pragma once

#include <cstdint>

enum : int32_t {
    APP_STATE_TITLE = 1,
    APP_STATE_HIGHSCORES = 4,
    APP_STATE_ENTER_HIGHSCORE = 8,
    APP_STATE_PLAYING = 16,
    APP_STATE_PAUSED = 32,
    APP_STATE_GAME_OVER = 64,
    APP_STATE_QUIT = 256,
    APP_STATE_STARTUP = 512,
};

// True in the states of a game in progress: playing and paused.
bool AppIsInGame(int32_t state);
void AppTogglePause(void);
// 1 when the player confirmed and the game was abandoned (its score is then 0), else 0.
int AppConfirmAbandon(void);

// When the current state was entered, and how long play has gone without activity. Outside
// the saved game; a new game clears it.
struct AppStateTiming {
    uint32_t stateEntrySeconds;
    uint16_t idleFrames;
    // The entry the last finished game put in a table, marked on the high score screen that
    // follows: 1 + its row (0 none), and the table's index.
    int8_t markedRow;
    int8_t markedTable;
};
extern AppStateTiming g_appStateTiming;
void AppResetStateTiming(void);

// Which picture the game plane (3) holds, so that a change of gems loads the other one.
struct AppGameFrame {
    int16_t picture; // its PLN resource; 0 before the first load
};
extern AppGameFrame g_appGameFrame;

// The entry actions' parts and the frame pace.
int16_t AppLoadStatePlanes(int32_t state);
// The game frame of the current gems (app/gems.h) into plane 3, replacing the other one.
int16_t AppLoadGameFrame(void);
// The same, only when plane 3 is loaded: after the gems changed on a screen that shows it.
void AppUpdateGameFrame(void);
void AppSelectMusicForState(int32_t state);
void AppPlayMusicFrom(int16_t position);
void AppUpdateFramePace(void);
// Something on the board changed: run at 50 frames a second again. The modules that move
// things on the board (bar, pieces) call only this, not each other.
void AppBoardChanged(void);
// The current state was entered now (its time-outs count from here).
void AppMarkStateEntry(void);
void AppAdvanceAfterSeconds(int32_t next, uint32_t seconds);
void AppOfferHighscore(void);
