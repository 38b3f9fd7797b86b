// The game's load and save protocol around the saved game and the preferences.
#include "app/saved_state.h"

#include <cstring>

#include "app/extra_tables.h"
#include "app/game_record.h"
#include "app/replay_points.h"
#include "app/states.h"
#include "platform/plat_debug.h"
#include "platform/plat_msgbox.h"
#include "platform/plat_text.h"
#include "zel/shell/qv_app.h"
#include "zel/shell/state.h"
#include "zel/store/preferences.h"

AppSavedState g_appSavedState;

enum : uint16_t { SAVED_GAME_ID = QVPrefsId('g', 'a'), PREFS_ID = QVPrefsId('p', 'r') };
enum { PREFS_INDEX_SAVED = 1 };

void AppResetSavedState(void) {
    memset(&g_appSavedState, 0, sizeof g_appSavedState);
}

static bool _RecordIsSound(void) {
    return QVComputeChecksum(&g_game, sizeof g_game) == g_game.checksum &&
           AppGameRecordIsSound(&g_game);
}

// A saved game that is there but damaged is moved aside for the player, who is told once;
// the generation saved before it is resumed in its place when that one is sound.
static bool _RecoverDamagedGame(void) {
    char16_t keptAt[512] = u"";
    QVSetDamagedDataFileAside(SAVED_GAME_ID, keptAt, 512);
    bool previous =
        QVReadPreviousDataFile(SAVED_GAME_ID, &g_game, sizeof g_game) == 0 && _RecordIsSound();
    char16_t text[768];
    if (previous)
        PlatFormat16(text, 768,
                     "The saved game was damaged; the game saved before it was resumed instead. "
                     "A copy of the damaged one was kept as %ls.",
                     keptAt);
    else
        PlatFormat16(text, 768,
                     "The saved game was damaged and could not be resumed; a copy was kept as "
                     "%ls.",
                     keptAt);
    char narrow[1024];
    PlatUtf16To8(narrow, sizeof narrow, text);
    PlatReportProblem("%s", narrow);
    PlatMessageBox(QVGetMainWindow(), text, u"Pavonix",
                   PLAT_MB_OK | PLAT_MB_ICONEXCLAMATION | PLAT_MB_FOREGROUND);
    return previous;
}

void AppLoadSavedState(void) {
    bool read = QVReadDataFile(SAVED_GAME_ID, &g_game, sizeof g_game) == 0;
    bool sound = read && _RecordIsSound();
    if (!sound && QVDataFileExists(SAVED_GAME_ID)) sound = _RecoverDamagedGame();
    if (!read && !sound) QVSetCurrentState(QV_STATE_STARTUP);
    // A missing, damaged or edited file never yields a score and never resumes a game; nor
    // does one whose piece ids or cells lie outside the board's tables.
    if (!sound) {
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

int16_t AppSaveState(void) {
    // The replay keeps its files beside the saved game; a replay being played again stores
    // nothing.
    AppReplayGameStored();
    if (!g_appSavedState.saveAllowed || AppReplayPlaying()) return 0;
    int16_t tables = AppReleaseExtraTables();
    g_game.checksum = QVComputeChecksum(&g_game, sizeof g_game);
    int16_t game = QVWriteDataFile(SAVED_GAME_ID, &g_game, sizeof g_game);
    int16_t prefs = QVWritePreferences(PREFS_ID, PREFS_INDEX_SAVED, &g_appPrefs, sizeof g_appPrefs);
    return game < 0 ? game : prefs < 0 ? prefs : tables;
}
