// The application states' operations: the planes and music of each state, the frame pace,
// pausing and abandoning, the menu bar's toggle images, and offering a high score.
#include "app/states.h"

#include <cstring>

#include "app/buttons.h"
#include "app/game_record.h"
#include "app/gems.h"
#include "app/layout.h"
#include "app/music.h"
#include "app/replay_points.h"
#include "resources/pavonix_ids.h"
#include "zel/audio/sound_effects.h"
#include "zel/core/messages.h"
#include "zel/core/qv_app.h"
#include "zel/core/services.h"
#include "zel/core/state.h"
#include "zel/graphics/blob_sets.h"
#include "zel/graphics/dirty_grid.h"
#include "zel/graphics/planes.h"
#include "zel/store/kgl_highscore.h"
#include "zel/store/settings.h"

AppStateTiming g_appStateTiming;
AppGameFrame g_appGameFrame;

enum {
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

static uint32_t NowSeconds(void) {
    return QVGetTime() / 100;
}

bool AppIsInGame(int32_t state) {
    return state == APP_STATE_PLAYING || state == APP_STATE_PAUSED;
}

int16_t AppLoadStatePlanes(int32_t state) {
    switch (state) {
    case APP_STATE_TITLE:
    case APP_STATE_STARTUP:
        // At most one of the two large images is held at a time, and the board drawn over
        // the game frame goes with it.
        if (QVGetPlane(APP_GAME_PLANE, 0)) QVDeletePlane(APP_GAME_PLANE);
        if (QVGetPlane(APP_BOARD_PLANE, 0)) QVDeletePlane(APP_BOARD_PLANE);
        return QVLoadPlane(APP_TITLE_PLANE);
    case APP_STATE_HIGHSCORES:
    case APP_STATE_ENTER_HIGHSCORE:
    case APP_STATE_PLAYING:
    case APP_STATE_PAUSED:
        if (QVGetPlane(APP_TITLE_PLANE, 0)) QVDeletePlane(APP_TITLE_PLANE);
        return AppLoadGameFrame();
    default:
        return 0;
    }
}

int16_t AppLoadGameFrame(void) {
    int16_t picture = AppCurrentGems()->framePicture;
    Plane* plane = QVGetPlane(APP_GAME_PLANE, 1);
    if (plane && plane->active) {
        if (g_appGameFrame.picture == picture) return 0;
        QVDeletePlane(APP_GAME_PLANE);
    }
    g_appGameFrame.picture = 0;
    // The standard frame is plane 3's own picture; the other is named.
    int16_t status = picture == APP_PLANE_FRAME || !plane ? QVLoadPlane(APP_GAME_PLANE)
                                                          : QVLoadPlaneFromPln(plane, picture);
    if (status < 0 && picture != APP_PLANE_FRAME) {
        // Without its own frame the colour-blind mode keeps the standard one.
        QVDebugLog(4, "AppLoadGameFrame: picture %hd failed [%hd]", picture, status);
        picture = APP_PLANE_FRAME;
        status = QVLoadPlane(APP_GAME_PLANE);
    }
    if (status >= 0) g_appGameFrame.picture = picture;
    return status;
}

void AppUpdateGameFrame(void) {
    if (QVGetPlane(APP_GAME_PLANE, 0)) AppLoadGameFrame();
}

void AppPlayMusicFrom(int16_t position) {
    if (g_appPrefs.musicOrder == position) return;
    g_appPrefs.musicOrder = position;
    AppRestartMusic(position);
}

// Easy plays the first theme for play; Medium and Hard the faster second one.
static int16_t PlayingOrder(void) {
    return g_appPrefs.difficulty == 0 ? APP_MUSIC_PLAYING_ORDER : APP_MUSIC_PLAYING_HARDER_ORDER;
}

void AppSelectMusicForState(int32_t state) {
    AppPlayMusicFrom(AppIsInGame(state) ? PlayingOrder() : int16_t(APP_MUSIC_OTHER_ORDER));
}

void AppUpdateFramePace(void) {
    int32_t state = QVGetCurrentState();
    if (state == APP_STATE_PLAYING) {
        g_appStateTiming.idleFrames++;
        bool idle = g_appStateTiming.idleFrames >= IDLE_AFTER_FRAMES;
        QVSetFrameInterval(idle ? IDLE_INTERVAL : FAST_INTERVAL);
        QVSetFrameHint(idle ? IDLE_INTERVAL : 1);
    } else if (state == APP_STATE_GAME_OVER) {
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

void AppMarkStateEntry(void) {
    g_appStateTiming.stateEntrySeconds = NowSeconds();
}

void AppBoardChanged(void) {
    g_appStateTiming.idleFrames = 0;
    AppUpdateFramePace();
}

void AppAdvanceAfterSeconds(int32_t next, uint32_t seconds) {
    if (g_appStateTiming.stateEntrySeconds + seconds <= NowSeconds()) QVRequestState(next);
}

void AppOfferHighscore(void) {
    uint32_t d = g_appPrefs.difficulty;
    int16_t table = int16_t(d == 1 || d == 2 ? d : 0);
    // The table before and after the offer tells whether the score went in.
    const HighscoreTable* t = KGLGetHighscoreTable(table);
    enum { MOST_BYTES = 64 + 32 * 16 };
    uint8_t before[MOST_BYTES];
    uint16_t size = t ? QVHighscoreImageSize(t) : 0;
    if (size > sizeof before) size = 0;
    if (size) memcpy(before, t, size);
    KGLDoEnterHighscore(table, g_game.score, table);
    g_appStateTiming.markedRow = 0;
    if (size && memcmp(before, t, size) != 0 && t->lastPosition >= 0 &&
        t->lastPosition < t->entryCount) {
        g_appStateTiming.markedRow = int8_t(t->lastPosition + 1);
        g_appStateTiming.markedTable = int8_t(table);
    }
    // The frame goes on at the time the name was given.
    QVLatchTime();
}

void AppTogglePause(void) {
    int32_t state = QVGetCurrentState();
    if (state == APP_STATE_PLAYING) {
        QVRequestState(APP_STATE_PAUSED);
        KGLSetFullRedraw();
        AppSetPauseButtonRects();
    } else if (state == APP_STATE_PAUSED) {
        QVRequestState(APP_STATE_PLAYING);
        KGLSetFullRedraw();
        // The time spent paused does not move the bar.
        g_game.lastBarStep = QVGetTime();
        AppPlayMusicFrom(PlayingOrder());
    }
}

int AppConfirmAbandon(void) {
    if (AppReplayAsk(APP_MSG_ABANDON) != 0) return 0;
    g_game.score = 0;
    AppReplayAbandoned();
    return 1;
}
