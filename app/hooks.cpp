// The framework's hooks into the game. Each input is recorded into the replay of the game in
// progress before the game takes it (app/replay.h); while a replay is watched its strip has
// the input, and the game under it takes none (app/watch.h).
#include "app/hooks.h"

#include "app/commands.h"
#include "app/level.h"
#include "app/play.h"
#include "app/replay.h"
#include "app/replay_store.h"
#include "app/states.h"
#include "app/watch.h"
#include "zel/core/state.h"

int16_t AppOnFirstRun(void) {
    g_appLevel.startTutorialNext = 1;
    return 0;
}

int16_t AppOnTimer(void) {
    if (AppWatching()) return AppWatchFrame();
    AppRecordFrame();
    int16_t status = AppRunFrame();
    AppRecordFrameDone();
    AppReportReplayWrites();
    AppTakeOpenRequests();
    return status;
}

void AppOnMessage(PlatWindow, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    if (AppWatching()) return;
    AppRecordMessage(message, wparam, lparam);
    // The high score screen's rows that have a replay answer the arrows and Enter.
    if (message == PLAT_MSG_KEYDOWN && QVGetCurrentState() == APP_STATE_HIGHSCORES &&
        AppHighscoreKey(uint32_t(wparam)))
        return;
    AppGameMessage(message, wparam, lparam);
}

bool AppOnCommand(uint16_t command) {
    // A command while a replay is watched (the program asked to close) ends the watch first:
    // it acts on the game as it was.
    if (AppWatching()) AppLeaveWatch();
    AppRecordCommand(command);
    return AppGameCommand(command);
}

void AppOnChar(uint16_t c) {
    if (AppWatching()) return;
    AppRecordChar(c);
    AppGameChar(c);
    if (c == 'm' || c == 'M') AppToggleMute();
}

void AppOnStylus(PlatStylusAction kind, int16_t x, int16_t y) {
    if (AppWatching()) return;
    // A tap on a high score entry that has a replay watches it.
    if (QVGetCurrentState() == APP_STATE_HIGHSCORES && AppHighscoreStylus(kind, x, y)) return;
    AppGameStylus(kind, x, y);
}

void AppOnActivate(bool active) {
    if (AppWatching()) return; // the game under the replay stays as it was left
    AppRecordActivate(active);
    AppGameActivate(active);
}
