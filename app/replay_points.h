// The points where the game's code meets its replay: the answers of its boxes, the time a box
// that held the game closed at, the preferences the Options dialog left, each store of the
// game, each level set up and each new game. While a game is recorded (app/replay.h) each of
// them is written into its replay; while one is played again (app/replay_player.h) each gives
// back what was written. Without either they do what the game did before replays.
#pragma once

#include <cstdint>

struct AppReplayPoints {
    int16_t (*ask)(int16_t id);
    void (*release)(void);
    void (*options)(void);
    void (*stored)(void);
    void (*level)(void);
    bool (*newGame)(bool tutorial);
    void (*abandoned)(void);
    bool (*storeFailed)(bool failed);
    bool (*storeDue)(bool due);
    void (*loaded)(void);
};

// Who answers at the points: the player while a replay plays, else the recorder.
struct AppReplayHooks {
    const AppReplayPoints* recorder;
    const AppReplayPoints* player;
};
extern AppReplayHooks g_appReplayHooks;

bool AppReplayPlaying(void);

// Shows message box id and gives its answer (QVShowMessage).
int16_t AppReplayAsk(int16_t id);
// The game held by a box goes on: the message reads the time the box closed at from here.
void AppReplayReleaseTime(void);
// The Options dialog over a game, shown and recorded, or its outcome played again; false when
// neither is done here (the caller shows the dialog).
bool AppReplayOptions(void);
// The start read the stored game (AppLoadSavedState).
void AppReplayGameLoaded(void);
// The game record is being stored (AppSaveState); a level was just set up.
void AppReplayGameStored(void);
void AppReplayLevelSet(void);
// A new game starts (the tutorial when tutorial is set). False when it must not start after
// all: played again, a new game over the replayed one ends the replay instead.
bool AppReplayNewGame(bool tutorial);
// The player gave the game up (the abandon box said yes).
void AppReplayAbandoned(void);
// A store of the game ended, failed or not; a failure's box holds the game. Whether it failed
// (while a replay plays: whether it failed when recorded).
bool AppReplayStoreFailed(bool failed);
// Whether the game in play is stored now: when due (while a replay plays: where its recording
// stored it, which the time of play alone would not tell).
bool AppReplayStoreDue(bool due);
