// The program entry: the instance, the main window, the message loop.
#include <cstring>

#include "platform/plat_resources.h"
#include "platform/plat_time.h"
#include "platform/plat_window.h"
#include "zel/shell/app_hooks.h"
#include "zel/shell/qv_app.h"
#include "zel/shell/qv_status.h"
#include "zel/shell/state.h"

QVAppConfig g_qvAppConfig;
QVAppGlobals g_qvAppGlobals;

intptr_t QVWindowProc(PlatWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam);

PlatInstance QVGetInstance(void) {
    return g_qvAppGlobals.instance;
}
PlatWindow QVGetMainWindow(void) {
    return g_qvAppGlobals.mainWindow;
}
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

static int16_t InitInstance(PlatInstance instance, int) {
    QVAppGlobals& g = g_qvAppGlobals;
    const QVAppConfig& c = g_qvAppConfig;
    g.instance = instance;
    PlatLoadString(c.classNameStringId, g.className, 128);
    PlatLoadString(c.windowTitleStringId, g.windowTitle, 128);
    PlatLoadString(c.userKeyStringId, g.userKeyPath, 256);
    PlatLoadString(c.machineKeyStringId, g.machineKeyPath, 256);

    if (PlatWindow other = PlatFindWindow(g.className, g.windowTitle)) {
        PlatSetForegroundWindow(other);
        return QV_ERR_ALREADY_RUNNING;
    }
    PlatRegisterClass(g.className, QVWindowProc, c.classIconId, 0xFFFFFF);
    // Created hidden: it is shown only once everything has started.
    g.mainWindow = PlatCreateWindow(g.className, g.windowTitle, 0, PLAT_USE_DEFAULT,
                                    PLAT_USE_DEFAULT, PLAT_USE_DEFAULT, PLAT_USE_DEFAULT, 0);
    if (!g.mainWindow) return QV_ERR_FAILED;
    if (g.menuBar) {
        PlatRect r;
        PlatGetWindowRect(g.mainWindow, &r);
        r.h -= 26;
        PlatMoveWindow(g.mainWindow, &r);
    }
    int16_t status = QVStartApplication();
    if (status < 0) return status;
    PlatShowWindow(g.mainWindow, true);
    PlatSetActiveWindow(g.mainWindow);
    PlatUpdateWindow(g.mainWindow);
    if (g.menuBar) PlatShowWindow(g.menuBar, true);
    return 0;
}

int QVProgramEntry(PlatInstance instance, int showCommand) {
    std::memset(&g_qvAppGlobals, 0, sizeof g_qvAppGlobals);
    std::memset(&g_qvAppConfig, 0, sizeof g_qvAppConfig);
    AppInitConfig();
    int16_t status = InitInstance(instance, showCommand);
    if (status < 0) {
        QVReportStartError(status);
        QVStopApplication();
        return 0;
    }
    PlatAccel accel = PlatLoadAccelerators(g_qvAppConfig.acceleratorTableId);
    PlatMsg msg;
    while (PlatGetMessage(&msg)) {
        if (!PlatTranslateAccelerator(msg.window, accel, &msg)) PlatDispatchMessage(&msg);
        bool quit = g_qvTimerBlock.requestedState == QV_STATE_QUIT || g_qvAppGlobals.quitRequested;
        if (quit && g_qvAppGlobals.mainWindow) {
            PlatDestroyWindow(g_qvAppGlobals.mainWindow);
            g_qvAppGlobals.mainWindow = 0;
        }
    }
    return int(msg.wparam);
}
