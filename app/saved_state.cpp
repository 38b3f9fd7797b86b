// The game's load and save protocol around the saved game and the preferences.
//
// The game is stored often, so that a kill, a crash or a power cut loses seconds of play rather
// than the game: at every state change, on deactivation, when a box opens over play, at each
// stage start and after ten seconds of play; durably (waiting for the disk) at the exit. A
// start after a run that did not end in order resumes the last game stored, paused, and says
// so. Should that game bring the program down again before it has been played a minute, it is
// set aside, so that a game the program cannot run never keeps it from starting.
#include "app/saved_state.h"

#include <cstring>
#include <initializer_list>

#include "app/extra_tables.h"
#include "app/game_record.h"
#include "app/replay_points.h"
#include "app/states.h"
#include "platform/plat_debug.h"
#include "platform/plat_msgbox.h"
#include "platform/plat_program.h"
#include "platform/plat_resources.h"
#include "platform/plat_text.h"
#include "zel/core/qv_app.h"
#include "zel/core/state.h"
#include "zel/store/save_report.h"
#include "zel/store/settings.h"

AppSavedState g_appSavedState;

enum : uint16_t { SAVED_GAME_ID = QVPrefsId('g', 'a'), PREFS_ID = QVPrefsId('p', 'r') };
enum { PREFS_INDEX_SAVED = 1 };
enum : uint32_t {
    STORE_EVERY = 1000,        // centiseconds of play between two stores of the game
    PROBATION_PLAY = 6000,     // centiseconds a restored game is played before it is trusted
    CONTINUOUS_PLAY_GAP = 100, // frames further apart than this are not play time
};
// What a crash of the program leaves for the next start while a restored game is on trial.
static const char kRestoredGameNote[] = "playing a game restored after a stop";

void AppResetSavedState(void) {
    memset(&g_appSavedState, 0, sizeof g_appSavedState);
}

AppResume AppResumedGame(void) {
    return g_appSavedState.resumed;
}

static bool RecordIsSound(void) {
    return QVComputeChecksum(&g_game, sizeof g_game) == g_game.checksum &&
           AppGameRecordIsSound(&g_game);
}

// One message for the player, in a box and in the log: the log keeps the English, the box says
// it in the player's language. A %ls in it stands for where.
static void Tell(const char* english, const char16_t* where) {
    char16_t text[768];
    PlatFormat16(text, 768, english, where);
    char narrow[2048];
    PlatUtf16To8(narrow, sizeof narrow, text);
    PlatReportProblem("%s", narrow);
    PlatFormat16(text, 768, PlatTranslate(english), where);
    PlatMessageBox(QVGetMainWindow(), text, u"Pavonix",
                   PLAT_MB_OK | PLAT_MB_ICONEXCLAMATION | PLAT_MB_FOREGROUND);
}

// A saved game that is there but damaged is moved aside for the player, who is told once;
// the generation saved before it is resumed in its place when that one is sound. Otherwise the
// record starts empty, so that nothing of the damaged one is ever stored again.
static bool RecoverDamagedGame(void) {
    char16_t keptAt[512] = u"";
    QVSetDamagedDataFileAside(SAVED_GAME_ID, keptAt, 512);
    bool previous =
        QVReadPreviousDataFile(SAVED_GAME_ID, &g_game, sizeof g_game) == 0 && RecordIsSound();
    if (!previous) AppResetGameRecord();
    Tell(previous ? PlatTranslatable("The saved game was damaged; the game saved before it was "
                                     "resumed instead. A copy of the damaged one was kept as %ls.")
                  : PlatTranslatable("The saved game was damaged and could not be resumed; a copy "
                                     "was kept as %ls."),
         keptAt);
    return previous;
}

// The game restored at the last start made the program crash before it was trusted: it is
// kept aside for the player, and this start goes to the title.
static void SetCrashingGameAside(void) {
    char16_t keptAt[512] = u"";
    QVSetDamagedDataFileAside(SAVED_GAME_ID, keptAt, 512);
    AppResetGameRecord();
    QVSetCurrentState(QV_STATE_STARTUP);
    QVRequestState(APP_STATE_TITLE);
    Tell(PlatTranslatable("The game resumed at the last start stopped Pavonix again, so it was "
                          "not resumed this time; it was kept as %ls."),
         keptAt);
}

// The last run did not end in order after its last store: the game it stored is resumed,
// paused, on trial until it has been played a while.
static void ResumeAfterStop(void) {
    g_appSavedState.resumed = APP_RESUME_AFTER_STOP;
    g_appSavedState.restoring = true;
    PlatSetCrashNote(kRestoredGameNote);
    Tell(PlatTranslatable("Pavonix did not end normally last time: your game was resumed as it "
                          "was last saved, paused."),
         u"");
}

void AppLoadSavedState(void) {
    AppResetGameRecord();
    // A demo plays in a world of its own: it never takes up the player's game.
    bool read = !PlatDemoRun() && QVReadDataFile(SAVED_GAME_ID, &g_game, sizeof g_game) == 0;
    bool sound = read && RecordIsSound();
    bool recovered = false;
    if (!sound && !PlatDemoRun() && QVDataFileExists(SAVED_GAME_ID))
        sound = recovered = RecoverDamagedGame();
    if (!read && !sound) QVSetCurrentState(QV_STATE_STARTUP);
    // A missing, damaged or edited file never yields a score and never resumes a game; nor
    // does one whose piece ids or cells lie outside the board's tables.
    if (!sound) {
        AppResetGameRecord();
        if (AppIsInGame(QVGetCurrentState())) QVSetCurrentState(APP_STATE_TITLE);
    }
    bool inGame = sound && AppIsInGame(QVGetCurrentState());
    AppReplayGameLoaded();
    // Still set: the last run did not end through its own shut-down after its last store.
    if (g_game.programRunning) {
        if (inGame && !strcmp(PlatLastRunCrashNote(), kRestoredGameNote)) {
            SetCrashingGameAside();
        } else if (inGame) {
            ResumeAfterStop();
        } else {
            QVSetCurrentState(QV_STATE_STARTUP);
            QVRequestState(APP_STATE_TITLE);
        }
    } else if (inGame) {
        g_appSavedState.resumed = APP_RESUME_AFTER_EXIT;
    }
    g_game.programRunning = 1;
    // The previous generation taken up is stored at once: the damaged file is gone, and a stop
    // now must not find nothing there.
    if (recovered) {
        g_game.checksum = QVComputeChecksum(&g_game, sizeof g_game);
        QVStoreDataFile(SAVED_GAME_ID, &g_game, sizeof g_game, QV_STORE_SNAPSHOT);
    }
    AppSetDefaultPrefs();
    if (QVReadPreferences(PREFS_ID, PREFS_INDEX_SAVED, &g_appPrefs, sizeof g_appPrefs) < 0)
        AppSetDefaultPrefs(); // a value of the wrong length may have left bytes behind
    g_appSavedState.lastStore = QVGetTime();
    g_appSavedState.lastStoredLevel = g_game.level;
    g_appSavedState.saveAllowed = true;
}

// The trial of a restored game ends once it has been played a while, or left.
static void EndTrial(void) {
    if (!g_appSavedState.restoring) return;
    g_appSavedState.restoring = false;
    PlatSetCrashNote("");
}

int16_t AppSaveState(QVStoreFlush how) {
    // The replay keeps its files beside the saved game, and is stored first: a stop between
    // the two finds the replay knowing of the game stored. A replay being played again stores
    // nothing.
    AppReplayGameStored();
    if (!g_appSavedState.saveAllowed || AppReplayPlaying()) return 0;
    int16_t tables = AppReleaseExtraTables();
    g_game.checksum = QVComputeChecksum(&g_game, sizeof g_game);
    int16_t prefs = QVWritePreferences(PREFS_ID, PREFS_INDEX_SAVED, &g_appPrefs, sizeof g_appPrefs);
    int16_t state = QVWriteTimerBlock();
    // The state lives in the settings store, the game in its own file: two files, so a stop
    // between the two writes must never leave a state of play beside a file without the game.
    // In a game the game's file goes first, else the state does.
    bool inGame = AppIsInGame(QVGetCurrentState());
    int16_t game = 0, flushed = 0;
    if (!inGame) flushed = QVFlushPreferences(how);
    game = QVStoreDataFile(SAVED_GAME_ID, &g_game, sizeof g_game, how);
    if (inGame) flushed = QVFlushPreferences(how);
    g_appSavedState.lastStore = QVGetTime();
    g_appSavedState.lastStoredLevel = g_game.level;
    if (!inGame) EndTrial();
    for (int16_t status : {game, prefs, state, flushed})
        if (status < 0) return status;
    return tables;
}

void AppCountRestoredPlay(void) {
    AppSavedState& s = g_appSavedState;
    if (!s.restoring) return;
    uint32_t now = QVGetTime();
    uint32_t step = now - s.lastPlayFrame;
    if (s.lastPlayFrame && step < CONTINUOUS_PLAY_GAP) s.playedSince += step;
    s.lastPlayFrame = now;
    if (s.playedSince >= PROBATION_PLAY) EndTrial();
}

bool AppGameStoreDue(void) {
    const AppSavedState& s = g_appSavedState;
    return g_game.level != s.lastStoredLevel || QVGetTime() - s.lastStore >= STORE_EVERY;
}

void AppStorePreferences(void) {
    if (!g_appSavedState.saveAllowed) return;
    int16_t prefs = QVWritePreferences(PREFS_ID, PREFS_INDEX_SAVED, &g_appPrefs, sizeof g_appPrefs);
    int16_t flushed = QVFlushPreferences(QV_STORE_SNAPSHOT);
    QVReportSave(QV_SAVE_GAME, prefs < 0 ? prefs : flushed);
}
