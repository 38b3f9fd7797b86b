// The application's records: the game's configuration and hooks, and the framework's globals.
#include "zel/core/qv_app.h"

#include "platform/plat_time.h"
#include "zel/core/app_hooks.h"

QVAppConfig g_qvAppConfig;
QVAppGlobals g_qvAppGlobals;
QVAppHooks g_qvAppHooks;

PlatWindow QVGetMainWindow(void) {
    return g_qvAppGlobals.mainWindow;
}

uint32_t QVGetTime(void) {
    return PlatGetTickCount() / 10;
}
