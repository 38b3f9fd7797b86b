// The application states: what each frame does, the entry actions of a new state, the frame
// pace, pausing and abandoning, and where keys and the stylus go.
#include "app/states.h"

#include <cstring>

#include "app/bar.h"
#include "app/commands.h"
#include "app/game_record.h"
#include "app/level.h"
#include "app/music.h"
#include "app/saved_state.h"
#include "app/screens.h"
#include "app/stylus.h"
#include "resources/pavonix_ids.h"
#include "zel/audio/sound_effects.h"
#include "zel/graphics/dirty_grid.h"
#include "zel/graphics/planes.h"
#include "zel/shell/app_hooks.h"
#include "zel/shell/messages.h"
#include "zel/shell/qv_app.h"
#include "zel/shell/services.h"
#include "zel/shell/state.h"
#include "zel/store/kgl_highscore.h"
#include "zel/store/settings.h"

AppStateTiming g_appStateTiming;
AppCommandButtons g_appCommandButtons;
AppFrameWatcher g_appFrameWatcher;

enum {
    SCREEN_TIMEOUT_SECONDS = 10,
    MUSIC_PLAYING_ORDER = 22,
    MUSIC_OTHER_ORDER = 0,
    FAST_INTERVAL = 2, // 50 frames a second while the board changes
    IDLE_INTERVAL = 25,
    IDLE_AFTER_FRAMES = 25,
    SLOW_INTERVAL = 20, // title and high score screens
    GAME_OVER_HINT = 5,
    DEFAULT_GAME_OVER_INTERVAL = 6, // the default pace, 1
};

void AppResetStateTiming(void) {
    memset(&g_appStateTiming, 0, sizeof g_appStateTiming);
}

static uint32_t _NowSeconds(void) {
    return QVGetTime() / 100;
}

bool AppIsInGame(int32_t state) {
    return state == StatePlaying || state == StatePaused;
}

int16_t AppOnFirstRun(void) {
    g_appLevel.startTutorialNext = 1;
    return 0;
}

int16_t AppLoadStatePlanes(int32_t state) {
    switch (state) {
    case StateTitle:
    case StateStartup:
        // At most one of the two large images is held at a time.
        if (QVGetPlane(APP_GAME_PLANE, 0)) QVDeletePlane(APP_GAME_PLANE);
        return QVLoadPlane(APP_TITLE_PLANE);
    case StateHighscores:
    case StateEnterHighscore:
    case StatePlaying:
    case StatePaused:
        if (QVGetPlane(APP_TITLE_PLANE, 0)) QVDeletePlane(APP_TITLE_PLANE);
        return QVLoadPlane(APP_GAME_PLANE);
    default:
        return 0;
    }
}

void AppPlayMusicFrom(int16_t position) {
    if (g_appPrefs.musicOrder == position) return;
    g_appPrefs.musicOrder = position;
    AppRestartMusic(position);
}

void AppSelectMusicForState(int32_t state) {
    AppPlayMusicFrom(AppIsInGame(state) ? MUSIC_PLAYING_ORDER : MUSIC_OTHER_ORDER);
}

void AppUpdateFramePace(void) {
    int32_t state = QVGetCurrentState();
    if (state == StatePlaying) {
        g_appStateTiming.idleFrames++;
        bool idle = g_appStateTiming.idleFrames >= IDLE_AFTER_FRAMES;
        QVSetFrameInterval(idle ? IDLE_INTERVAL : FAST_INTERVAL);
        QVSetFrameHint(idle ? IDLE_INTERVAL : 1);
    } else if (state == StateGameOver) {
        int64_t interval = (4 - int64_t(g_appPrefs.gameOverPace)) * 2;
        // A stored pace that would stop the frames would leave the game-over screen for good:
        // such a pace counts as the default one.
        if (interval < 1 || interval > INT16_MAX) interval = DEFAULT_GAME_OVER_INTERVAL;
        QVSetFrameInterval(int16_t(interval));
        QVSetFrameHint(GAME_OVER_HINT);
    } else {
        QVSetFrameInterval(SLOW_INTERVAL);
        QVSetFrameHint(SLOW_INTERVAL);
    }
}

void AppKeepFramePaceFast(void) {
    g_appStateTiming.idleFrames = 0;
    AppUpdateFramePace();
}

void AppAdvanceAfterSeconds(int32_t next, uint32_t seconds) {
    if (g_appStateTiming.stateEntrySeconds + seconds <= _NowSeconds()) QVRequestState(next);
}

void AppOfferHighscore(void) {
    uint32_t d = g_appPrefs.difficulty;
    int16_t table = int16_t(d == 1 || d == 2 ? d : 0);
    KGLDoEnterHighscore(table, g_game.score, table);
}

void AppUpdateCommandButtons(void) {
    AppCommandButtons& b = g_appCommandButtons;
    b.pauseImage = QVGetCurrentState() == StatePaused ? APP_BAR_IMAGE_PAUSED : APP_BAR_IMAGE_PAUSE;
    b.effectsImage = QVGetSoundEffectMode() == QV_EFFECTS_OFF ? APP_BAR_IMAGE_EFFECTS_OFF
                                                              : APP_BAR_IMAGE_EFFECTS;
    b.musicImage = g_qvSettings.musicMuted ? APP_BAR_IMAGE_MUSIC_OFF : APP_BAR_IMAGE_MUSIC;
    AppShowCommandButtonImages(b.pauseImage, b.effectsImage, b.musicImage);
}

void AppTogglePause(void) {
    int32_t state = QVGetCurrentState();
    if (state == StatePlaying) {
        QVRequestState(StatePaused);
        KGLSetFullRedraw();
        AppSetPauseButtonRects();
    } else if (state == StatePaused) {
        QVRequestState(StatePlaying);
        KGLSetFullRedraw();
        // The time spent paused does not move the bar.
        g_game.lastBarStep = QVGetTime();
        AppPlayMusicFrom(MUSIC_PLAYING_ORDER);
    }
}

int AppConfirmAbandon(void) {
    if (QVShowMessage(APP_MSG_ABANDON) != 0) return 0;
    g_game.score = 0;
    return 1;
}

void AppOnChar(uint16_t c) {
    if (!AppIsInGame(QVGetCurrentState())) return;
    if ((c == 'a' || c == 'e') && AppConfirmAbandon()) QVRequestState(StateGameOver);
}

void AppOnStylus(PlatStylusAction kind, int16_t x, int16_t y) {
    switch (QVGetCurrentState()) {
    case StateTitle:
        AppTitleStylus(kind, x, y);
        break;
    case StateHighscores:
        if (kind == PLAT_STYLUS_DOWN) QVRequestState(StateTitle);
        break;
    case StatePlaying:
        AppBoardStylus(kind, x, y);
        break;
    case StatePaused:
        AppPauseStylus(kind, x, y);
        break;
    case StateGameOver:
        if (kind == PLAT_STYLUS_DOWN) QVRequestState(StateEnterHighscore);
        break;
    default:
        break; // the start-up state behaves as the title but takes no stylus
    }
}

void AppOnActivate(bool active) {
    if (active) {
        AppResetBarTimeBase();
        return;
    }
    int32_t state = QVGetCurrentState();
    KGLSetFullRedraw();
    if (AppIsInGame(state)) {
        QVRequestState(StatePaused);
        QVSetCurrentState(StatePaused);
    }
    AppSaveState();
}

void AppDrawCurrentScreen(void) {
    QVDebugLog(1, "loaded prefs");
    int32_t state = QVGetCurrentState();
    if (state == StatePlaying || state == StatePaused || state == StateGameOver) {
        KGLSetFullRedraw();
        AppDrawGameScreen();
    } else if (state == StateTitle || state == StateStartup) {
        AppDrawTitleScreen();
    } else if (state == StateHighscores) {
        AppDraw_HighscoreTable();
    }
}

// The entry actions of a newly adopted state; a negative status when its background cannot
// be loaded (the state stays current, its music already chosen).
static int16_t _EnterState(int32_t state) {
    int16_t status = AppLoadStatePlanes(state);
    AppSelectMusicForState(state);
    if (status < 0) return status;
    g_appStateTiming.stateEntrySeconds = _NowSeconds();
    if (state == StateEnterHighscore) {
        AppOfferHighscore();
    } else if (state == StatePaused) {
        AppUpdateCommandButtons();
        AppDrawGameScreen();
    }
    AppDrawCurrentScreen();
    AppSaveState();
    AppUpdateCommandButtons();
    return 0;
}

int16_t AppOnTimer(void) {
    int32_t newState = QVTakeRequestedState();
    int32_t state = QVGetCurrentState();
    QVDebugLog(1, "AppOnTimer: newState=%hd, currentState=%hd", int16_t(newState), int16_t(state));
    if (newState != 0) {
        int16_t status = _EnterState(newState);
        if (status < 0) return status;
    }
    AppUpdateFramePace();
    switch (state) {
    case StateTitle:
    case StateStartup:
        AppDrawTitleScreen();
        AppAdvanceAfterSeconds(StateHighscores, SCREEN_TIMEOUT_SECONDS);
        break;
    case StateHighscores:
        AppDraw_HighscoreTable();
        AppAdvanceAfterSeconds(StateTitle, SCREEN_TIMEOUT_SECONDS);
        break;
    case StateEnterHighscore:
        QVRequestState(StateHighscores);
        break;
    case StatePlaying:
        AppGameStep();
        AppDrawGameScreen();
        break;
    case StatePaused:
        AppUpdateCommandButtons();
        AppDrawGameScreen();
        break;
    case StateGameOver:
        AppDrawGameScreen();
        AppAdvanceAfterSeconds(StateEnterHighscore, SCREEN_TIMEOUT_SECONDS);
        break;
    default:
        break;
    }
    if (g_appFrameWatcher) g_appFrameWatcher(newState);
    return 1;
}
