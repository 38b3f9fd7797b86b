// The game's start-up and shut-down: screen mode and back buffer, incremental redraw, the
// blob sets, the high score tables, the saved game, and the first state.
#include "app/startup.h"

#include "app/autosave.h"
#include "app/bar.h"
#include "app/board.h"
#include "app/buttons.h"
#include "app/commands.h"
#include "app/extra_tables.h"
#include "app/game_record.h"
#include "app/level.h"
#include "app/music.h"
#include "app/player_record.h"
#include "app/replay.h"
#include "app/replay_store.h"
#include "app/saved_state.h"
#include "app/screens.h"
#include "app/states.h"
#include "app/tutorial.h"
#include "app/verify.h"
#include "app/watch.h"
#include "platform/plat_debug.h"
#include "platform/plat_msgbox.h"
#include "platform/plat_resources.h"
#include "platform/plat_text.h"
#include "resources/pavonix_ids.h"
#include "zel/core/qv_app.h"
#include "zel/core/services.h"
#include "zel/core/state.h"
#include "zel/graphics/blob_sets.h"
#include "zel/graphics/dirty_grid.h"
#include "zel/graphics/planes.h"
#include "zel/graphics/screen_mode.h"
#include "zel/store/kgl_highscore.h"
#include "zel/store/save_report.h"

// The screen modes the game has artwork for; the last one that the screen can show wins.
static const QVGraphicsModeEntry kModes[2] = {
    {16, 176, 180, nullptr},
    {16, 240, 268, nullptr},
};

// The blob sets, in the order they are loaded.
// Sets 16 to 19 are the colour-blind pieces, set 20 the stage start's, the lesson's and the
// pause screen's pictures.
static const int16_t kBlobSets[20] = {1,  2,  4,  3,  5,  6,  7,  8,  9,  10,
                                      11, 12, 13, 14, 15, 16, 17, 18, 19, 20};

static int16_t Failed(const char* step, int16_t status) {
    QVDebugLog(1, "%s [%hd]", step, status);
    return status;
}

static int16_t AppStartSetupScreenMode(void) {
    int16_t chosen = 0, firstScreen = 0, firstBoth = 0;
    int16_t status = QVSelectGraphicsMode(2, kModes, &chosen, &firstScreen, &firstBoth);
    if (status < 0) return status;
    const QVGraphicsModeEntry& mode = kModes[chosen];
    status = QVSetScreenMode(uint16_t(mode.depth), mode.width, mode.height);
    if (status < 0) return status;
    return QVCreateBufferPlane(uint16_t(mode.width), uint16_t(mode.height));
}

static int16_t AppStartGraphics(void) {
    int16_t status = AppStartSetupScreenMode();
    if (status < 0) return Failed("AppStartGraphics: AppStartSetupScreenMode failed", status);
    status = KGLStartIncremental();
    if (status < 0) return Failed("AppStartGraphics: KGLStartIncremental failed", status);
    for (int16_t set : kBlobSets) {
        status = QVLoadBlobSet(set, 0);
        if (status < 0) return Failed("AppStartGraphics: QVLoadBlobSet failed", status);
    }
    return 0;
}

// Appends a sentence to the log's English text and to the box's text in the player's
// language; its %ls stands for arg, shown as shownArg in the box.
static void AddLine(char16_t* english, char16_t* shown, const char* line, const char16_t* arg,
                    const char16_t* shownArg) {
    char16_t text[256];
    if (english[0]) PlatStrCat16(english, 1024, u" ");
    PlatFormat16(text, 256, line, arg);
    PlatStrCat16(english, 1024, text);
    if (shown[0]) PlatStrCat16(shown, 1024, u" ");
    PlatFormat16(text, 256, PlatTranslate(line), shownArg);
    PlatStrCat16(shown, 1024, text);
}

// Tells the player, in one box, which high score tables were found damaged at the start and
// what came back in their place.
static void ReportDamagedTables(void) {
    static const char16_t* const kNames[3] = {u"Easy", u"Medium", u"Hard"};
    const KGLHighscoreGlue& g = g_kglHighscore;
    if (!(g.damaged & 7u)) return;
    char16_t english[1024] = u"", shown[1024] = u"";
    for (int i = 0; i < 3; i++) {
        if (!(g.damaged & (1u << i))) continue;
        // TRANSLATORS: %ls is the difficulty: Easy, Medium or Hard.
        const char* line = PlatTranslatable("The %ls high scores were damaged and went back to "
                                            "the first ones.");
        if (g.restored & (1u << i))
            // TRANSLATORS: %ls is the difficulty: Easy, Medium or Hard.
            line = PlatTranslatable("The %ls high scores were damaged; the copy saved before them "
                                    "was used (its newest scores may be missing).");
        const char16_t* names[3] = {PlatTranslate16In("difficulty", u"Easy"),
                                    PlatTranslate16In("difficulty", u"Medium"),
                                    PlatTranslate16In("difficulty", u"Hard")};
        AddLine(english, shown, line, kNames[i], names[i]);
    }
    if (g.keptAt[0])
        AddLine(english, shown, PlatTranslatable("The settings file as it was is kept as %ls."),
                g.keptAt, g.keptAt);
    char narrow[3072];
    PlatUtf16To8(narrow, sizeof narrow, english);
    PlatReportProblem("%s", narrow);
    PlatMessageBox(QVGetMainWindow(), shown, u"Pavonix",
                   PLAT_MB_OK | PLAT_MB_ICONEXCLAMATION | PLAT_MB_FOREGROUND);
}

int16_t AppStartApplication(void) {
    int16_t status = AppStartGraphics();
    if (status < 0) return Failed("AppStartApplication: AppStartGraphics failed", status);
    AppStartLessonFonts();
    KGLStartHighscore(3, 5, APP_STR_SCORES_EASY);
    ReportDamagedTables();
    AppLoadPlayerRecord();
    AppInstallRecorder();
    AppLoadSavedState();
    AppStartMusic();
    AppLoadStatePlanes(QVGetCurrentState());
    AppInitShapeTable();
    AppStartExtraTables();
    AppUpdateFramePace();
    AppInitBoardLocations();
    if (AppVerifyRequested()) return AppVerifyReplay();
    // A game in progress comes back paused (its replay going on); anything else starts at the
    // title screen.
    int32_t state = QVGetCurrentState();
    AppRecordProgramStarts(AppIsInGame(state));
    if (AppIsInGame(state)) {
        KGLSetFullRedraw();
        QVRequestState(APP_STATE_PAUSED);
    } else {
        QVSetCurrentState(APP_STATE_STARTUP);
        QVRequestState(APP_STATE_TITLE);
    }
    AppSetTitleButtonRects();
    AppSetPauseButtonRects();
    AppMarkStateEntry();
    return 0;
}

void AppStopApplication(void) {
    AppLeaveWatch(); // the game under a replay being watched is the one stored
    // Only the orderly exit stores a saved game without the running mark.
    g_game.programRunning = 0;
    KGLStopIncremental();
    KGLStopScreen();
    KGLStopHighscore();
    AppSaveStateAndReport(QV_STORE_DURABLE);
    // What the exit stored is final: the window's deactivation as it goes stores nothing.
    g_appSavedState.saveAllowed = false;
    AppRecordProgramStops();
    AppReportReplayWrites();
    QVDeleteAllPlanes();
}
