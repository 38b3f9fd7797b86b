// The game's load and save protocol around the saved game and the preferences.
#include "app/saved_state.h"

#include <cstring>

#include "app/extra_tables.h"
#include "app/game_record.h"
#include "app/states.h"
#include "zel/shell/state.h"
#include "zel/store/preferences.h"

AppSavedState g_appSavedState;

enum : uint16_t { SAVED_GAME_ID = QVPrefsId('g', 'a'), PREFS_ID = QVPrefsId('p', 'r') };
enum { PREFS_INDEX_SAVED = 1 };

void AppResetSavedState(void) {
    memset(&g_appSavedState, 0, sizeof g_appSavedState);
}

void AppLoadSavedState(void) {
    if (QVReadDataFile(SAVED_GAME_ID, &g_game, sizeof g_game) < 0)
        QVSetCurrentState(QV_STATE_STARTUP);
    // A missing, damaged or edited file never yields a score and never resumes a game; nor
    // does one whose piece ids or cells lie outside the board's tables.
    if (QVComputeChecksum(&g_game, sizeof g_game) != g_game.checksum ||
        !AppGameRecordIsSound(&g_game)) {
        g_game.score = 0;
        if (AppIsInGame(QVGetCurrentState())) QVSetCurrentState(StateTitle);
    }
    // Still set: the last run did not end through its own shut-down after its last save.
    if (g_game.programRunning) {
        QVSetCurrentState(QV_STATE_STARTUP);
        QVRequestState(StateTitle);
    }
    g_game.programRunning = 1;
    AppSetDefaultPrefs();
    if (QVReadPreferences(PREFS_ID, PREFS_INDEX_SAVED, &g_appPrefs, sizeof g_appPrefs) < 0)
        AppSetDefaultPrefs(); // a value of the wrong length may have left bytes behind
    g_appSavedState.saveAllowed = true;
}

void AppSaveState(void) {
    if (!g_appSavedState.saveAllowed) return;
    AppReleaseExtraTables();
    g_game.checksum = QVComputeChecksum(&g_game, sizeof g_game);
    QVWriteDataFile(SAVED_GAME_ID, &g_game, sizeof g_game);
    QVWritePreferences(PREFS_ID, PREFS_INDEX_SAVED, &g_appPrefs, sizeof g_appPrefs);
}
