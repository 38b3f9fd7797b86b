// Input from the backend: stylus, keys, focus, close; routed to the program's windows.
#include "platform/backend.h"
#include "platform/plat_msgbox.h"
#include "platform/plat_program.h"
#include "platform/plat_window.h"
#include "platform/platform_internal.h"

namespace {
// Turns the backend's stylus, key, focus and close events into messages posted to windows. A
// stylus event goes to the filter first, then to the navigation bar or the window under it; a
// press captures its window, so later moves and the release go there even from outside it. Keys
// pass through the menu bar before the focused or active window gets them. Open modals sit in a
// small stack that a close request cancels from the newest down. PlatResetScreenInput clears the
// capture, filter, focus and modal state together.
struct Modal {
    PlatModalCancel cancel;
    void* data;
};
enum { MAX_MODALS = 8 };
} // namespace

PlatMenuChooser g_platMenuChooser;
static PlatWindow s_capture;
static PlatWindow s_hovered; // the window a hovering pointer was last over
static PlatStylusFilter s_filter;
static bool s_hostFocused = true;
static PlatWindow s_activeBeforeFocusLoss;
static bool s_navButtonPressed;
static bool s_autoplay;
static Modal s_modals[MAX_MODALS];
static int s_modalCount;
static bool s_closePending; // asked to close while a box held up the start

void PlatSetStylusFilter(PlatStylusFilter filter) {
    s_filter = filter;
}

PlatWindow PlatApplicationWindow(void) {
    PlatWindow z[PLAT_MAX_WINDOWS];
    int n = PlatWindowZOrder(z, PLAT_MAX_WINDOWS);
    PlatWindow best = 0;
    for (int i = 0; i < n; ++i) {
        PlatWindowRec* w = PlatWindowRecord(z[i]);
        // The lowest handle wins, so the answer doesn't change with the stacking order.
        if (w->parent == 0 && !(w->style & PLAT_WS_NOACTIVATE) && (!best || w->handle < best))
            best = w->handle;
    }
    return best;
}

// The "ok" button of the navigation bar, shown for windows that ask for it.
static bool OnNavButton(int x, int y) {
    PlatWindow active = PlatGetActiveWindow();
    return active && (PlatGetWindowStyle(active) & PLAT_WS_DONE_BUTTON) && y >= 0 &&
           y < PLAT_NAV_BAR_HEIGHT && x >= PLAT_SCREEN_WIDTH - 32;
}

static intptr_t ClientPoint(PlatWindow w, int x, int y) {
    PlatRect r;
    PlatGetWindowRect(w, &r);
    // Can be negative or past the window's size when a captured drag leaves it.
    return PLAT_POINT_PARAM(x - r.x, y - r.y);
}

bool PlatAutoplayOn(void) {
    return s_autoplay;
}

void PlatSetAutoplay(bool on) {
    s_autoplay = on;
}

void PlatInputStylus(PlatStylusAction action, int x, int y, bool buttonDown) {
    // The player's press or drag takes the game over from the autoplayer; a pointer merely
    // passing over the window does not.
    if (action != PLAT_STYLUS_MOVE || buttonDown) s_autoplay = false;
    if (s_filter && s_filter(action, x, y)) return;
    if (action == PLAT_STYLUS_DOWN) {
        if (y < PLAT_NAV_BAR_HEIGHT) {
            s_navButtonPressed = OnNavButton(x, y);
            return;
        }
        PlatWindow target = PlatWindowAt(x, y);
        if (!target || !PlatIsWindowEnabled(target)) return;
        s_capture = target;
        PlatPostMessage(target, PLAT_MSG_STYLUS_DOWN, PLAT_MK_LBUTTON, ClientPoint(target, x, y));
    } else if (action == PLAT_STYLUS_MOVE) {
        if (s_capture && PlatIsWindow(s_capture)) {
            PlatPostMessage(s_capture, PLAT_MSG_STYLUS_MOVE, PLAT_MK_LBUTTON,
                            ClientPoint(s_capture, x, y));
        } else {
            PlatWindow target = PlatWindowAt(x, y);
            if (target && !PlatIsWindowEnabled(target)) target = 0;
            // The window left behind hears of it by one more hover, at a point outside it.
            if (s_hovered != target && PlatIsWindow(s_hovered))
                PlatPostMessage(s_hovered, PLAT_MSG_STYLUS_MOVE, 0, ClientPoint(s_hovered, x, y));
            s_hovered = target;
            if (target)
                PlatPostMessage(target, PLAT_MSG_STYLUS_MOVE, buttonDown ? PLAT_MK_LBUTTON : 0,
                                ClientPoint(target, x, y));
        }
    } else {
        if (s_navButtonPressed) {
            s_navButtonPressed = false;
            if (OnNavButton(x, y))
                PlatPostMessage(PlatGetActiveWindow(), PLAT_MSG_COMMAND, PLAT_ID_OK, 0);
        }
        if (s_capture && PlatIsWindow(s_capture))
            PlatPostMessage(s_capture, PLAT_MSG_STYLUS_UP, 0, ClientPoint(s_capture, x, y));
        s_capture = 0;
    }
}

static PlatWindow KeyTarget(void) {
    PlatWindow w = PlatGetFocus();
    return w ? w : PlatGetActiveWindow();
}

void PlatInputChar(char16_t c) {
    if (PlatWindow w = KeyTarget()) PlatPostMessage(w, PLAT_MSG_CHAR, c, 0);
}

void PlatInputKey(uint32_t key, uint32_t modifiers) {
    s_autoplay = false;
    if (key == PLAT_KEY_F12 && modifiers == 0) {
        PlatTakeScreenshot();
        return;
    }
    if (PlatMenuBarKey(key, modifiers)) return;
    if (PlatWindow w = KeyTarget()) PlatPostMessage(w, PLAT_MSG_KEYDOWN, key, intptr_t(modifiers));
}

void PlatInputFocus(bool focused) {
    // Repeats are ignored: a second loss would store 0 over the remembered window.
    if (focused == s_hostFocused) return;
    s_hostFocused = focused;
    if (!focused) {
        // Another program comes to the front: the active window is told so, with no window of
        // this program taking its place.
        s_activeBeforeFocusLoss = PlatGetActiveWindow();
        PlatSetActiveWindow(0);
        PlatSetFocus(0);
    } else {
        PlatWindow w = s_activeBeforeFocusLoss;
        if (!PlatIsWindow(w) || !PlatIsWindowVisible(w)) w = PlatApplicationWindow();
        PlatSetActiveWindow(w);
    }
}

void PlatInputClose(void) {
    PlatCancelModals();
    // A window not shown yet (a box reporting a failed start) ends on its own; one whose start
    // goes on after the box is closed as soon as it shows.
    PlatWindow w = PlatApplicationWindow();
    if (w && PlatIsWindowVisible(w))
        PlatPostMessage(w, PLAT_MSG_CLOSE, 0, 0);
    else
        s_closePending = true;
}

void PlatInputWindowShown(PlatWindow window) {
    if (!s_closePending || window != PlatApplicationWindow()) return;
    s_closePending = false;
    PlatPostMessage(window, PLAT_MSG_CLOSE, 0, 0);
}

void PlatInputRaiseRequest(void) {
    const PlatBackend* b = PlatGetBackend();
    if (b && b->raise) b->raise();
    // Treated as focus coming back, which restores the remembered window; nothing happens if the
    // host already counts as focused.
    if (!PlatGetActiveWindow()) PlatInputFocus(true);
}

void PlatRegisterModal(PlatModalCancel cancel, void* data) {
    if (s_modalCount < MAX_MODALS) s_modals[s_modalCount++] = Modal{cancel, data};
}

void PlatUnregisterModal(void* data) {
    int k = 0;
    // Closes the gaps in place and keeps the order: removing A from A, B, A leaves B and a count
    // of 1.
    for (int i = 0; i < s_modalCount; ++i)
        if (s_modals[i].data != data) s_modals[k++] = s_modals[i];
    s_modalCount = k;
}

void PlatCancelModals(void) {
    // Going down by index lets a callback unregister its own entry: only entries above it, already
    // visited, move.
    for (int i = s_modalCount - 1; i >= 0; --i)
        s_modals[i].cancel(s_modals[i].data);
}

bool PlatCloseModals(void) {
    if (s_modalCount == 0) return false;
    PlatCancelModals();
    return true;
}

void PlatResetScreenInput(void) {
    s_capture = 0;
    s_hovered = 0;
    s_filter = nullptr;
    s_hostFocused = true;
    s_activeBeforeFocusLoss = 0;
    s_navButtonPressed = false;
    s_modalCount = 0;
    s_autoplay = false;
    s_closePending = false;
}
