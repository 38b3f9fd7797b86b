// The bar, the energy and the end of a level.
#include "app/bar.h"

#include <cstdint>
#include <cstring>

#include "app/board.h"
#include "app/game_record.h"
#include "app/layout.h"
#include "app/replay_points.h"
#include "app/shading.h"
#include "app/sound_effects.h"
#include "app/states.h"
#include "zel/audio/sound_buffer.h"
#include "zel/audio/sound_effects.h"
#include "zel/core/qv_app.h"
#include "zel/core/state.h"
#include "zel/graphics/dirty_grid.h"
#include "zel/graphics/graphics.h"

AppBarLatches g_appBar;

enum { HIT_SOUND_GAP_CS = 150 };

static void Mark(const QVRect& r) {
    KGLMarkDirty(r.x, r.y, r.width, r.height);
}

void AppClearIntroLatches(void) {
    g_appBar.introDirection = 0;
    g_appBar.introDrawn = 0;
}

void AppResetBarTimeBase(void) {
    g_game.lastBarStep = QVGetTime();
    g_appBar.countdownStarted = 0;
}

AppGameHold AppHoldGameStill(void) {
    AppGameHold hold{};
    // A pause already asked for (a menu opened over play) goes ahead: the pause screen
    // holds the game by itself.
    if (QVGetCurrentState() != APP_STATE_PLAYING ||
        g_qvTimerBlock.requestedState != APP_STATE_PLAYING || QVIsScreenSuspended())
        return hold;
    QVSuspendScreen(true);
    uint32_t now = QVGetTime();
    hold.taken = 1;
    hold.countdownStarted = g_appBar.countdownStarted;
    hold.since = now;
    hold.barOwed = now - g_game.lastBarStep;
    hold.countdownAge = now - g_game.countdownStart;
    hold.phaseAge = now - g_game.phaseTime;
    hold.hitAge = now - g_appBar.lastHitSound;
    return hold;
}

void AppReleaseGame(AppGameHold* hold) {
    if (!hold->taken) return;
    hold->taken = 0;
    // The main window's activation when the box closed restarted the bar's clock and the
    // countdown; the hold puts them back as they were. The message that held the game reads
    // the time the box closed at from here on.
    AppReplayReleaseTime();
    uint32_t now = QVGetTime();
    g_game.lastBarStep = now - hold->barOwed;
    g_game.countdownStart = now - hold->countdownAge;
    g_game.phaseTime = now - hold->phaseAge;
    g_appBar.lastHitSound = now - hold->hitAge;
    g_appBar.countdownStarted = hold->countdownStarted;
    QVSuspendScreen(false);
}

void AppMarkBar(void) {
    KGLMarkDirty(0, int16_t(g_game.barY), APP_SCREEN_WIDTH, APP_BAR_MARK_HEIGHT);
}

void AppClampEnergy(void) {
    if (g_game.energy >= APP_MAX_ENERGY) g_game.energy = APP_MAX_ENERGY;
}

// The board row under a pixel row of the bar, or -1 when it lies off the board.
static int32_t BarRow(int32_t y) {
    if (y < APP_BOARD_TOP || y > APP_BOARD_BOTTOM) return -1;
    int32_t row = AppRowOfY(y);
    return row < APP_BOARD_ROWS ? row : -1; // the bottom edge itself is no row
}

static void EnergyOut(void) {
    g_game.phaseTime = QVGetTime();
    Mark(kAppLevelPanel);
    AppMarkBar();
    g_game.phase = APP_PHASE_ENERGY_OUT;
    AppPlaySoundEffect(APP_SFX_ENERGY_OUT);
}

static void HitSound(void) {
    uint32_t now = QVGetTime();
    if (QVIsAudioAvailable()) {
        // The bite repeats every frame; with a real output it sounds at most every 1.5 s.
        if (now - g_appBar.lastHitSound > HIT_SOUND_GAP_CS) {
            AppPlaySoundEffect(APP_SFX_ENERGY_LOST);
            g_appBar.lastHitSound = now;
        }
    } else {
        AppPlaySoundEffect(APP_SFX_ENERGY_LOST);
    }
    QVRunSound();
}

void AppBarHitTest(void) {
    int32_t rowA = BarRow(g_game.barY);
    int32_t rowB = BarRow(g_game.barY + APP_BAR_HEIGHT);
    // Both rows lie on the board when there are any: their cells are read from it directly.
    const uint16_t* cellsA = rowA >= 0 ? &g_game.board[rowA * APP_BOARD_COLS] : nullptr;
    const uint16_t* cellsB = rowB >= 0 ? &g_game.board[rowB * APP_BOARD_COLS] : nullptr;
    bool hit = false;
    for (int column = 0; column < APP_BOARD_COLS; column++) {
        bool blank = (cellsA && cellsA[column] == 0) || (cellsB && cellsB[column] == 0);
        if (!blank) continue;
        hit = true;
        // 1 on Easy, 2 on Medium, 3 on Hard; a stored difficulty beyond those must not
        // wrap the energy round.
        int64_t energy = int64_t(g_game.energy) - (int64_t(g_appPrefs.difficulty) + 1);
        g_game.energy = int32_t(energy < INT32_MIN ? INT32_MIN : energy);
        if (g_game.energy <= 0) EnergyOut();
        HitSound();
    }
    if (!hit) {
        g_appBar.recoveryToggle ^= 1;
        if (g_appBar.recoveryToggle) g_game.energy += 1;
    }
    AppClampEnergy();
    AppBoardChanged();
}

static void LevelComplete(void) {
    Mark(kAppLevelPanel);
    g_game.phase = APP_PHASE_COMPLETE;
    AppPlaySoundEffect(APP_SFX_LEVEL_DONE);
}

void AppBarStep(int32_t step, bool tutorial) {
    uint32_t now = QVGetTime();
    if (!g_appBar.countdownStarted) {
        g_game.countdownStart = now;
        g_appBar.countdownStarted = 1;
    }
    if (now - g_game.countdownStart < APP_COUNTDOWN_CS) {
        // The bar waits out the three-second countdown; no time is owed afterwards.
        Mark(kAppCountdown);
        g_appBar.countdownErased = 0;
        g_game.lastBarStep = now;
        return;
    }
    if (!g_appBar.countdownErased) {
        Mark(kAppCountdown);
        g_appBar.countdownErased = 1;
    }
    uint32_t steps = (now - g_game.lastBarStep) / APP_BAR_STEP_CS;
    if (steps >= 1) {
        int16_t n = int16_t(steps);
        if (n < 1) n = 1;
        AppMarkBar();
        if (tutorial) {
            g_game.barY += step;
        } else {
            // A late frame owes several pixels; each one is tested.
            for (int i = 0; i < n; i++) {
                g_game.barY += step;
                AppBarHitTest();
            }
        }
        AppUpdateShading();
        AppMarkBar();
        // The part of a step not yet due carries over, so that frames which do not fall on
        // the tenths of a second do not slow the bar down.
        if (steps <= uint32_t(INT16_MAX))
            g_game.lastBarStep += uint32_t(n) * APP_BAR_STEP_CS;
        else
            g_game.lastBarStep = now;
        AppBoardChanged();
    }
    if (g_game.barY <= APP_BAR_LAST_Y) {
        AppBarHitTest();
        return;
    }
    LevelComplete();
}

bool AppBoardClearBelowBar(void) {
    int32_t row = AppRowOfY(g_game.barY);
    // Off the board a cell counts as blank, so a bar above it never finds the board clear.
    if (row < 0) return false;
    // The rows from the bar's down lie end to end in the board.
    for (int32_t i = row * APP_BOARD_COLS; i < APP_BOARD_CELLS; i++)
        if (g_game.board[i] == 0) return false;
    return true;
}

void AppClearEarly(void) {
    int32_t row = AppRowOfY(g_game.barY);
    g_game.bonusPoints = ((g_game.level - 1) / 10 + 2) * (APP_BOARD_ROWS - row) * 5;
    int32_t byRow = 70 - 5 * row, byEnergy = (APP_MAX_ENERGY - g_game.energy) / 20;
    g_game.percentSaved = byRow < byEnergy ? byRow : byEnergy;
    LevelComplete();
}
