// Windows, messages, the message loop, timers and accelerators.
//
// The device screen holds a few windows in z-order (the main window, the menu bar, popup
// menus, dialogs, message boxes, the input panel), each with a backing surface of its own,
// composited by the platform. Windows have no frame: a window's rectangle is its client area,
// in device-screen pixels.
#pragma once

#include "platform/plat_types.h"

enum PlatMessageId : uint32_t {
    PLAT_MSG_NULL = 0,
    PLAT_MSG_CREATE = 1,         // sent by PlatCreateWindow before it returns
    PLAT_MSG_DESTROY = 2,        // sent by PlatDestroyWindow
    PLAT_MSG_ACTIVATE = 6,       // wparam: PLAT_WA_* code; lparam: the other window
    PLAT_MSG_SETFOCUS = 7,       // lparam: window that lost the focus
    PLAT_MSG_KILLFOCUS = 8,      // lparam: window that gets the focus
    PLAT_MSG_ENABLE = 10,        // wparam: 1 enabled, 0 disabled
    PLAT_MSG_PAINT = 15,         // the window's backing surface should be redrawn
    PLAT_MSG_CLOSE = 16,         // the platform or the program asks the window to close
    PLAT_MSG_QUIT = 18,          // ends PlatGetMessage; wparam: exit code
    PLAT_MSG_HELP = 83,          // the platform's help request
    PLAT_MSG_KEYDOWN = 256,      // wparam: PLAT_KEY_* or a character code; lparam: PLAT_MOD_*
    PLAT_MSG_CHAR = 258,         // wparam: 16-bit character code
    PLAT_MSG_COMMAND = 273,      // wparam: low 16 bits command id, high 16 bits notification
                                 // code; lparam: control window or 0
    PLAT_MSG_TIMER = 275,        // wparam: timer id
    PLAT_MSG_MENU_OPENING = 279, // a popup menu is about to open; wparam: popup index
    PLAT_MSG_STYLUS_MOVE = 512,  // wparam: PLAT_MK_* flags; lparam: PLAT_POINT_PARAM(x, y)
    PLAT_MSG_STYLUS_DOWN = 513,  // client pixels
    PLAT_MSG_STYLUS_UP = 514,
    // Programs define their own messages from here on.
    PLAT_MSG_PRIVATE = 1000,
};

// What the stylus did, from the backends' input to the game's handlers.
enum PlatStylusAction { PLAT_STYLUS_UP = 0, PLAT_STYLUS_DOWN = 1, PLAT_STYLUS_MOVE = 2 };

// Activation codes (PLAT_MSG_ACTIVATE's wparam).
enum { PLAT_WA_INACTIVE = 0, PLAT_WA_ACTIVE = 1, PLAT_WA_CLICKACTIVE = 2 };

// Stylus message flags.
enum { PLAT_MK_LBUTTON = 0x0001 };

// Keys other than characters (PLAT_MSG_KEYDOWN's wparam); letters and digits use their
// upper-case character code.
enum {
    PLAT_KEY_BACK = 0x08,
    PLAT_KEY_TAB = 0x09,
    PLAT_KEY_ENTER = 0x0D,
    PLAT_KEY_ESCAPE = 0x1B,
    PLAT_KEY_SPACE = 0x20,
    PLAT_KEY_LEFT = 0x25,
    PLAT_KEY_UP = 0x26,
    PLAT_KEY_RIGHT = 0x27,
    PLAT_KEY_DOWN = 0x28,
    PLAT_KEY_DELETE = 0x2E,
    PLAT_KEY_MENU = 0x12, // Alt pressed and let go alone
    PLAT_KEY_F10 = 0x79,
    PLAT_KEY_F12 = 0x7B,
};
enum { PLAT_MOD_SHIFT = 1, PLAT_MOD_CTRL = 2, PLAT_MOD_ALT = 4 };

// A stylus point travels in lparam: x in the low 16 bits, y in the high 16 bits, both signed.
inline intptr_t PLAT_POINT_PARAM(int x, int y) {
    return intptr_t((uint32_t(uint16_t(int16_t(x)))) | (uint32_t(uint16_t(int16_t(y))) << 16));
}
inline int PLAT_POINT_X(intptr_t l) {
    return int16_t(uint16_t(uintptr_t(l) & 0xFFFF));
}
inline int PLAT_POINT_Y(intptr_t l) {
    return int16_t(uint16_t((uintptr_t(l) >> 16) & 0xFFFF));
}

struct PlatMsg {
    PlatWindow window;
    uint32_t message;
    uintptr_t wparam;
    intptr_t lparam;
};

typedef intptr_t (*PlatWndProc)(PlatWindow window, uint32_t message, uintptr_t wparam,
                                intptr_t lparam);

// Window styles.
enum : uint32_t {
    PLAT_WS_VISIBLE = 0x0001,
    PLAT_WS_DISABLED = 0x0002,
    PLAT_WS_NOACTIVATE = 0x0004,  // never takes activation or the input focus
    PLAT_WS_TOPMOST = 0x0008,     // stays above windows without the style
    PLAT_WS_DONE_BUTTON = 0x0010, // the navigation bar shows "ok" while the window is active
    PLAT_WS_MODAL_FRAME = 0x0020, // drawn with a border and shadow (message boxes)
};

// Default position and size for PlatCreateWindow: the screen below the navigation bar.
enum { PLAT_USE_DEFAULT = INT32_MIN };

bool PlatRegisterClass(const char16_t* className, PlatWndProc proc, int iconId,
                       PlatColor background);
// Creates a window (sends PLAT_MSG_CREATE before returning). parent is the owner: 0 for a
// top-level window. Returns 0 on failure.
PlatWindow PlatCreateWindow(const char16_t* className, const char16_t* title, uint32_t style, int x,
                            int y, int w, int h, PlatWindow parent);
void PlatDestroyWindow(PlatWindow window);
bool PlatIsWindow(PlatWindow window);
void PlatShowWindow(PlatWindow window, bool show);
// Sends PLAT_MSG_PAINT now if the window needs painting.
void PlatUpdateWindow(PlatWindow window);
// Marks the window as needing a paint; a PLAT_MSG_PAINT follows when the queue is empty.
void PlatInvalidateWindow(PlatWindow window);
bool PlatGetWindowRect(PlatWindow window, PlatRect* rect); // device-screen pixels
bool PlatMoveWindow(PlatWindow window, const PlatRect* rect);
PlatWindow PlatGetParent(PlatWindow window);
uint32_t PlatGetWindowStyle(PlatWindow window);
bool PlatIsWindowVisible(PlatWindow window);
bool PlatIsWindowEnabled(PlatWindow window);
// Enables or disables a window; sends PLAT_MSG_ENABLE when the state changes.
void PlatEnableWindow(PlatWindow window, bool enable);
size_t PlatGetWindowText(PlatWindow window, char16_t* buf, size_t cap);
void PlatSetWindowData(PlatWindow window, void* data);
void* PlatGetWindowData(PlatWindow window);
// Which top-level windows exist, topmost first (the platform's enumeration order).
int PlatEnumTopLevelWindows(PlatWindow* out, int cap);
// Looks for a window with this class and title, in this program or in another copy of it
// running for the same user folder. A window of another copy is reported as
// PLAT_OTHER_PROCESS_WINDOW.
enum : PlatWindow { PLAT_OTHER_PROCESS_WINDOW = 0xFFFFFFFFu };
PlatWindow PlatFindWindow(const char16_t* className, const char16_t* title);
// Activates the window and brings it to the front; for PLAT_OTHER_PROCESS_WINDOW, asks the
// other copy to bring its window to the front.
bool PlatSetForegroundWindow(PlatWindow window);
PlatWindow PlatGetActiveWindow(void);
void PlatSetActiveWindow(PlatWindow window);
PlatWindow PlatGetFocus(void);
void PlatSetFocus(PlatWindow window);

// Messages.
bool PlatPostMessage(PlatWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam);
intptr_t PlatSendMessage(PlatWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam);
void PlatPostQuitMessage(int exitCode);
// Waits for the next message; false when it is the quit message (msg->wparam holds the
// exit code).
bool PlatGetMessage(PlatMsg* msg);
// Takes a message if one is waiting, without blocking.
bool PlatPeekMessage(PlatMsg* msg);
intptr_t PlatDispatchMessage(const PlatMsg* msg);
intptr_t PlatDefWindowProc(PlatWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam);

// Runs a nested message loop until *done becomes true or the quit message arrives (which is
// put back for the outer loop). Every message of the program is dispatched meanwhile, so the
// main window's timers keep running.
void PlatRunModalLoop(const bool* done);

// Timers: PLAT_MSG_TIMER arrives through the queue at most every `period` ms while the timer
// runs. Setting a running timer restarts it.
bool PlatSetTimer(PlatWindow window, uint32_t id, uint32_t periodMs);
bool PlatKillTimer(PlatWindow window, uint32_t id);

// Accelerator tables from the program's resources.
PlatAccel PlatLoadAccelerators(int id);
// If msg is a key that the table maps, posts PLAT_MSG_COMMAND (wparam = command id, high word
// 1) to window and returns true.
bool PlatTranslateAccelerator(PlatWindow window, PlatAccel table, const PlatMsg* msg);

// Device contexts of a window draw into its backing surface.
// The clipboard: text for the player to paste elsewhere; false when it could not be put
// there. PlatGetClipboardText gives what this program put there last.
bool PlatSetClipboardText(const char16_t* text);
size_t PlatGetClipboardText(char16_t* buf, size_t cap);

PlatDC PlatGetDC(PlatWindow window);
void PlatReleaseDC(PlatWindow window, PlatDC dc);
PlatDC PlatBeginPaint(PlatWindow window);
void PlatEndPaint(PlatWindow window, PlatDC dc);
