// The application's records: the game's configuration and hooks, and the framework's globals.
#include "zel/core/qv_app.h"

#include "platform/plat_time.h"
#include "zel/core/app_hooks.h"

// Holds the application's shared records and a 10 ms clock that can be frozen; each latch returns
// the one before it, so nested latches unwind when restored in reverse order.
QVAppConfig g_qvAppConfig;
QVAppGlobals g_qvAppGlobals;
QVAppHooks g_qvAppHooks;

PlatWindow QVGetMainWindow(void) {
    return g_qvAppGlobals.mainWindow;
}

// Unlatched, a tick count of 12345 ms reads as 1234.
uint32_t QVGetTime(void) {
    if (g_qvAppGlobals.timeLatched) return g_qvAppGlobals.latchedTime;
    return PlatGetTickCount() / 10;
}

QVTimeLatch QVLatchTimeAt(uint32_t time) {
    QVAppGlobals& g = g_qvAppGlobals;
    QVTimeLatch previous{g.timeLatched, g.latchedTime};
    g.timeLatched = 1;
    g.latchedTime = time;
    return previous;
}

QVTimeLatch QVLatchTime(void) {
    return QVLatchTimeAt(PlatGetTickCount() / 10);
}

void QVRestoreTime(QVTimeLatch previous) {
    g_qvAppGlobals.timeLatched = previous.latched;
    g_qvAppGlobals.latchedTime = previous.time;
}
