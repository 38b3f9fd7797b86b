// The application state store, the frame timer and screen suspension.
#include "zel/core/state.h"

#include "platform/plat_window.h"
#include "zel/core/app_hooks.h"
#include "zel/core/qv_app.h"
#include "zel/core/services.h"

// Keeps the current and requested state in one block and paces frames by the clock. A request
// waits there until QVTakeRequestedState makes it current, while quitting leaves the block alone
// and raises a flag in the application globals. The platform timer ticks at a fixed rate;
// QVRunTimer decides at each tick whether a frame is due.
QVTimerBlock g_qvTimerBlock;

enum { FRAME_TIMER_ID = 1, FRAME_TIMER_MS = 10 };

void QVResetTimerBlock(void) {
    g_qvTimerBlock.frameHint = 10;
    g_qvTimerBlock.frameInterval = -1;
    g_qvTimerBlock.currentState = QV_STATE_STARTUP;
    g_qvTimerBlock.requestedState = QV_STATE_STARTUP;
}

void QVRequestState(int32_t state) {
    if (state == QV_STATE_QUIT)
        g_qvAppGlobals.quitRequested = 1;
    else
        g_qvTimerBlock.requestedState = state;
}

void QVSetCurrentState(int32_t state) {
    if (state == QV_STATE_QUIT)
        g_qvAppGlobals.quitRequested = 1;
    else
        g_qvTimerBlock.currentState = state;
}

int32_t QVGetCurrentState(void) {
    return g_qvTimerBlock.currentState;
}

int32_t QVTakeRequestedState(void) {
    if (g_qvTimerBlock.requestedState == g_qvTimerBlock.currentState) return 0;
    g_qvTimerBlock.currentState = g_qvTimerBlock.requestedState;
    return g_qvTimerBlock.currentState;
}

void QVSetFrameInterval(int16_t interval) {
    g_qvTimerBlock.frameInterval = interval;
    PlatSetTimer(g_qvAppGlobals.mainWindow, FRAME_TIMER_ID, FRAME_TIMER_MS);
}

// The -1 also makes QVRunTimer ignore a tick that still arrives after the timer is killed.
void QVStopFrameTimer(void) {
    g_qvTimerBlock.frameInterval = -1;
    PlatKillTimer(g_qvAppGlobals.mainWindow, FRAME_TIMER_ID);
}

void QVSetFrameHint(int16_t hint) {
    g_qvTimerBlock.frameHint = hint;
}

int16_t QVRunTimer(void) {
    if (g_qvTimerBlock.frameInterval <= 0) return 0;
    uint32_t now = QVGetTime();
    // With interval 5 and a last frame at 1000, ticks before 1005 do nothing.
    if (now < g_qvAppGlobals.lastFrameTime + uint32_t(g_qvTimerBlock.frameInterval)) return 0;
    int16_t status = g_qvAppHooks.onTimer ? g_qvAppHooks.onTimer() : 0;
    if (status < 0) return status;
    // A failed frame returns before this, so it is due again at the next tick. Storing now, not
    // the due time, means missed frames are not made up.
    g_qvAppGlobals.lastFrameTime = now;
    return status;
}

void QVSuspendScreen(bool suspend) {
    g_qvAppGlobals.screenSuspended = suspend ? 1 : 0;
    QVDebugLog(1, "QVSuspendScreen: screen now %s", suspend ? "suspended" : "not suspended");
}

bool QVIsScreenSuspended(void) {
    return g_qvAppGlobals.screenSuspended != 0;
}
