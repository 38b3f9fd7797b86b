// The game's hooks that the framework calls. Each does what the game has so far.
#include "platform/plat_process.h"
#include "platform/plat_window.h"
#include "zel/shell/app_hooks.h"
#include "zel/shell/qv_app.h"
#include "zel/shell/state.h"

void AppSetupMenuBar(PlatWindow) {}

int16_t AppOnFirstRun(void) { return 0; }

int16_t AppStartApplication(void) {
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

void AppStopApplication(void) {}

void AppOnMessage(PlatWindow, uint32_t message, uintptr_t, intptr_t) {
    if (message == PLAT_MSG_HELP) PlatStartProcess(u"peghelp.exe", u"file:pavonix.htm");
}

bool AppOnCommand(uint16_t) { return false; }

void AppOnActivate(bool) {}

int16_t AppOnTimer(void) { return 0; }

void AppDrawCurrentScreen(void) {}

void AppOnStylus(int, int16_t, int16_t) {}

void AppOnChar(uint16_t) {}
