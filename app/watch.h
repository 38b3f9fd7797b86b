// Watching a replay in the game's own screen, with its sound: the recorded game plays again in
// the game's records while a small strip of buttons lies over the left-hand column (play and
// pause, 1x 2x 4x 8x, restart, export, leave). The game's own records (a game in progress,
// the screen it was on) are put aside when the watch begins and given back when it ends.
//
// A replay is watched from the high score screen (a tap on an entry that has one, or the
// arrows and Enter), or opened from a file: "pavonix FILE", a second copy asked to open one,
// a file dropped on the browser's page or the link that carries it.
#pragma once

#include <cstdint>

#include "platform/plat_types.h"

struct AppWatch {
    uint8_t active;
    uint8_t paused;
    uint8_t speed;     // 1, 2, 4 or 8
    uint8_t done;      // played to its end: the last screen stays
    uint32_t clock;    // the replay's clock, centiseconds
    uint32_t realLast; // the program's clock when the replay's clock last moved
    uint32_t doneSince;
    uint8_t* file; // the replay's bytes, for a restart and an export (PlatAlloc's)
    uint32_t size;
    uint8_t* kept; // the game's records put aside (PlatAlloc's)
    uint32_t random;
    int32_t currentState, requestedState;
    int16_t frameInterval, frameHint;
    uint32_t lastFrameTime;
    uint8_t screenSuspended;
    PlatWindow strip; // the strip's dialog while it is open
};
extern AppWatch g_appWatch;
// Frees what the watch holds (the records table's reset).
void AppResetWatch(void);

bool AppWatching(void);
// Watches a replay's bytes (copied); a replay that cannot be shown is said in a box. Returns
// when the player leaves it (the strip is a dialog of its own).
void AppWatchReplay(const uint8_t* bytes, uint32_t size, const char16_t* name);
// Watches the replay kept under a number.
void AppWatchReplayNumber(uint32_t number);
// Ends the watch now, giving the game back (the program is closing).
void AppLeaveWatch(void);
// A frame while watching: the replay's clock moves on by the time passed times the speed.
int16_t AppWatchFrame(void);
// Files the program was asked to open (on its command line, by a second copy, by the page).
void AppTakeOpenRequests(void);

// The high score screen: a tap on an entry that has a replay, and the arrows and Enter. True
// when the event was the watch's (the screen's own answer, back to the title, is then left).
bool AppHighscoreStylus(int kind, int32_t x, int32_t y);
bool AppHighscoreKey(uint32_t key);

// The strip's buttons.
void AppWatchTogglePause(void);
void AppWatchSetSpeed(int speed);
void AppWatchRestart(void);
void AppWatchExport(void);
// The strip's dialog procedure (its template is APP_WATCH_DIALOG).
bool AppWatchStripProc(PlatWindow dialog, uint32_t message, uintptr_t wparam, intptr_t lparam);
