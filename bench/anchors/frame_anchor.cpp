// A frame of play in which only the bar moved, from the game step to the composed device
// screen, against the same frame redrawn and composed whole.
#include <cstring>
#include <vector>

#include "app/bar.h"
#include "app/board.h"
#include "app/game_record.h"
#include "app/game_step.h"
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
    g_appPrefs.shadingOff = shading ? 0 : 1;
    AppInitialiseLevel(kLevel, false);
    g_game.score = 1234;
    g_game.phase = APP_PHASE_RUNNING;
    g_game.countdownStart = QVGetTime() - 400;
    g_appBar.countdownStarted = 1;
    g_appBar.countdownErased = 1;
    KGLSetFullRedraw();
    AppDrawGameScreen();
    PlatComposeScreen();
}

// The bar one pixel above barY with its step due, so that the frame moves it to barY.
void BarStepDue(int32_t barY) {
    g_game.barY = barY - 1;
    g_game.lastBarStep = QVGetTime() - 10;
    g_game.energy = kEnergy;
}

// A place for the bar halfway down to the first row with a blank cell, so that its hit tests
// take no energy.
int32_t BarRow(void) {
    int top = APP_BOARD_ROWS;
    for (int i = 0; i < APP_BOARD_CELLS; i++)
        if (g_game.board[i] == 0 && i / APP_BOARD_COLS < top) top = i / APP_BOARD_COLS;
    int32_t y = APP_BOARD_TOP + 15 * (top / 2);
    return y > APP_BOARD_TOP + 4 ? y : APP_BOARD_TOP + 4;
}

double IncrementalFrame(int32_t barY) {
    BarStepDue(barY);
    AppGameStep();
    AppDrawGameScreen();
    PlatComposeScreen();
    return 1;
}

double WholeFrame(int32_t barY) {
    BarStepDue(barY);
    AppGameStep();
    KGLSetFullRedraw();
    AppDrawGameScreen();
    PlatMarkScreenChanged();
    PlatComposeScreen();
    return 1;
}

void Row(bool shading, std::vector<BenchRow>* table) {
    StartPlay(shading);
    int32_t barY = BarRow();
    // Both ways must leave the same screen: the incremental frame after the whole one, and
    // the whole one after two incremental ones.
    std::vector<uint16_t> screen(PLAT_SCREEN_WIDTH * PLAT_SCREEN_HEIGHT);
    const size_t bytes = screen.size() * 2;
    WholeFrame(barY);
    std::memcpy(screen.data(), PlatComposeScreen(), bytes);
    IncrementalFrame(barY);
    bool same = std::memcmp(PlatComposeScreen(), screen.data(), bytes) == 0;
    IncrementalFrame(barY);
    IncrementalFrame(barY);
    std::memcpy(screen.data(), PlatComposeScreen(), bytes);
    WholeFrame(barY);
    same = same && std::memcmp(PlatComposeScreen(), screen.data(), bytes) == 0;
    // And the screen as composed afresh, nothing taken from before.
    std::vector<uint16_t> fresh(screen.size());
    PlatComposeWholeScreen(fresh.data());
    same = same && std::memcmp(fresh.data(), screen.data(), bytes) == 0;
    std::vector<BenchFigure> f = BenchTimeSides(
        {[barY] { return IncrementalFrame(barY); }, [barY] { return WholeFrame(barY); }}, 15, 0.02);
    table->push_back(BenchRow{shading ? "a playing frame, only the bar moved (shading on)"
                                      : "a playing frame, only the bar moved, screen composed",
                              "full redraw", BenchFormat(f[1], 1e6, false, "us"),
                              BenchFormat(f[0], 1e6, false, "us"), f[0].median / f[1].median,
                              shading ? "" : "<= 0.10", same});
    QVSetSoundBufferLength(0);
    ResetGraphicsEngine();
}

} // namespace

void BenchFrame(std::vector<BenchRow>* table) {
    Row(false, table);
    // With shading on, each bar step marks every blank cell again: shown for comparison.
    Row(true, table);
}
