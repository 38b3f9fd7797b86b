// What each input does to the game: the stylus and keys in each state, what a timer frame
// does in each state, the entry actions of a new state, and what happens when the window
// loses or regains the activation.
#include "app/play.h"

#include "app/autoplay.h"
#include "app/autosave.h"
#include "app/bar.h"
#include "app/buttons.h"
#include "app/commands.h"
#include "app/daily.h"
#include "app/drop_preview.h"
#include "app/game_step.h"
#include "app/keyboard.h"
#include "app/layout.h"
#include "app/level.h"
#include "app/replay.h"
#include "app/replay_points.h"
#include "app/saved_state.h"
#include "app/screens.h"
#include "app/states.h"
#include "app/stylus.h"
#include "zel/core/app_hooks.h"
#include "zel/core/services.h"
#include "zel/core/state.h"
#include "zel/graphics/dirty_grid.h"
#include "zel/graphics/planes.h"
#include "zel/store/save_report.h"

AppFrameWatcher g_appFrameWatcher;

enum { SCREEN_TIMEOUT_SECONDS = 10 };

void AppGameChar(uint16_t c) {
    AppKeyboardChar(c);
    if (!AppIsInGame(QVGetCurrentState())) return;
    if (c != 'a' && c != 'e') return;
    AppGameHold hold = AppHoldGame();
    if (AppConfirmAbandon()) QVRequestState(APP_STATE_GAME_OVER);
    AppReleaseGame(&hold);
}

void AppGameStylus(PlatStylusAction kind, int16_t x, int16_t y) {
    switch (QVGetCurrentState()) {
    case APP_STATE_TITLE:
        AppTitleStylus(kind, x, y);
        break;
    case APP_STATE_HIGHSCORES:
        if (kind == PLAT_STYLUS_DOWN) QVRequestState(APP_STATE_TITLE);
        break;
    case APP_STATE_PLAYING:
        AppBoardStylus(kind, x, y);
        break;
    case APP_STATE_PAUSED:
        AppPauseStylus(kind, x, y);
        break;
    case APP_STATE_GAME_OVER:
        if (kind == PLAT_STYLUS_DOWN) QVRequestState(APP_STATE_ENTER_HIGHSCORE);
        break;
    default:
        break; // the start-up state behaves as the title but takes no stylus
    }
}

void AppGameActivate(bool active) {
    if (active) {
        AppResetBarTimeBase();
        return;
    }
    int32_t state = QVGetCurrentState();
    KGLSetFullRedraw();
    if (AppIsInGame(state)) {
        QVRequestState(APP_STATE_PAUSED);
        QVSetCurrentState(APP_STATE_PAUSED);
        // The pause screen shows at once, while the program is in the background, and its
        // buttons answer as soon as the player comes back.
        AppSetPauseButtonRects();
        AppUpdateCommandButtons();
        if (QVGetPlane(APP_GAME_PLANE, 0)) AppDrawGameScreen(); // none before the first frame
    }
    AppSaveStateAndReport(QV_STORE_SNAPSHOT);
}

void AppGameMessage(uint32_t message, uintptr_t wparam, intptr_t lparam) {
    if (message == PLAT_MSG_MENU_OPENING) {
        AppGameMenuOpening();
    } else if (message == PLAT_MSG_HELP) {
        AppGameHelp();
    } else if (message == PLAT_MSG_TIMER) {
        AppAutoplayTimer();
    } else if (message == PLAT_MSG_KEYDOWN) {
        AppKeyboardKey(uint32_t(wparam), uint32_t(lparam));
    } else if (message == PLAT_MSG_STYLUS_DOWN || message == PLAT_MSG_STYLUS_UP ||
               (message == PLAT_MSG_STYLUS_MOVE && (wparam & PLAT_MK_LBUTTON))) {
        AppKeyboardSawStylus(wparam);
    } else if (message == PLAT_MSG_STYLUS_MOVE) {
        // The button is up: a mouse hovers, which the stylus of the handheld could not.
        AppDropPreviewHover(PLAT_POINT_X(lparam), PLAT_POINT_Y(lparam));
    }
}

void AppDrawCurrentScreen(void) {
    QVDebugLog(1, "loaded prefs");
    int32_t state = QVGetCurrentState();
    if (state == APP_STATE_PLAYING || state == APP_STATE_PAUSED || state == APP_STATE_GAME_OVER) {
        KGLSetFullRedraw();
        AppDrawGameScreen();
    } else if (state == APP_STATE_TITLE || state == APP_STATE_STARTUP) {
        AppDrawTitleScreen();
    } else if (state == APP_STATE_HIGHSCORES) {
        AppDrawHighscoreTable();
    }
}

// The entry actions of a newly adopted state; a negative status when its background cannot
// be loaded (the state stays current, its music already chosen).
static int16_t EnterState(int32_t state) {
    int16_t status = AppLoadStatePlanes(state);
    AppSelectMusicForState(state);
    if (status < 0) return status;
    AppMarkStateEntry();
    // A new entry stays marked until the high score screen it is shown on is left.
    if (state != APP_STATE_ENTER_HIGHSCORE && state != APP_STATE_HIGHSCORES)
        g_appStateTiming.markedRow = 0;
    if (state == APP_STATE_ENTER_HIGHSCORE) {
        // A daily challenge's result goes to a table of its own. A replay played again offers
        // nothing: its game's score was offered when it was played.
        if (!AppReplayPlaying() && !AppDailyOfferResult()) AppOfferScore();
    } else if (state == APP_STATE_PAUSED) {
        AppUpdateCommandButtons();
        AppDrawGameScreen();
    }
    AppDrawCurrentScreen();
    AppSaveStateAndReport(QV_STORE_SNAPSHOT);
    AppUpdateCommandButtons();
    return 0;
}

int16_t AppRunFrame(void) {
    int32_t newState = QVTakeRequestedState();
    int32_t state = QVGetCurrentState();
    QVDebugLog(1, "AppOnTimer: newState=%hd, currentState=%hd", int16_t(newState), int16_t(state));
    if (newState != 0) {
        int16_t status = EnterState(newState);
        if (status < 0) return status;
    }
    AppUpdateFramePace();
    switch (state) {
    case APP_STATE_TITLE:
    case APP_STATE_STARTUP:
        AppDrawTitleScreen();
        AppAdvanceAfterSeconds(APP_STATE_HIGHSCORES, SCREEN_TIMEOUT_SECONDS);
        break;
    case APP_STATE_HIGHSCORES:
        AppDrawHighscoreTable();
        AppAdvanceAfterSeconds(APP_STATE_TITLE, SCREEN_TIMEOUT_SECONDS);
        break;
    case APP_STATE_ENTER_HIGHSCORE:
        QVRequestState(APP_STATE_HIGHSCORES);
        break;
    case APP_STATE_PLAYING:
        AppGameStep();
        AppDrawGameScreen();
        AppStoreGameInPlay();
        break;
    case APP_STATE_PAUSED:
        AppUpdateCommandButtons();
        AppDrawGameScreen();
        break;
    case APP_STATE_GAME_OVER:
        AppDrawGameScreen();
        AppAdvanceAfterSeconds(APP_STATE_ENTER_HIGHSCORE, SCREEN_TIMEOUT_SECONDS);
        break;
    default:
        break;
    }
    AppAutoplayFrame();
    AppKeyboardFrame();
    if (g_appFrameWatcher) g_appFrameWatcher(newState);
    return 1;
}
