// Tab strips: a row of tabs over a framed page; the selected tab stands in front. The stylus
// picks a tab, left and right step through them. The program inserts the tabs and reads which
// one is selected.
#include "platform/plat_dialog.h"
#include "platform/shell/controls/controls_internal.h"

// Lays tabs out from their text widths, draws them over a page, and moves the selection by stylus
// or key. Painting and hit testing both use TabRect, so what is drawn is what can be touched. User
// input goes through Select, which redraws and notifies the dialog; the first insertion sets the
// selection directly and sends no notice. A selection of -1 means that no tab is selected.
enum { TAB_H = 20, TAB_PAD = 7 };

static PlatControlItems* Tabs(PlatControl* c) {
    return PlatControlState<PlatControlItems>(c);
}
static const PlatControlItems* Tabs(const PlatControl* c) {
    return PlatControlState<PlatControlItems>(c);
}

// A selection of 0 would name the first tab, so an empty strip needs -1; PlatTabInsertItem relies
// on it.
static void InitTabs(PlatControl* c) {
    Tabs(c)->selection = -1;
}

// Adds up the widths of the tabs before this one, so index must name an existing tab. Neighbours
// share one pixel column for their border: a text 30 wide makes a tab of 44, and the next starts
// 43 further on.
static PlatRect TabRect(const PlatControl* c, int index) {
    int x = c->rect.x + 2;
    for (int i = 0; i < index; ++i)
        x += PlatUiTextWidth(Tabs(c)->items[i]) + 2 * TAB_PAD - 1;
    return PlatRect{x, c->rect.y, PlatUiTextWidth(Tabs(c)->items[index]) + 2 * TAB_PAD, TAB_H};
}

static void PaintTabs(PlatSurface s, const PlatControl* c, bool focused, bool cues) {
    // The page starts on the last pixel row of the tabs, so that the two borders meet.
    PlatRect page{c->rect.x, c->rect.y + TAB_H - 1, c->rect.w, c->rect.h - TAB_H + 1};
    PlatUiFill(s, page.x, page.y, page.w, page.h, PLAT_UI_PANEL);
    PlatUiFrame(s, page, PLAT_UI_GOLD);
    for (int i = 0; i < Tabs(c)->count; ++i) {
        if (i == Tabs(c)->selection) continue;
        PlatRect t = TabRect(c, i);
        // Tabs at the back are two pixels lower at the top than the selected one.
        PlatRect face{t.x, t.y + 2, t.w, t.h - 2};
        PlatUiFill(s, face.x, face.y, face.w, face.h, PLAT_UI_FACE);
        PlatUiFrame(s, face, PLAT_UI_GOLD_DEEP);
        PlatUiText(s, PlatRect{face.x, face.y + 1, face.w, face.h - 1}, Tabs(c)->items[i],
                   PlatControlInk(c),
                   PLAT_DT_SINGLELINE | PLAT_DT_CENTER | PLAT_DT_VCENTER | PLAT_DT_NOPREFIX);
    }
    if (Tabs(c)->selection >= 0 && Tabs(c)->selection < Tabs(c)->count) {
        // The selected tab stands in front, joined to its page.
        PlatRect t = TabRect(c, Tabs(c)->selection);
        PlatUiFill(s, t.x, t.y, t.w, t.h, PLAT_UI_PANEL);
        // The frame reaches one row below the tab. The fill after it wipes that bottom edge and
        // the page's border under the tab, but leaves the side lines.
        PlatUiFrame(s, PlatRect{t.x, t.y, t.w, t.h + 1}, PLAT_UI_GOLD);
        PlatUiFill(s, t.x + 1, t.y + t.h - 1, t.w - 2, 2, PLAT_UI_PANEL);
        PlatUiText(s, PlatRect{t.x, t.y, t.w, t.h}, Tabs(c)->items[Tabs(c)->selection],
                   PlatControlInk(c),
                   PLAT_DT_SINGLELINE | PLAT_DT_CENTER | PLAT_DT_VCENTER | PLAT_DT_NOPREFIX, true);
        if (focused && cues) PlatUiFocusFrame(s, PlatRect{t.x + 2, t.y + 2, t.w - 4, t.h - 4});
    }
}

static void Select(PlatDialogRec* d, PlatControl* c, int index) {
    // Stepping past either end or picking the selected tab again does nothing, so the dialog is
    // notified only of real changes.
    if (index < 0 || index >= Tabs(c)->count || index == Tabs(c)->selection) return;
    Tabs(c)->selection = index;
    PlatDialogRedraw(d);
    PlatDialogNotify(d, c, PLAT_TCN_SELCHANGE);
}

static bool StylusDown(PlatDialogRec* d, PlatControl* c, int x, int y) {
    for (int i = 0; i < Tabs(c)->count; ++i)
        if (PlatRectContains(TabRect(c, i), x, y)) Select(d, c, i);
    // Picking is finished on contact, so the stylus is not captured.
    return false;
}

static bool Key(PlatDialogRec* d, PlatControl* c, uint32_t key) {
    if (key == PLAT_KEY_LEFT)
        Select(d, c, Tabs(c)->selection - 1);
    else if (key == PLAT_KEY_RIGHT)
        Select(d, c, Tabs(c)->selection + 1);
    else
        return false;
    // Left and right count as used even at the ends of the strip.
    return true;
}

extern const PlatControlKind g_platTabControl = {
    true, InitTabs, PaintTabs, StylusDown, nullptr, nullptr,
    Key,  nullptr,  nullptr,   nullptr,    nullptr, nullptr,
};

int PlatTabInsertItem(PlatWindow dialog, int id, int position, const char16_t* text) {
    PlatControl* c = PlatDialogControlOfKind(dialog, id, PLAT_CTL_TAB);
    if (!c) return -1;
    int at = PlatInsertItem(Tabs(c), position, text);
    // The first tab inserted becomes the selected one. A negative result from the insertion
    // selects nothing and is returned to the caller.
    if (at >= 0 && Tabs(c)->selection < 0) Tabs(c)->selection = at;
    PlatDialogChanged(dialog);
    return at;
}

// Returns -1 both for a missing control and for a strip without a selection.
int PlatTabGetSelection(PlatWindow dialog, int id) {
    const PlatControl* c = PlatDialogControlOfKind(dialog, id, PLAT_CTL_TAB);
    return c ? Tabs(c)->selection : -1;
}
