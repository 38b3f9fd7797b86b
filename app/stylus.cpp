// The stylus handlers of the title screen, the pause screen and the board.
#include "app/stylus.h"
#include "app/commands.h"

#include <cstring>

#include "app/bar.h"
#include "app/board.h"
#include "app/buttons.h"
#include "app/game_record.h"
#include "app/level.h"
#include "app/pieces.h"
#include "app/replay_points.h"
#include "app/screens.h"
#include "app/states.h"
#include "app/tutorial.h"
#include "zel/audio/sound_effects.h"
#include "zel/core/state.h"
#include "zel/graphics/dirty_grid.h"
#include "zel/store/settings.h"

void AppTitleStylus(PlatStylusAction kind, int32_t x, int32_t y) {
    AppButton* b = g_appButtons.title;
    if (kind == PLAT_STYLUS_DOWN) AppPressButton(b, APP_TITLE_BUTTONS, x, y);
    if (kind != PLAT_STYLUS_UP) return;
    int button = AppReleaseButton(b, APP_TITLE_BUTTONS, x, y);
    if (button < 0) return;
    if (button == APP_TITLE_HELP) {
        g_appPrefs.difficulty = 0;
        g_appPrefs.tutorialRequested = 1;
        AppNewGame(true);
        return;
    }
    g_appPrefs.difficulty = uint32_t(button); // Easy 0, Medium 1, Hard 2
    AppNewGame(false);
}

// Sound on the pause screen switches effects and music together.
static void ToggleSound(void) {
    // The sound is the program's, not the game's: a replay played again leaves it.
    if (AppReplayPlaying()) return;
    bool off = QVGetSoundEffectMode() == QV_EFFECTS_OFF;
    QVSetSoundEffectMode(off ? QV_EFFECTS_ON : QV_EFFECTS_OFF);
    g_qvSettings.musicMuted = uint8_t(off ? 0 : 1);
}

void AppPauseStylus(PlatStylusAction kind, int32_t x, int32_t y) {
    AppButton* b = g_appButtons.pause;
    if (kind == PLAT_STYLUS_DOWN) AppPressButton(b, APP_PAUSE_BUTTONS, x, y);
    if (kind == PLAT_STYLUS_UP) {
        switch (AppReleaseButton(b, APP_PAUSE_BUTTONS, x, y)) {
        case APP_PAUSE_RESUME:
            KGLSetFullRedraw();
            AppTogglePause();
            break;
        case APP_PAUSE_ABANDON:
            if (AppConfirmAbandon()) QVRequestState(APP_STATE_HIGHSCORES);
            break;
        case APP_PAUSE_SOUND:
            ToggleSound();
            break;
        default:
            break;
        }
    }
    AppUpdateCommandButtons();
}

// Sets the lifted piece down; a scoring drop during the tutorial moves the tutorial on.
static void Drop(int32_t x, int32_t y) {
    if (AppDropPiece(x, y) && g_game.phase == APP_PHASE_TUTORIAL) AppAdvanceTutorial();
}

static void DropIfLifted(int32_t x, int32_t y) {
    if (!g_game.selected) return;
    Drop(x, y);
    g_game.selected = 0;
}

static void BoardPress(int32_t x, int32_t y) {
    if (!AppInsideBoard(x, y)) return;
    if (g_game.phase == APP_PHASE_FIRST_TAP) {
        // The first tap starts the level's countdown, takes the caption away and goes on to
        // lift the piece under it.
        g_appBar.countdownStarted = 0;
        g_game.phase = APP_PHASE_RUNNING;
        AppClearCaption();
    }
    if (g_game.phase == APP_PHASE_TUTORIAL) {
        if (AppDoTutorialTap(x, y)) AppNewGame(false);
        return;
    }
    if (AppTapAndDrop() && g_game.selected) {
        Drop(x, y);
        g_game.selected = 0;
        return;
    }
    if (!g_game.selected && AppSelectPiece(x, y)) g_game.selected = 1;
}

static void BoardRelease(int32_t x, int32_t y) {
    if (AppInsideBoard(x, y)) {
        if (AppTapAndDrop()) return;
    } else {
        KGLSetFullRedraw();
    }
    DropIfLifted(x, y);
}

static void BoardMove(int32_t x, int32_t y) {
    if (AppTapAndDrop()) return;
    g_game.stylusX = x;
    g_game.stylusY = y;
    if (APP_BOARD_TOP <= y && y <= APP_BOARD_BOTTOM) return;
    // Leaving the board upward or downward sets the piece down; sideways does not.
    KGLSetFullRedraw();
    DropIfLifted(x, y);
}

void AppBoardStylus(PlatStylusAction kind, int32_t x, int32_t y) {
    if (!g_game.inputEnabled) return;
    switch (kind) {
    case PLAT_STYLUS_DOWN:
        BoardPress(x, y);
        break;
    case PLAT_STYLUS_UP:
        BoardRelease(x, y);
        break;
    case PLAT_STYLUS_MOVE:
        BoardMove(x, y);
        break;
    default:
        break;
    }
}
