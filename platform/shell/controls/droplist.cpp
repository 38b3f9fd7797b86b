// Drop-down lists: a box showing the selected item with an arrow; tapped (or on the space bar)
// it drops a list of the items in a window of its own, which takes the stylus until an item is
// chosen or the stylus lands elsewhere. Up and down step through the items in either state.
// The program adds the items, selects one and asks which one is selected and whether the
// list is dropped.
#include "platform/plat_dialog.h"
#include "platform/shell/controls/controls_internal.h"

// Keeps the open list's state in two places: the dialog record holds the window, the control's
// index, the first shown item, the hot item and the tracking flag, while a file-wide pointer tells
// the stylus filter and the window procedure which dialog that is. Opening fills both and then
// installs the filter; closing clears both before the window is destroyed. While the list is open,
// stylus and keys move just the hot item, and the control's selection changes when an item is
// chosen. With the list closed, the arrow keys change the selection at once.
enum { BOX_H = 19, ARROW_W = 15, ITEM_H = 19 };

static PlatControlItems* Items(PlatControl* c) {
    return PlatControlState<PlatControlItems>(c);
}
static const PlatControlItems* Items(const PlatControl* c) {
    return PlatControlState<PlatControlItems>(c);
}

// The one list dropped at a time: its dialog and control (none: no list), its window, the item
// under the stylus or the keys, the first item shown, whether the stylus is down on it.
struct DropList {
    PlatDialogRec* dialog;
    int control;
    PlatWindow window;
    int hot;
    int first;
    bool tracking;
};
static DropList s_drop;

void PlatResetDropList(void) {
    s_drop = DropList{};
}

static bool Dropped(const PlatDialogRec* d, const PlatControl* c) {
    return s_drop.dialog == d && s_drop.window && &d->controls[s_drop.control] == c;
}

static const PlatControl* DroppedControl(void) {
    return &s_drop.dialog->controls[s_drop.control];
}

static void InitList(PlatControl* c) {
    Items(c)->selection = -1;
}

// The control's rectangle also includes the space for the dropped list, so the box is its top 19
// pixels, or less when the control itself is lower.
static PlatRect BoxRect(const PlatControl* c) {
    return PlatRect{c->rect.x, c->rect.y, c->rect.w, c->rect.h < BOX_H ? c->rect.h : BOX_H};
}

static void PaintBox(PlatSurface s, const PlatControl* c, bool focused, bool dropped) {
    const PlatControlItems* list = Items(c);
    PlatRect box = BoxRect(c);
    PlatUiFill(s, box.x, box.y, box.w, box.h, PLAT_UI_FIELD);
    PlatRect arrow{box.x + box.w - ARROW_W, box.y, ARROW_W, box.h};
    if (dropped) PlatUiFill(s, arrow.x, arrow.y, arrow.w, arrow.h, PLAT_UI_GOLD);
    PlatUiFill(s, arrow.x, arrow.y, 1, arrow.h, PlatControlInk(c));
    PlatUiDownArrow(s, arrow, dropped ? PLAT_UI_PANEL : PlatControlInk(c));
    PlatUiFrame(s, box, PlatControlInk(c));
    PlatRect text{box.x + 2, box.y + 2, box.w - ARROW_W - 4, box.h - 4};
    bool lit = focused && !dropped;
    if (lit && list->selection >= 0)
        PlatUiFill(s, text.x, text.y, text.w, text.h, PLAT_UI_HIGHLIGHT);
    if (list->selection >= 0)
        PlatUiText(s, PlatRect{text.x + 2, text.y, text.w - 2, text.h},
                   list->items[list->selection], lit ? PLAT_UI_GOLD_LIGHT : PlatControlInk(c),
                   PLAT_DT_SINGLELINE | PLAT_DT_VCENTER | PLAT_DT_NOPREFIX);
}

static int VisibleItems(void) {
    PlatRect r;
    if (!PlatGetWindowRect(s_drop.window, &r)) return 0;
    return (r.h - 2) / ITEM_H;
}

static void PaintList(void) {
    PlatWindowRec* w = PlatWindowRecord(s_drop.window);
    if (!w || !s_drop.dialog) return;
    const PlatControlItems* list = Items(DroppedControl());
    PlatSurface s = w->backing;
    PlatUiFill(s, 0, 0, w->rect.w, w->rect.h, PLAT_UI_FIELD);
    PlatUiFrame(s, PlatRect{0, 0, w->rect.w, w->rect.h}, PLAT_UI_GOLD);
    int shown = VisibleItems();
    for (int k = 0; k < shown && s_drop.first + k < list->count; ++k) {
        int i = s_drop.first + k;
        PlatRect row{1, 1 + k * ITEM_H, w->rect.w - 2, ITEM_H};
        bool hot = i == s_drop.hot;
        if (hot) PlatUiFill(s, row.x, row.y, row.w, row.h, PLAT_UI_HIGHLIGHT);
        PlatUiText(s, PlatRect{row.x + 4, row.y, row.w - 8, row.h}, list->items[i],
                   hot ? PLAT_UI_GOLD_LIGHT : PLAT_UI_TEXT,
                   PLAT_DT_SINGLELINE | PLAT_DT_VCENTER | PLAT_DT_NOPREFIX);
    }
    PlatMarkWindowChanged(s_drop.window, nullptr);
}

// The item at a device point, -1 outside the list.
static int DropItemAt(int x, int y) {
    PlatRect r;
    if (!PlatGetWindowRect(s_drop.window, &r) || !PlatRectContains(r, x, y)) return -1;
    int k = (y - r.y - 1) / ITEM_H;
    int i = s_drop.first + k;
    return k >= 0 && k < VisibleItems() && i < Items(DroppedControl())->count ? i : -1;
}

static void Close(void) {
    PlatWindow w = s_drop.window;
    if (!s_drop.dialog) return;
    s_drop = DropList{};
    PlatSetStylusFilter(nullptr);
    if (w && PlatIsWindow(w)) PlatDestroyWindow(w);
}

static void CloseAndRedraw(PlatDialogRec* d) {
    Close();
    PlatDialogRedraw(d);
}

static void DropChoose(int item) {
    PlatDialogRec* d = s_drop.dialog;
    PlatControl* c = &d->controls[s_drop.control];
    bool changed = item >= 0 && item != Items(c)->selection;
    if (item >= 0) Items(c)->selection = item;
    CloseAndRedraw(d);
    if (changed) PlatDialogCommand(d, c, PLAT_NC_SELCHANGE);
}

static bool DropFilter(PlatStylusAction action, int x, int y) {
    PlatDialogRec* d = s_drop.dialog;
    if (!d || !d->used || !s_drop.window) {
        Close();
        return false;
    }
    int item = DropItemAt(x, y);
    PlatRect r;
    PlatGetWindowRect(s_drop.window, &r);
    if (action == PLAT_STYLUS_DOWN) {
        if (!PlatRectContains(r, x, y)) {
            // A tap anywhere else (the box itself too) closes the list and goes no further.
            CloseAndRedraw(d);
            return true;
        }
        s_drop.tracking = true;
    }
    if (s_drop.tracking && item >= 0 && item != s_drop.hot) {
        s_drop.hot = item;
        PaintList();
    }
    if (action == PLAT_STYLUS_UP && s_drop.tracking) {
        s_drop.tracking = false;
        if (item >= 0) DropChoose(item);
    }
    return true;
}

static intptr_t DropListProc(PlatWindow window, uint32_t message, uintptr_t wparam,
                             intptr_t lparam) {
    bool ours = s_drop.dialog && s_drop.window == window;
    if (message == PLAT_MSG_PAINT && ours) {
        PaintList();
        return 0;
    }
    if (message == PLAT_MSG_DESTROY && ours) {
        // The window goes without the list being closed (its dialog went first).
        s_drop = DropList{};
        PlatSetStylusFilter(nullptr);
        return 0;
    }
    return PlatDefWindowProc(window, message, wparam, lparam);
}

// Drops c's list below its box, or above it when it does not fit above the input panel and
// the menu bar; a list too long for either side lies as low as the screen lets it, over its
// box. Closes any other list first.
static void Open(PlatDialogRec* d, PlatControl* c) {
    Close();
    const PlatControlItems* list = Items(c);
    if (list->count == 0) return;
    PlatRect dialog;
    PlatGetWindowRect(d->window, &dialog);
    PlatRect box = BoxRect(c);
    int room = c->rect.h - box.h;
    int screen = PlatInputPanelTop() - PLAT_NAV_BAR_HEIGHT;
    if (room > screen) room = screen;
    int rows = list->count;
    if (rows * ITEM_H + 2 > room) rows = (room - 2) / ITEM_H;
    if (rows < 1) rows = 1;
    if (rows > list->count) rows = list->count;
    int h = rows * ITEM_H + 2;
    int x = dialog.x + box.x, y = dialog.y + box.y + box.h - 1;
    if (y + h > PlatInputPanelTop()) y = dialog.y + box.y - h + 1;
    if (y < PLAT_NAV_BAR_HEIGHT) y = PlatInputPanelTop() - h;
    PlatRegisterClass(u"PlatDropList", DropListProc, 0, PLAT_UI_FIELD);
    PlatWindow w = PlatCreateWindow(u"PlatDropList", u"", PLAT_WS_TOPMOST | PLAT_WS_NOACTIVATE, x,
                                    y, box.w, h, d->window);
    if (!w) return;
    s_drop.dialog = d;
    s_drop.control = int(c - d->controls);
    s_drop.window = w;
    s_drop.hot = list->selection;
    s_drop.first = list->selection >= rows ? list->selection - rows + 1 : 0;
    s_drop.tracking = false;
    PlatShowWindow(w, true);
    PaintList();
    PlatSetStylusFilter(DropFilter);
}

// The keys while the list is dropped: they move through it, choose, or close it.
static bool ListKey(uint32_t key) {
    const PlatControlItems* list = Items(DroppedControl());
    int hot = s_drop.hot;
    switch (key) {
    case PLAT_KEY_UP:
        hot = hot > 0 ? hot - 1 : 0;
        break;
    case PLAT_KEY_DOWN:
        hot = hot + 1 < list->count ? hot + 1 : list->count - 1;
        break;
    case PLAT_KEY_ENTER:
    case PLAT_KEY_SPACE:
        DropChoose(hot);
        return true;
    case PLAT_KEY_ESCAPE:
        CloseAndRedraw(s_drop.dialog);
        return true;
    default:
        return false;
    }
    int shown = VisibleItems();
    if (hot < s_drop.first) s_drop.first = hot;
    if (shown > 0 && hot >= s_drop.first + shown) s_drop.first = hot - shown + 1;
    s_drop.hot = hot;
    PaintList();
    return true;
}

static void Paint(PlatSurface s, const PlatControl* c, bool focused, bool) {
    bool dropped = s_drop.dialog && s_drop.window && DroppedControl() == c;
    PaintBox(s, c, focused, dropped);
}

static bool StylusDown(PlatDialogRec* d, PlatControl* c, int x, int y) {
    if (!PlatRectContains(BoxRect(c), x, y)) return false;
    Open(d, c);
    // The stylus may slide onto an item and choose it as it is lifted; but a list that lies
    // over its box waits for a tap of its own, or the lifting would choose what it lands on.
    PlatRect list, dialog;
    if (Dropped(d, c) && PlatGetWindowRect(s_drop.window, &list) &&
        PlatGetWindowRect(d->window, &dialog))
        s_drop.tracking = !PlatRectContains(list, dialog.x + x, dialog.y + y);
    return false;
}

static bool Key(PlatDialogRec* d, PlatControl* c, uint32_t key) {
    if (Dropped(d, c)) return ListKey(key);
    if (key == PLAT_KEY_SPACE) {
        Open(d, c);
        return true;
    }
    int step = key == PLAT_KEY_UP ? -1 : key == PLAT_KEY_DOWN ? 1 : 0;
    if (!step) return false;
    PlatControlItems* list = Items(c);
    int next = list->selection + step;
    if (next >= 0 && next < list->count) {
        list->selection = next;
        PlatDialogRedraw(d);
        PlatDialogCommand(d, c, PLAT_NC_SELCHANGE);
    }
    return true;
}

// Losing the focus, or the dialog's end, closes the list.
static void Release(PlatDialogRec* d, PlatControl* c) {
    if (Dropped(d, c)) Close();
}

extern const PlatControlKind g_platDropListControl = {
    true, InitList, Paint,   StylusDown, nullptr, nullptr,
    Key,  nullptr,  nullptr, nullptr,    nullptr, Release,
};

int PlatListAddItem(PlatWindow dialog, int id, const char16_t* text) {
    PlatControl* c = PlatDialogControlOfKind(dialog, id, PLAT_CTL_COMBOLIST);
    if (!c) return -1;
    int at = PlatInsertItem(Items(c), Items(c)->count, text);
    PlatDialogChanged(dialog);
    return at;
}

bool PlatListSetSelection(PlatWindow dialog, int id, int index) {
    PlatControl* c = PlatDialogControlOfKind(dialog, id, PLAT_CTL_COMBOLIST);
    if (!c || index < -1 || index >= Items(c)->count) return false;
    Items(c)->selection = index;
    return PlatDialogChanged(dialog);
}

int PlatListGetSelection(PlatWindow dialog, int id) {
    const PlatControl* c = PlatDialogControlOfKind(dialog, id, PLAT_CTL_COMBOLIST);
    return c ? Items(c)->selection : -1;
}

bool PlatListIsDropped(PlatWindow dialog, int id) {
    PlatControl* c = PlatDialogControlOfKind(dialog, id, PLAT_CTL_COMBOLIST);
    return c && Dropped(PlatDialogRecord(dialog), c);
}
