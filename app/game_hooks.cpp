// The game's hooks that the framework calls. Each does what the game has so far.
#include "app/extra_tables.h"
#include "app/game_record.h"
#include "app/saved_state.h"
#include "platform/plat_window.h"
#include "zel/shell/app_hooks.h"
#include "zel/shell/qv_app.h"
#include "zel/shell/state.h"
#include "zel/store/kgl_highscore.h"

int16_t AppOnFirstRun(void) { return 0; }

int16_t AppStartApplication(void) {
    KGLStartHighscore(3, 5, 900);
    AppLoadSavedState();
    AppStartExtraTables();
    // A game in progress comes back paused; anything else starts at the title screen.
    int32_t state = QVGetCurrentState();
    if (state == 16 || state == 32) {
        QVRequestState(32);
    } else {
        QVSetCurrentState(QV_STATE_STARTUP);
        QVRequestState(1);
    }
    return 0;
}

void AppStopApplication(void) {
    // Only the orderly exit stores a saved game without the running mark.
    g_game.programRunning = 0;
    KGLStopHighscore();
    AppSaveState();
}

void AppOnActivate(bool) {}

int16_t AppOnTimer(void) { return 0; }

void AppDrawCurrentScreen(void) {}

void AppOnStylus(int, int16_t, int16_t) {}

void AppOnChar(uint16_t) {}
