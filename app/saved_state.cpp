// The game's load and save protocol around the saved game and the preferences.
#include "app/saved_state.h"

#include <cstring>

#include "app/extra_tables.h"
#include "app/game_record.h"
#include "zel/shell/state.h"
#include "zel/store/preferences.h"

AppSavedState g_appSavedState;

enum : uint16_t { SAVED_GAME_ID = QVPrefsId('g', 'a'), PREFS_ID = QVPrefsId('p', 'r') };
enum { PREFS_INDEX_SAVED = 1 };
enum : int32_t { STATE_TITLE = 1, STATE_PLAYING = 16, STATE_PAUSED = 32 };

void AppResetSavedState(void) {
    memset(&g_appSavedState, 0, sizeof g_appSavedState);
}

static bool _InGame(int32_t state) {
    return state == STATE_PLAYING || state == STATE_PAUSED;
}

void AppLoadSavedState(void) {
    if (QVReadDataFile(SAVED_GAME_ID, &g_game, sizeof g_game) < 0)
        QVSetCurrentState(QV_STATE_STARTUP);
    // A missing, damaged or edited file never yields a score and never resumes a game; nor
    // does one whose piece ids or cells lie outside the board's tables.
    if (QVComputeChecksum(&g_game, sizeof g_game) != g_game.checksum ||
        !AppGameRecordIsSound(&g_game)) {
        g_game.score = 0;
        if (_InGame(QVGetCurrentState())) QVSetCurrentState(STATE_TITLE);
    }
    // Still set: the last run did not end through its own shut-down after its last save.
    if (g_game.programRunning) {
        QVSetCurrentState(QV_STATE_STARTUP);
        QVRequestState(STATE_TITLE);
    }
    g_game.programRunning = 1;
    AppSetDefaultPrefs();
    if (QVReadPreferences(PREFS_ID, PREFS_INDEX_SAVED, &g_appPrefs, sizeof g_appPrefs) < 0)
        AppSetDefaultPrefs(); // a value of the wrong length may have left bytes behind
    g_appSavedState.saveAllowed = true;
}

int16_t AppSaveState(void) {
    if (!g_appSavedState.saveAllowed) return 0;
    int16_t tables = AppReleaseExtraTables();
    g_game.checksum = QVComputeChecksum(&g_game, sizeof g_game);
    int16_t game = QVWriteDataFile(SAVED_GAME_ID, &g_game, sizeof g_game);
    int16_t prefs = QVWritePreferences(PREFS_ID, PREFS_INDEX_SAVED, &g_appPrefs, sizeof g_appPrefs);
    return game < 0 ? game : prefs < 0 ? prefs : tables;
}
