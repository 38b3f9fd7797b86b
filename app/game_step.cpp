// The game's frame step: what each phase of a level moves in a frame (the bar's run, the
// level-end run, the wait after the energy ran out, the intro), and the tutorial's frame.
#include "app/game_step.h"
#include "app/commands.h"

#include "app/bar.h"
#include "app/board.h"
#include "app/game_record.h"
#include "app/keyboard.h"
#include "app/layout.h"
#include "app/level.h"
#include "app/pieces.h"
#include "app/screens.h"
#include "app/states.h"
#include "app/tutorial.h"
#include "zel/core/qv_app.h"
#include "zel/core/state.h"
#include "zel/graphics/dirty_grid.h"
#include "zel/graphics/graphics.h"

// Advances a level by one frame: AppGameStep does the work common to the phases, such as moving a
// dragged piece, then branches on g_game.phase. The handlers keep their progress between frames in
// g_game and in the flags of g_appBar. They move play on by writing a new phase, starting the next
// level or requesting another state. Whatever moves is marked dirty at its old place and again at
// its new one, so that both are redrawn.
enum {
    INTRO_DEEPEST_Y = APP_BAR_TOP_Y + 3,
    LEVEL_END_STEP = 5,
    LEVEL_END_ENERGY = 50,
    LEVEL_END_PAUSE_CS = 200,
    ENERGY_OUT_WAIT_CS = 100,
};

static void Mark(const QVRect& r) {
    KGLMarkDirty(r.x, r.y, r.width, r.height);
}

// Works in two parts over many frames: the bar drops 5 pixels a frame until it is past
// APP_BAR_LAST_Y, each step adding 50 energy, then the bonus is paid and a pause of 200
// centiseconds leads into the next level.
static void LevelEndRun(void) {
    if (g_game.barY <= APP_BAR_LAST_Y) {
        AppMarkBar();
        g_game.barY += LEVEL_END_STEP;
        g_game.energy += LEVEL_END_ENERGY;
        AppMarkBar();
        AppBoardChanged();
        // The step can overshoot: 1980 + 50 gives 2030, past the field's limit of 2000.
        AppClampEnergy();
    } else {
        uint32_t now = QVGetTime();
        // Without this flag each frame would pay the bonus again and restart phaseTime, so the
        // pause would never end.
        if (!g_appBar.bonusAdded) {
            AppAddScore(g_game.bonusPoints);
            g_game.phaseTime = now;
            g_appBar.bonusAdded = 1;
        }
        if (now - g_game.phaseTime >= LEVEL_END_PAUSE_CS) {
            // Cleared so that the next level's bonus is paid too.
            g_appBar.bonusAdded = 0;
            g_game.level += 1;
            AppInitialiseLevel(g_game.level, false);
        }
    }
    Mark(kAppLevelPanel);
}

// Counts from phaseTime, so whatever enters this phase has to set it.
static void EnergyOutWait(void) {
    AppBoardChanged();
    if (QVGetTime() - g_game.phaseTime >= ENERGY_OUT_WAIT_CS) QVRequestState(APP_STATE_GAME_OVER);
}

// Direction 0 is down: from APP_BAR_TOP_Y the bar takes three frames to sink 3 pixels and three to
// rise again, then the level waits for the first tap.
static void IntroStep(void) {
    g_appBar.lastHitSound = QVGetTime();
    AppMarkBar();
    if (g_appBar.introDirection == 0) {
        g_game.barY += 1;
        AppMarkBar();
        if (g_game.barY >= INTRO_DEEPEST_Y) g_appBar.introDirection = 1;
    } else {
        g_game.barY -= 1;
        AppMarkBar();
        if (g_game.barY <= APP_BAR_TOP_Y) {
            g_game.phase = APP_PHASE_FIRST_TAP;
            g_appBar.introDirection = 0;
        }
    }
    AppBoardChanged();
}

void AppGameStep(void) {
    if (g_game.energy < 0) g_game.energy = 0;
    AppMarkTopLine();
    if (g_game.selected && !AppTapAndDrop()) {
        KGLMarkDirty(int16_t(g_game.stylusX - g_game.handleX),
                     int16_t(g_game.stylusY - g_game.handleY), APP_PIECE_BOX, APP_PIECE_BOX);
        AppSnapPiece(g_game.stylusX, g_game.stylusY);
        // Has to follow the snap, since it leaves a piece alone once snapped is set.
        AppKeyboardPlaceHeldPiece();
    }
    switch (g_game.phase) {
    case APP_PHASE_RUNNING:
        g_game.inputEnabled = 1;
        AppBarStep(1, false);
        AppStepPopup();
        // The energy may have run out on the way down; a dead player clears nothing.
        if (g_game.phase != APP_PHASE_ENERGY_OUT && AppBoardClearBelowBar()) AppClearEarly();
        break;
    case APP_PHASE_COMPLETE:
        g_game.inputEnabled = 0;
        AppStepPopup();
        LevelEndRun();
        break;
    case APP_PHASE_FIRST_TAP:
        g_game.inputEnabled = 1;
        g_appBar.countdownStarted = 0;
        if (!g_appBar.captionMarked) {
            Mark(AppCaptionRect());
            g_appBar.captionMarked = 1;
        }
        // The first tap is answered in the next frame, not in the idle pace's quarter second.
        AppBoardChanged();
        break;
    case APP_PHASE_ENERGY_OUT:
        g_game.inputEnabled = 0;
        AppStepPopup();
        EnergyOutWait();
        break;
    case APP_PHASE_INTRO:
        g_game.inputEnabled = 0;
        IntroStep();
        if (!g_appBar.introDrawn) {
            KGLSetFullRedraw();
            g_appBar.introDrawn = 1;
        }
        break;
    case APP_PHASE_TUTORIAL:
        g_game.inputEnabled = 1;
        AppStepPopup();
        AppTutorialStep();
        break;
    default:
        break;
    }
    AppUpdateCommandButtons();
}
