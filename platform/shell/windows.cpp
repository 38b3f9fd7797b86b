// Windows: classes, the window table, z-order, activation, focus and enabling.
#include <cstring>

#include "platform/plat_gfx.h"
#include "platform/plat_test.h"
#include "platform/plat_text.h"
#include "platform/plat_window.h"
#include "platform/platform_internal.h"
#include "platform/shell/ui_internal.h"

namespace {

// A window copies proc and background from its class when it is created, and afterwards uses only
// the class index, to find the name. Entries are therefore never moved or removed, except when
// everything is reset.
struct WindowClass {
    char16_t name[64];
    PlatWndProc proc;
    int iconId;
    PlatColor background;
};

enum { MAX_CLASSES = 16 };

} // namespace

static WindowClass s_classes[MAX_CLASSES];
static int s_classCount;
static PlatWindowRec s_windows[PLAT_MAX_WINDOWS];
// Holds handles, one for each window in the table, so it cannot outgrow it. The code that walks it
// uses the looked-up records without a null check, so a handle must leave this array before its
// record is cleared.
static PlatWindow s_zorder[PLAT_MAX_WINDOWS]; // bottom first
static int s_zcount;
static PlatWindow s_nextHandle;
static PlatWindow s_active;
static PlatWindow s_focus;

// Must run before the first window is created: the handle counter starts at 0, which means "no
// window" everywhere here. Windows are dropped without any message to their procedures; only their
// surfaces are freed, before the table that points to them is wiped.
void PlatResetWindows(void) {
    std::memset(s_classes, 0, sizeof s_classes);
    s_classCount = 0;
    for (PlatWindowRec& w : s_windows)
        if (w.used && w.backing) PlatDeleteSurface(w.backing);
    std::memset(s_windows, 0, sizeof s_windows);
    s_zcount = 0;
    s_nextHandle = 0x10010;
    s_active = 0;
    s_focus = 0;
}

// Null for 0 and for a handle whose window is gone. Table slots are reused but handles keep
// counting up (0x10010, 0x10020, ...), so an old handle does not find the slot's new window. A
// window being destroyed is still found until its slot is cleared.
PlatWindowRec* PlatWindowRecord(PlatWindow window) {
    if (!window) return nullptr;
    for (PlatWindowRec& w : s_windows)
        if (w.used && w.handle == window) return &w;
    return nullptr;
}

const char16_t* PlatWindowClassName(PlatWindow window) {
    PlatWindowRec* w = PlatWindowRecord(window);
    return w ? s_classes[w->classIndex].name : u"";
}

// False for a name already registered, which keeps its first procedure, and when the class table
// is full.
bool PlatRegisterClass(const char16_t* className, PlatWndProc proc, int iconId,
                       PlatColor background) {
    if (!className || !proc) return false;
    for (int i = 0; i < s_classCount; ++i)
        if (!PlatStrCmp16(s_classes[i].name, className)) return false;
    if (s_classCount == MAX_CLASSES) return false;
    WindowClass& c = s_classes[s_classCount++];
    PlatStrCopy16(c.name, 64, className);
    c.proc = proc;
    c.iconId = iconId;
    c.background = background;
    return true;
}

// Closes the gap in place and keeps the order of the rest. A handle that is not there changes
// nothing, which lets BringToTop use it for new windows too.
static void RemoveFromZOrder(PlatWindow w) {
    int k = 0;
    for (int i = 0; i < s_zcount; ++i)
        if (s_zorder[i] != w) s_zorder[k++] = s_zorder[i];
    s_zcount = k;
}

// Puts w on top of the windows of its layer (topmost windows stay above the others).
static void BringToTop(PlatWindow w) {
    RemoveFromZOrder(w);
    PlatWindowRec* rec = PlatWindowRecord(w);
    int at = s_zcount;
    // For example, with A, B, T from the bottom and T topmost, raising A first leaves B, T; the
    // insertion point steps down from 2 to 1 and the result is B, A, T.
    if (!(rec->style & PLAT_WS_TOPMOST)) {
        while (at > 0) {
            PlatWindowRec* below = PlatWindowRecord(s_zorder[at - 1]);
            if (!(below->style & PLAT_WS_TOPMOST)) break;
            --at;
        }
    }
    for (int i = s_zcount; i > at; --i)
        s_zorder[i] = s_zorder[i - 1];
    s_zorder[at] = w;
    ++s_zcount;
    PlatMarkScreenChanged();
}

// Copies from the bottom up, so when cap is too small it is the uppermost windows that are left
// out.
int PlatWindowZOrder(PlatWindow* out, int cap) {
    int n = s_zcount < cap ? s_zcount : cap;
    std::memcpy(out, s_zorder, sizeof(PlatWindow) * size_t(n));
    return n;
}

// Searches from the top, so the first hit is the window seen at that point. Disabled windows are
// returned as well.
PlatWindow PlatWindowAt(int x, int y) {
    for (int i = s_zcount - 1; i >= 0; --i) {
        PlatWindowRec* w = PlatWindowRecord(s_zorder[i]);
        if ((w->style & PLAT_WS_VISIBLE) && PlatRectContains(w->rect, x, y)) return w->handle;
    }
    return 0;
}

PlatWindow PlatCreateWindow(const char16_t* className, const char16_t* title, uint32_t style, int x,
                            int y, int w, int h, PlatWindow parent) {
#if defined(PAVONIX_TEST_HOOKS)
    if (PlatTestFailing(PLAT_FAIL_CREATE_WINDOW)) return 0;
#endif
    int ci = -1;
    for (int i = 0; i < s_classCount; ++i)
        if (!PlatStrCmp16(s_classes[i].name, className)) ci = i;
    if (ci < 0) return 0;
    PlatWindowRec* rec = nullptr;
    for (PlatWindowRec& r : s_windows)
        if (!r.used) {
            rec = &r;
            break;
        }
    if (!rec) return 0;
    // The position is settled before the size, because a default size reaches from x and y to the
    // screen's right and bottom edges.
    if (x == PLAT_USE_DEFAULT) x = 0;
    if (y == PLAT_USE_DEFAULT) y = PLAT_NAV_BAR_HEIGHT;
    if (w == PLAT_USE_DEFAULT) w = PLAT_SCREEN_WIDTH - x;
    if (h == PLAT_USE_DEFAULT) h = PLAT_SCREEN_HEIGHT - y;
    // Made before the slot is claimed, so a failure leaves the table as it was. The surface is at
    // least 1 x 1 even when the window's rectangle is empty.
    PlatSurface backing = PlatCreateSurfaceInternal(w > 0 ? w : 1, h > 0 ? h : 1, 16, true);
    if (!backing) return 0;
    *rec = PlatWindowRec{};
    rec->used = true;
    rec->handle = s_nextHandle;
    s_nextHandle += 0x10;
    rec->classIndex = ci;
    rec->proc = s_classes[ci].proc;
    PlatStrCopy16(rec->title, 128, title ? title : u"");
    rec->style = style;
    rec->parent = parent;
    rec->rect = PlatRect{x, y, w, h};
    rec->backing = backing;
    rec->background = s_classes[ci].background;
    PlatRect all{0, 0, w, h};
    PlatSurfaceFill(backing, &all, rec->background);
    rec->needsPaint = true;
    // The record must already carry its handle and style here, since BringToTop looks it up by
    // handle.
    BringToTop(rec->handle);
    PlatWindow handle = rec->handle;
    // The procedure can refuse the window by returning -1. It may also destroy it while handling
    // the message, which clears the record, so only the saved handle is used from here on.
    if (PlatSendMessage(handle, PLAT_MSG_CREATE, 0, 0) == -1) {
        PlatDestroyWindow(handle);
        return 0;
    }
    return PlatIsWindow(handle) ? handle : 0;
}

bool PlatIsWindow(PlatWindow window) {
    return PlatWindowRecord(window) != nullptr;
}

// After the active window went away or was hidden: the topmost visible, enabled window that
// may take activation, preferring the owner of the one that left.
static PlatWindow NextActive(PlatWindow preferred) {
    PlatWindowRec* p = PlatWindowRecord(preferred);
    if (p && (p->style & PLAT_WS_VISIBLE) && !(p->style & (PLAT_WS_DISABLED | PLAT_WS_NOACTIVATE)))
        return preferred;
    // A window being hidden has already lost its visible bit and one being destroyed is marked, so
    // the search does not pick the window that is leaving. With no candidate the result is 0 and
    // no window is active.
    for (int i = s_zcount - 1; i >= 0; --i) {
        PlatWindowRec* w = PlatWindowRecord(s_zorder[i]);
        if ((w->style & PLAT_WS_VISIBLE) && !(w->style & (PLAT_WS_DISABLED | PLAT_WS_NOACTIVATE)) &&
            !w->destroying)
            return w->handle;
    }
    return 0;
}

void PlatDestroyWindow(PlatWindow window) {
    PlatWindowRec* rec = PlatWindowRecord(window);
    if (!rec || rec->destroying) return;
    // Set before any message goes out, so a handler that destroys the same window again returns at
    // once.
    rec->destroying = true;
    // Owned windows go first.
    for (PlatWindowRec& w : s_windows)
        if (w.used && w.parent == window && !w.destroying) PlatDestroyWindow(w.handle);
    PlatWindow owner = rec->parent;
    // Done while the record still exists, so the window still gets its deactivation message. If no
    // other window can take over, the focus has not moved and is cleared below without a message.
    if (s_active == window) PlatSetActiveWindow(NextActive(owner));
    if (s_focus == window) s_focus = 0;
    PlatSendMessage(window, PLAT_MSG_DESTROY, 0, 0);
    PlatInputPanelWindowGone(window);
    // The handlers may have run any code, so the earlier pointer is not relied on.
    rec = PlatWindowRecord(window);
    if (!rec) return;
    RemoveFromZOrder(window);
    PlatKillWindowTimers(window);
    PlatDeleteSurface(rec->backing);
    *rec = PlatWindowRec{};
    PlatMarkScreenChanged();
}

// Showing neither raises nor activates the window. Hiding the active one passes activation on, to
// its owner if that can take it.
void PlatShowWindow(PlatWindow window, bool show) {
    PlatWindowRec* rec = PlatWindowRecord(window);
    if (!rec) return;
    bool visible = rec->style & PLAT_WS_VISIBLE;
    if (visible == show) return;
    if (show) {
        rec->style |= PLAT_WS_VISIBLE;
        rec->needsPaint = true;
        PlatInputWindowShown(window);
    } else {
        rec->style &= ~PLAT_WS_VISIBLE;
        if (s_active == window) PlatSetActiveWindow(NextActive(rec->parent));
    }
    PlatMarkScreenChanged();
}

void PlatInvalidateWindow(PlatWindow window) {
    PlatWindowRec* rec = PlatWindowRecord(window);
    if (rec) rec->needsPaint = true;
}

void PlatUpdateWindow(PlatWindow window) {
    PlatWindowRec* rec = PlatWindowRecord(window);
    if (rec && rec->needsPaint && (rec->style & PLAT_WS_VISIBLE)) {
        // Cleared before the message, so an invalidation made while painting is kept for the next
        // update. A hidden window keeps its mark until it is shown.
        rec->needsPaint = false;
        PlatSendMessage(window, PLAT_MSG_PAINT, 0, 0);
    }
}

bool PlatGetWindowRect(PlatWindow window, PlatRect* rect) {
    PlatWindowRec* rec = PlatWindowRecord(window);
    if (!rec) return false;
    *rect = rec->rect;
    return true;
}

// A plain move keeps the surface. A new size gets a new surface, made before anything changes so
// that a failure leaves the window intact. The procedure gets no message about either.
bool PlatMoveWindow(PlatWindow window, const PlatRect* rect) {
    PlatWindowRec* rec = PlatWindowRecord(window);
    if (!rec || rect->w <= 0 || rect->h <= 0) return false;
    if (rect->w != rec->rect.w || rect->h != rec->rect.h) {
        PlatSurface s = PlatCreateSurfaceInternal(rect->w, rect->h, 16, true);
        if (!s) return false;
        PlatRect all{0, 0, rect->w, rect->h};
        PlatSurfaceFill(s, &all, rec->background);
        // Keep what was drawn where it still fits.
        int w = rect->w < rec->rect.w ? rect->w : rec->rect.w;
        int h = rect->h < rec->rect.h ? rect->h : rec->rect.h;
        // Copied row by row because the two strides can differ, at 2 bytes per pixel. Going from
        // 100 x 50 to 120 x 40 keeps 100 x 40 pixels; the rest shows the background.
        for (int y = 0; y < h; ++y)
            std::memcpy(s->pixels + size_t(y) * size_t(s->strideBytes),
                        rec->backing->pixels + size_t(y) * size_t(rec->backing->strideBytes),
                        size_t(w) * 2);
        PlatDeleteSurface(rec->backing);
        rec->backing = s;
        rec->needsPaint = true;
    }
    rec->rect = *rect;
    PlatMarkScreenChanged();
    return true;
}

PlatWindow PlatGetParent(PlatWindow window) {
    PlatWindowRec* rec = PlatWindowRecord(window);
    return rec ? rec->parent : 0;
}

uint32_t PlatGetWindowStyle(PlatWindow window) {
    PlatWindowRec* rec = PlatWindowRecord(window);
    return rec ? rec->style : 0;
}

bool PlatIsWindowVisible(PlatWindow window) {
    return (PlatGetWindowStyle(window) & PLAT_WS_VISIBLE) != 0;
}

// Asks the record itself, because the style of an unknown window reads as 0 and would look
// enabled.
bool PlatIsWindowEnabled(PlatWindow window) {
    PlatWindowRec* rec = PlatWindowRecord(window);
    return rec && !(rec->style & PLAT_WS_DISABLED);
}

// The style changes before the message, so the handler already sees the new state. Nothing is sent
// when the state stays the same.
void PlatEnableWindow(PlatWindow window, bool enable) {
    PlatWindowRec* rec = PlatWindowRecord(window);
    if (!rec || PlatIsWindowEnabled(window) == enable) return;
    if (enable)
        rec->style &= ~PLAT_WS_DISABLED;
    else
        rec->style |= PLAT_WS_DISABLED;
    PlatSendMessage(window, PLAT_MSG_ENABLE, enable ? 1 : 0, 0);
    PlatMenuBarOwnerChanged(window);
}

size_t PlatGetWindowText(PlatWindow window, char16_t* buf, size_t cap) {
    PlatWindowRec* rec = PlatWindowRecord(window);
    if (!rec) {
        if (cap) buf[0] = 0;
        return 0;
    }
    return PlatStrCopy16(buf, cap, rec->title);
}

void PlatSetWindowData(PlatWindow window, void* data) {
    PlatWindowRec* rec = PlatWindowRecord(window);
    if (rec) rec->data = data;
}

void* PlatGetWindowData(PlatWindow window) {
    PlatWindowRec* rec = PlatWindowRecord(window);
    return rec ? rec->data : nullptr;
}

// Lists windows without a parent from the top down, hidden ones included, and stops at cap.
int PlatEnumTopLevelWindows(PlatWindow* out, int cap) {
    int n = 0;
    for (int i = s_zcount - 1; i >= 0 && n < cap; --i) {
        PlatWindowRec* w = PlatWindowRecord(s_zorder[i]);
        if (w->parent == 0) out[n++] = w->handle;
    }
    return n;
}

PlatWindow PlatGetActiveWindow(void) {
    return s_active;
}

// 0 leaves no window active and does not touch the focus. The new state is stored before any
// message, so handlers that ask for the active window get the new one.
void PlatSetActiveWindow(PlatWindow window) {
    if (window && !PlatIsWindow(window)) return;
    if (window == s_active) return;
    PlatWindow old = s_active;
    s_active = window;
    if (old && PlatIsWindow(old))
        PlatSendMessage(old, PLAT_MSG_ACTIVATE, PLAT_WA_INACTIVE, intptr_t(window));
    // Checked again because the old window's handler may have destroyed this one.
    if (window && PlatIsWindow(window)) {
        BringToTop(window);
        PlatSendMessage(window, PLAT_MSG_ACTIVATE, PLAT_WA_ACTIVE, intptr_t(old));
        // The handler may have activated another window, which then keeps the focus it was given.
        if (s_active == window) PlatSetFocus(window);
    }
    PlatMarkScreenChanged();
}

PlatWindow PlatGetFocus(void) {
    return s_focus;
}

// 0 takes the focus away from every window. Each side is told the other's handle, the loser first,
// and s_focus already names the new window by then.
void PlatSetFocus(PlatWindow window) {
    if (window && !PlatIsWindow(window)) return;
    if (window == s_focus) return;
    PlatWindow old = s_focus;
    s_focus = window;
    if (old && PlatIsWindow(old)) PlatSendMessage(old, PLAT_MSG_KILLFOCUS, 0, intptr_t(window));
    if (window) PlatSendMessage(window, PLAT_MSG_SETFOCUS, 0, intptr_t(old));
}
