// A frame of play in which only the bar moved, as the frame timer runs it (AppOnTimer: the
// game step and the drawing) and the platform composes it onto the device screen, against the
// same frame redrawn and composed whole. The bar moves down a pixel every frame.
#include <cstring>
#include <vector>

#include "app/bar.h"
#include "app/board.h"
#include "app/game_record.h"
#include "app/hooks.h"
#include "app/level.h"
#include "app/records.h"
#include "app/screens.h"
#include "app/states.h"
#include "bench/anchors/anchors.h"
#include "platform/plat_random.h"
#include "platform/platform_internal.h"
#include "tests/zel/graphics/graphics_fixture.h"
#include "zel/audio/audio_output.h"
#include "zel/audio/sound_buffer.h"
#include "zel/audio/sound_effects.h"
#include "zel/core/state.h"
#include "zel/graphics/blob_sets.h"
#include "zel/graphics/engine.h"
#include "zel/store/settings.h"

namespace {

const int kLevel = 5;
const int32_t kEnergy = 1500;
// The bar's course: from this far below the board's top down to the last pixel row above the
// first row with a blank cell, so that its hit tests take no energy and nothing else moves.
const int32_t kCourseTop = 4;

struct Course {
    int32_t top;
    int32_t bottom;
};
Course s_course;

// The program's pictures and a level of play under way, its countdown over, the screen drawn.
void StartPlay(bool shading) {
    StartGraphicsPlatform(nullptr, 0, true);
    g_qvAppConfig.blobSlotCount = 123; // as the game configures it: every blob set loads
    QVStartGraphics();
    QVCreateBufferPlane(240, 268);
    QVStartFonts();
    QVResetTimerBlock();
    g_qvSettings = QVSettingsBlock{};
    AppResetGame();
    AppInitShapeTable();
    AppInitBoardLocations();
    KGLStartIncremental();
    PlatSeedRandom(5);
    QVResetAudioState();
    g_qvEffects.audioType = QV_AUDIO_NONE;
    QVSetSoundBufferLength(100);
    for (int16_t set = 1; set <= 19; set++)
        QVLoadBlobSet(set, 0);
    QVLoadPlane(APP_GAME_PLANE);
    QVSetCurrentState(APP_STATE_PLAYING);
    QVRequestState(APP_STATE_PLAYING);
    g_appPrefs.shadingOff = shading ? 0 : 1;
    AppInitialiseLevel(kLevel, false);
    g_game.score = 1234;
    g_game.phase = APP_PHASE_RUNNING;
    g_game.countdownStart = QVGetTime() - 400;
    g_appBar.countdownStarted = 1;
    g_appBar.countdownErased = 1;
    int top = APP_BOARD_ROWS;
    for (int i = 0; i < APP_BOARD_CELLS; i++)
        if (g_game.board[i] == 0 && i / APP_BOARD_COLS < top) top = i / APP_BOARD_COLS;
    s_course.top = APP_BOARD_TOP + kCourseTop;
    s_course.bottom = APP_BOARD_TOP + 15 * top - 1;
    if (s_course.bottom < s_course.top + 8) s_course.bottom = s_course.top + 8;
    g_game.barY = s_course.top;
    g_game.energy = kEnergy;
    KGLSetFullRedraw();
    AppDrawGameScreen();
    PlatComposeScreen();
}

// The bar's next step due now: one pixel down, or back to the top of its course from the
// bottom (its old place marked, as a step marks it).
void BarStepDue(void) {
    if (g_game.barY >= s_course.bottom) {
        AppMarkBar();
        g_game.barY = s_course.top - 1;
    }
    g_game.lastBarStep = QVGetTime() - 10;
    g_game.energy = kEnergy;
}

double IncrementalFrame(void) {
    BarStepDue();
    AppOnTimer();
    PlatComposeScreen();
    return 1;
}

double WholeFrame(void) {
    BarStepDue();
    KGLSetFullRedraw();
    AppOnTimer();
    PlatMarkScreenChanged();
    PlatComposeScreen();
    return 1;
}

// Frame after frame over the bar's course and once more, each composed screen must differ
// from the one before (the bar moved) and equal the screen composed afresh, nothing taken
// from before.
bool FramesAreRight(void) {
    const size_t pixels = PLAT_SCREEN_WIDTH * PLAT_SCREEN_HEIGHT, bytes = pixels * 2;
    std::vector<uint16_t> last(PlatComposeScreen(), PlatComposeScreen() + pixels), fresh(pixels);
    int frames = 2 * (s_course.bottom - s_course.top + 1);
    bool right = true;
    for (int i = 0; i < frames && right; ++i) {
        IncrementalFrame();
        const uint16_t* screen = PlatComposeScreen();
        PlatComposeWholeScreen(fresh.data());
        right = std::memcmp(screen, last.data(), bytes) != 0 &&
                std::memcmp(screen, fresh.data(), bytes) == 0;
        std::memcpy(last.data(), screen, bytes);
    }
    return right;
}

void Row(bool shading, std::vector<BenchRow>* table) {
    StartPlay(shading);
    bool same = FramesAreRight();
    std::vector<BenchFigure> f = BenchTimeSides({IncrementalFrame, WholeFrame}, 15, 0.02);
    table->push_back(BenchRow{shading ? "a playing frame, only the bar moved, screen composed"
                                      : "the same with shading off",
                              "full redraw", BenchFormat(f[1], 1e6, false, "us"),
                              BenchFormat(f[0], 1e6, false, "us"), f[0].median / f[1].median,
                              shading ? "<= 0.10" : "", same});
    QVSetSoundBufferLength(0);
    ResetGraphicsEngine();
}

} // namespace

void BenchFrame(std::vector<BenchRow>* table) {
    // Shading is on in the game's default settings.
    Row(true, table);
    Row(false, table);
}
