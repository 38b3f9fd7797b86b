// The game in progress stored as it is played: the store of each stage start, of every ten
// seconds of play and of a box over play, and the box about a store that failed, which holds
// the game still so that nothing is lost behind it.
#include "app/autosave.h"

#include "app/replay_points.h"
#include "app/replay_store.h"
#include "app/saved_state.h"
#include "zel/store/save_report.h"

void AppSaveStateAndReport(QVStoreFlush how) {
    // Before the start has read the stores, or after the exit stored them for good: nothing is
    // stored, and so nothing is told.
    if (!g_appSavedState.saveAllowed) return;
    int16_t status = AppSaveState(how);
    // The replay, written first, is told of under the same hold. A replay played again holds
    // the game where its recording did.
    bool failed = AppReplayStoreFailed(status < 0 || AppReplayWriteFailed());
    AppGameHold hold = failed ? AppHoldGameStill() : AppGameHold{};
    if (!AppReplayPlaying()) {
        QVReportSave(QV_SAVE_GAME, status);
        AppReportReplayWrites();
    }
    AppReleaseGame(&hold);
}

void AppStoreGameInPlay(void) {
    // A replay played again is no play of the game on trial.
    if (!AppReplayPlaying()) AppCountRestoredPlay();
    if (AppReplayStoreDue(AppGameStoreDue())) AppSaveStateAndReport(QV_STORE_SNAPSHOT);
}

AppGameHold AppHoldGame(void) {
    AppGameHold hold = AppHoldGameStill();
    if (hold.taken) AppSaveStateAndReport(QV_STORE_SNAPSHOT);
    return hold;
}
