// Drop-down lists: a box showing the selected item with an arrow; tapped (or on the space bar)
// it drops a list of the items in a window of its own, which takes the stylus until an item is
// chosen or the stylus lands elsewhere. Up and down step through the items in either state.
#include "platform/shell/controls/controls_internal.h"

enum { BOX_H = 19, ARROW_W = 15, ITEM_H = 19 };

static PlatRect BoxRect(const PlatControl* c) {
    return PlatRect{c->rect.x, c->rect.y, c->rect.w, c->rect.h < BOX_H ? c->rect.h : BOX_H};
}

static void PaintBox(PlatSurface s, const PlatControl* c, bool focused, bool dropped) {
    PlatRect box = BoxRect(c);
    PlatUiFill(s, box.x, box.y, box.w, box.h, PLAT_UI_FIELD);
    PlatRect arrow{box.x + box.w - ARROW_W, box.y, ARROW_W, box.h};
    if (dropped) PlatUiFill(s, arrow.x, arrow.y, arrow.w, arrow.h, PLAT_UI_GOLD);
    PlatUiFill(s, arrow.x, arrow.y, 1, arrow.h, PlatControlInk(c));
    PlatUiDownArrow(s, arrow, dropped ? PLAT_UI_PANEL : PlatControlInk(c));
    PlatUiFrame(s, box, PlatControlInk(c));
    PlatRect text{box.x + 2, box.y + 2, box.w - ARROW_W - 4, box.h - 4};
    bool lit = focused && !dropped;
    if (lit && c->selection >= 0) PlatUiFill(s, text.x, text.y, text.w, text.h, PLAT_UI_HIGHLIGHT);
    if (c->selection >= 0)
        PlatUiText(s, PlatRect{text.x + 2, text.y, text.w - 2, text.h}, c->items[c->selection],
                   lit ? PLAT_UI_GOLD_LIGHT : PlatControlInk(c),
                   PLAT_DT_SINGLELINE | PLAT_DT_VCENTER | PLAT_DT_NOPREFIX);
}

static PlatDialogRec* s_dropDialog; // the dialog whose list is dropped

static int VisibleItems(const PlatDialogRec* d) {
    PlatRect r;
    if (!PlatGetWindowRect(d->dropList, &r)) return 0;
    return (r.h - 2) / ITEM_H;
}

static void PaintList(PlatDialogRec* d) {
    PlatWindowRec* w = PlatWindowRecord(d->dropList);
    if (!w || d->dropped < 0) return;
    const PlatControl* c = &d->controls[d->dropped];
    PlatSurface s = w->backing;
    PlatUiFill(s, 0, 0, w->rect.w, w->rect.h, PLAT_UI_FIELD);
    PlatUiFrame(s, PlatRect{0, 0, w->rect.w, w->rect.h}, PLAT_UI_GOLD);
    int shown = VisibleItems(d);
    for (int k = 0; k < shown && d->dropFirst + k < c->itemCount; ++k) {
        int i = d->dropFirst + k;
        PlatRect row{1, 1 + k * ITEM_H, w->rect.w - 2, ITEM_H};
        bool hot = i == d->dropHot;
        if (hot) PlatUiFill(s, row.x, row.y, row.w, row.h, PLAT_UI_HIGHLIGHT);
        PlatUiText(s, PlatRect{row.x + 4, row.y, row.w - 8, row.h}, c->items[i],
                   hot ? PLAT_UI_GOLD_LIGHT : PLAT_UI_TEXT,
                   PLAT_DT_SINGLELINE | PLAT_DT_VCENTER | PLAT_DT_NOPREFIX);
    }
    PlatMarkWindowChanged(d->dropList, nullptr);
}

// The item at a device point, -1 outside the list.
static int DropItemAt(const PlatDialogRec* d, int x, int y) {
    PlatRect r;
    if (!PlatGetWindowRect(d->dropList, &r) || !PlatRectContains(r, x, y)) return -1;
    int k = (y - r.y - 1) / ITEM_H;
    int i = d->dropFirst + k;
    const PlatControl* c = &d->controls[d->dropped];
    return k >= 0 && k < VisibleItems(d) && i < c->itemCount ? i : -1;
}

static void DropChoose(PlatDialogRec* d, int item) {
    PlatControl* c = &d->controls[d->dropped];
    bool changed = item >= 0 && item != c->selection;
    if (item >= 0) c->selection = item;
    PlatDropListClose(d);
    PlatDialogRedraw(d);
    if (changed) PlatDialogCommand(d, c, PLAT_NC_SELCHANGE);
}

static bool DropFilter(PlatStylusAction action, int x, int y) {
    PlatDialogRec* d = s_dropDialog;
    if (!d || !d->used || !d->dropList) {
        s_dropDialog = nullptr;
        PlatSetStylusFilter(nullptr);
        return false;
    }
    int item = DropItemAt(d, x, y);
    PlatRect r;
    PlatGetWindowRect(d->dropList, &r);
    if (action == PLAT_STYLUS_DOWN) {
        if (!PlatRectContains(r, x, y)) {
            // A tap anywhere else (the box itself too) closes the list and goes no further.
            PlatDropListClose(d);
            PlatDialogRedraw(d);
            return true;
        }
        d->dropTracking = true;
    }
    if (d->dropTracking && item >= 0 && item != d->dropHot) {
        d->dropHot = item;
        PaintList(d);
    }
    if (action == PLAT_STYLUS_UP && d->dropTracking) {
        d->dropTracking = false;
        if (item >= 0) DropChoose(d, item);
    }
    return true;
}

static intptr_t DropListProc(PlatWindow window, uint32_t message, uintptr_t wparam,
                             intptr_t lparam) {
    if (message == PLAT_MSG_PAINT && s_dropDialog && s_dropDialog->dropList == window) {
        PaintList(s_dropDialog);
        return 0;
    }
    if (message == PLAT_MSG_DESTROY && s_dropDialog && s_dropDialog->dropList == window) {
        s_dropDialog->dropList = 0;
        s_dropDialog->dropped = -1;
        s_dropDialog = nullptr;
        PlatSetStylusFilter(nullptr);
        return 0;
    }
    return PlatDefWindowProc(window, message, wparam, lparam);
}

void PlatDropListClose(PlatDialogRec* d) {
    if (!d || !d->dropList) return;
    PlatWindow w = d->dropList;
    d->dropList = 0;
    d->dropped = -1;
    d->dropTracking = false;
    if (s_dropDialog == d) {
        s_dropDialog = nullptr;
        PlatSetStylusFilter(nullptr);
    }
    if (PlatIsWindow(w)) PlatDestroyWindow(w);
}

void PlatDropListOpen(PlatDialogRec* d, PlatControl* c) {
    if (s_dropDialog) PlatDropListClose(s_dropDialog);
    PlatDropListClose(d);
    if (c->itemCount == 0) return;
    PlatRect dialog;
    PlatGetWindowRect(d->window, &dialog);
    PlatRect box = BoxRect(c);
    int room = c->rect.h - box.h;
    int screen = PlatInputPanelTop() - PLAT_NAV_BAR_HEIGHT;
    if (room > screen) room = screen;
    int rows = c->itemCount;
    if (rows * ITEM_H + 2 > room) rows = (room - 2) / ITEM_H;
    if (rows < 1) rows = 1;
    if (rows > c->itemCount) rows = c->itemCount;
    int h = rows * ITEM_H + 2;
    int x = dialog.x + box.x, y = dialog.y + box.y + box.h - 1;
    // Below the box when it fits above the input panel and the menu bar, else above it; a
    // list too long for either side lies as low as the screen lets it, over its box.
    if (y + h > PlatInputPanelTop()) y = dialog.y + box.y - h + 1;
    if (y < PLAT_NAV_BAR_HEIGHT) y = PlatInputPanelTop() - h;
    PlatRegisterClass(u"PlatDropList", DropListProc, 0, PLAT_UI_FIELD);
    PlatWindow w = PlatCreateWindow(u"PlatDropList", u"", PLAT_WS_TOPMOST | PLAT_WS_NOACTIVATE, x,
                                    y, box.w, h, d->window);
    if (!w) return;
    d->dropList = w;
    d->dropped = int(c - d->controls);
    d->dropHot = c->selection;
    d->dropFirst = 0;
    if (c->selection >= rows) d->dropFirst = c->selection - rows + 1;
    d->dropTracking = false;
    s_dropDialog = d;
    PlatShowWindow(w, true);
    PaintList(d);
    PlatSetStylusFilter(DropFilter);
}

bool PlatDropListKey(PlatDialogRec* d, uint32_t key) {
    const PlatControl* c = &d->controls[d->dropped];
    int hot = d->dropHot;
    switch (key) {
    case PLAT_KEY_UP:
        hot = hot > 0 ? hot - 1 : 0;
        break;
    case PLAT_KEY_DOWN:
        hot = hot + 1 < c->itemCount ? hot + 1 : c->itemCount - 1;
        break;
    case PLAT_KEY_ENTER:
    case PLAT_KEY_SPACE:
        DropChoose(d, hot);
        return true;
    case PLAT_KEY_ESCAPE:
        PlatDropListClose(d);
        PlatDialogRedraw(d);
        return true;
    default:
        return false;
    }
    int shown = VisibleItems(d);
    if (hot < d->dropFirst) d->dropFirst = hot;
    if (shown > 0 && hot >= d->dropFirst + shown) d->dropFirst = hot - shown + 1;
    d->dropHot = hot;
    PaintList(d);
    return true;
}

static void Paint(PlatSurface s, const PlatControl* c, bool focused, bool) {
    bool dropped = s_dropDialog && s_dropDialog->dropped >= 0 &&
                   &s_dropDialog->controls[s_dropDialog->dropped] == c;
    PaintBox(s, c, focused, dropped);
}

static bool StylusDown(PlatDialogRec* d, PlatControl* c, int x, int y) {
    if (!PlatRectContains(BoxRect(c), x, y)) return false;
    PlatDropListOpen(d, c);
    // The stylus may slide onto an item and choose it as it is lifted; but a list that lies
    // over its box waits for a tap of its own, or the lifting would choose what it lands on.
    PlatRect list, dialog;
    if (d->dropList && PlatGetWindowRect(d->dropList, &list) &&
        PlatGetWindowRect(d->window, &dialog))
        d->dropTracking = !PlatRectContains(list, dialog.x + x, dialog.y + y);
    return false;
}

static bool Key(PlatDialogRec* d, PlatControl* c, uint32_t key) {
    if (key == PLAT_KEY_SPACE) {
        PlatDropListOpen(d, c);
        return true;
    }
    int step = key == PLAT_KEY_UP ? -1 : key == PLAT_KEY_DOWN ? 1 : 0;
    if (!step) return false;
    int next = c->selection + step;
    if (next >= 0 && next < c->itemCount) {
        c->selection = next;
        PlatDialogRedraw(d);
        PlatDialogCommand(d, c, PLAT_NC_SELCHANGE);
    }
    return true;
}

const PlatControlKind g_platDropListControl = {
    true, Paint, StylusDown, nullptr, nullptr, Key, nullptr, nullptr,
};
