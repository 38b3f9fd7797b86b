// The main window's procedure, and what activation and enabling do to the frame timer.
#include <cstdarg>

#include "platform/plat_debug.h"
#include "platform/plat_dialog.h"
#include "platform/plat_menubar.h"
#include "platform/plat_system.h"
#include "platform/plat_text.h"
#include "platform/plat_window.h"
#include "zel/audio/audio_output.h"
#include "zel/audio/sound_buffer.h"
#include "zel/core/app_hooks.h"
#include "zel/core/qv_app.h"
#include "zel/core/services.h"
#include "zel/core/state.h"
#include "zel/graphics/graphics.h"
#include "zel/shell/entry.h"
#include "zel/store/preferences.h"
#include "zel/store/save_report.h"
#include "zel/store/settings.h"

// Routes the main window's messages to the application's hooks and keeps the frame timer, the
// sound output and the stored preferences in step with activation. QVWindowProc shows each message
// to AppOnMessage first, then dispatches it; messages that end in its switch also drive the sound
// buffer, while those passed to the default procedure return directly. The timer id must equal the
// one in the state store's code, since both start and stop the same timer.
enum { FRAME_TIMER_ID = 1, FRAME_TIMER_MS = 10 };

static void DebugLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
static void DebugLine(const char* format, ...) {
    // Leaving early saves the formatting work, which would otherwise be done on each timer
    // message.
    if (!PlatDebugOutputEnabled()) return;
    char16_t line[256];
    va_list ap;
    va_start(ap, format);
    PlatFormat16V(line, 256, format, ap);
    va_end(ap);
    PlatDebugOutput(line);
}

static void OnCreate(PlatWindow window) {
    QVAppGlobals& g = g_qvAppGlobals;
    if (g_qvAppConfig.menuBarId > 0) {
        g.menuBar = PlatCreateMenuBar(window, g_qvAppConfig.menuBarId);
        if (!g.menuBar) QVDebugLog(1, "Error %ld", long(PlatGetLastError()));
    }
    if (g_qvAppHooks.setupMenuBar) {
        g_qvAppHooks.setupMenuBar(g.menuBar);
        PlatInvalidateWindow(g.menuBar);
    }
}

// The input focus goes to the first visible, enabled top-level window that may take it.
static void FocusFirstWindow(void) {
    PlatWindow windows[64];
    int n = PlatEnumTopLevelWindows(windows, 64);
    // If no window qualifies, the focus stays where it is.
    for (int i = 0; i < n; ++i) {
        uint32_t style = PlatGetWindowStyle(windows[i]);
        if ((style & PLAT_WS_VISIBLE) && !(style & (PLAT_WS_DISABLED | PLAT_WS_NOACTIVATE))) {
            PlatSetFocus(windows[i]);
            return;
        }
    }
}

static void OnActivate(PlatWindow window, uintptr_t wparam, intptr_t lparam) {
    PlatWindow main = g_qvAppGlobals.mainWindow;
    unsigned code = unsigned(wparam & 0xFFFF);
    DebugLine("WndProc: WM_ACTIVATE: active=%d, hwnd=%lx, previous=%lx [qvwin=%lx]\r\n", int(code),
              (unsigned long)window, (unsigned long)lparam, (unsigned long)main);
    if (window != main) return;
    if (code == PLAT_WA_ACTIVE || code == PLAT_WA_CLICKACTIVE) {
        if (g_qvTimerBlock.frameInterval > 0) {
            PlatSetTimer(main, FRAME_TIMER_ID, FRAME_TIMER_MS);
            if (g_qvAppHooks.onActivate) g_qvAppHooks.onActivate(true);
        }
        QVEnableAudioOutput(true);
        FocusFirstWindow();
        return;
    }
    // One of the program's own dialogs or boxes coming to the front is not leaving.
    if (PlatGetParent(PlatWindow(lparam)) == main) return;
    if (g_qvTimerBlock.frameInterval > 0) {
        if (g_qvAppHooks.onActivate) g_qvAppHooks.onActivate(false);
        PlatKillTimer(main, FRAME_TIMER_ID);
    }
    // In the background the program may be ended without a word: what it changed is stored
    // now. Only a failure is told; the saved game's own report above stands otherwise.
    // After the exit the stores are final.
    int16_t flushed = g_qvSettingsLoaded ? QVFlushPreferences(QV_STORE_SNAPSHOT) : 0;
    if (flushed < 0) QVReportSave(QV_SAVE_GAME, flushed);
    QVEnableAudioOutput(false);
}

static void OnEnable(PlatWindow window, uintptr_t wparam) {
    DebugLine("WndProc: WM_ENABLE: enable=%d, hwnd=%lx [qvwin=%lx]\r\n", int(wparam),
              (unsigned long)window, (unsigned long)g_qvAppGlobals.mainWindow);
    // Being disabled changes nothing here: the timer and the sound go on. Being enabled again arms
    // the timer and the output once more.
    if (!wparam) return;
    if (g_qvTimerBlock.frameInterval > 0)
        PlatSetTimer(g_qvAppGlobals.mainWindow, FRAME_TIMER_ID, FRAME_TIMER_MS);
    QVEnableAudioOutput(true);
}

static void OnPaint(PlatWindow window) {
    if (window != g_qvAppGlobals.mainWindow) return;
    PlatDC dc = PlatBeginPaint(window);
    QVSetPaintContext(dc);
    if (g_qvAppHooks.drawCurrentScreen) g_qvAppHooks.drawCurrentScreen();
    QVSetPaintContext(nullptr);
    PlatEndPaint(window, dc);
}

static intptr_t HandleMessage(PlatWindow window, uint32_t message, uintptr_t wparam,
                              intptr_t lparam) {
    const QVAppHooks& game = g_qvAppHooks;
    if (game.onMessage) game.onMessage(window, message, wparam, lparam);
    int16_t x = int16_t(PLAT_POINT_X(lparam)), y = int16_t(PLAT_POINT_Y(lparam));
    switch (message) {
    case PLAT_MSG_CREATE:
        OnCreate(window);
        break;
    case PLAT_MSG_DESTROY:
        if (g_qvAppGlobals.menuBar) PlatDestroyWindow(g_qvAppGlobals.menuBar);
        g_qvAppGlobals.menuBar = 0;
        PlatPostQuitMessage(0);
        break;
    case PLAT_MSG_ACTIVATE:
        OnActivate(window, wparam, lparam);
        break;
    case PLAT_MSG_SETFOCUS:
    case PLAT_MSG_KILLFOCUS:
        break;
    case PLAT_MSG_ENABLE:
        OnEnable(window, wparam);
        break;
    case PLAT_MSG_PAINT:
        OnPaint(window);
        break;
    case PLAT_MSG_CLOSE:
    case QV_MSG_CLOSE_PROGRAM:
        // Asked to close while a box or dialog of the program is open (Ctrl+Q at the name of
        // a new high score, the window closed, SIGTERM): each is closed first as its close
        // button would (the name is taken as entered), and what opened it finishes before the
        // program stops, when this message comes round again.
        if (PlatCloseModals()) {
            PlatPostMessage(window, message, wparam, lparam);
            break;
        }
        QVStopApplication();
        QVRequestState(QV_STATE_QUIT);
        break;
    case PLAT_MSG_CHAR:
        if (game.onChar) game.onChar(uint16_t(wparam));
        break;
    case PLAT_MSG_COMMAND:
        if (!game.onCommand || !game.onCommand(uint16_t(wparam & 0xFFFF)))
            return PlatDefWindowProc(window, message, wparam, lparam);
        break;
    case PLAT_MSG_TIMER: {
        DebugLine("QVRunTimer: %ld\n", long(QVGetTime()));
        QVTickSettings();
        if (!g_qvAppGlobals.screenSuspended) {
            int16_t status = QVRunTimer();
            if (status < 0) return status;
        }
        break;
    }
    case PLAT_MSG_STYLUS_MOVE:
        if ((wparam & PLAT_MK_LBUTTON) && game.onStylus) game.onStylus(PLAT_STYLUS_MOVE, x, y);
        break;
    case PLAT_MSG_STYLUS_DOWN:
        if (game.onStylus) game.onStylus(PLAT_STYLUS_DOWN, x, y);
        break;
    case PLAT_MSG_STYLUS_UP:
        if (game.onStylus) game.onStylus(PLAT_STYLUS_UP, x, y);
        break;
    default:
        return PlatDefWindowProc(window, message, wparam, lparam);
    }
    // Every message handled here ends with a step of the sound buffer.
    QVRunSound();
    return 0;
}

intptr_t QVWindowProc(PlatWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    // The whole message reads one time; a message handled inside it (a box's loop) reads its
    // own and gives this one's back when it is done.
    QVTimeLatch outer = QVLatchTime();
    g_qvAppGlobals.messageDepth++;
    intptr_t result = HandleMessage(window, message, wparam, lparam);
    g_qvAppGlobals.messageDepth--;
    QVRestoreTime(outer);
    return result;
}

int QVMessageDepth(void) {
    return g_qvAppGlobals.messageDepth;
}
