// The program entry: the instance, the main window, the message loop.
#include "zel/shell/entry.h"

#include <cstring>

#include "platform/plat_resources.h"
#include "platform/plat_window.h"
#include "zel/core/app_hooks.h"
#include "zel/core/qv_app.h"
#include "zel/core/qv_status.h"
#include "zel/core/state.h"

// Starts the program, runs its message loop and returns the exit code. QVProgramEntry clears the
// global records and lets the game's initConfig hook fill the configuration before InitInstance
// reads its string ids from it. InitInstance looks for a running copy before creating its own
// window, which the search would otherwise find, and shows that window only after
// QVStartApplication succeeds. A negative status at any point skips the loop.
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
        // Leaves 26 rows for the menu bar: a window 294 high becomes 268.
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

int QVProgramEntry(PlatInstance instance, int showCommand, const QVAppHooks* hooks) {
    std::memset(&g_qvAppGlobals, 0, sizeof g_qvAppGlobals);
    std::memset(&g_qvAppConfig, 0, sizeof g_qvAppConfig);
    // Without hooks the record is empty, so the test for initConfig below is enough.
    g_qvAppHooks = hooks ? *hooks : QVAppHooks{};
    if (g_qvAppHooks.initConfig) g_qvAppHooks.initConfig();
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
        // Checked after each message, so a handler asks to quit by setting either value and
        // returning normally.
        bool quit = g_qvTimerBlock.requestedState == QV_STATE_QUIT || g_qvAppGlobals.quitRequested;
        if (quit && g_qvAppGlobals.mainWindow) {
            PlatDestroyWindow(g_qvAppGlobals.mainWindow);
            // Cleared so that the window is destroyed once, while the loop runs on until
            // PlatGetMessage returns false.
            g_qvAppGlobals.mainWindow = 0;
        }
    }
    return int(msg.wparam);
}
