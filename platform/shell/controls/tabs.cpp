// Tab strips: a row of tabs over a framed page; the selected tab stands in front. The stylus
// picks a tab, left and right step through them.
#include "platform/shell/controls/controls_internal.h"

// Lays the tabs out from their text widths and keeps one of them selected. TabRect gives both the
// painting and the stylus test their rectangles, so a press lands on the tab seen there. Stylus
// and keys both go through Select, which stores the new index, redraws and then notifies the
// dialog.
enum { TAB_H = 20, TAB_PAD = 7 };

static PlatRect TabRect(const PlatControl* c, int index) {
    int x = c->rect.x + 2;
    // Neighbours share one border column: texts 30 and 40 wide give tabs at 2 and 45 from the
    // left, 44 and 54 wide.
    for (int i = 0; i < index; ++i)
        x += PlatUiTextWidth(c->items[i]) + 2 * TAB_PAD - 1;
    return PlatRect{x, c->rect.y, PlatUiTextWidth(c->items[index]) + 2 * TAB_PAD, TAB_H};
}

static void PaintTabs(PlatSurface s, const PlatControl* c, bool focused, bool cues) {
    PlatRect page{c->rect.x, c->rect.y + TAB_H - 1, c->rect.w, c->rect.h - TAB_H + 1};
    PlatUiFill(s, page.x, page.y, page.w, page.h, PLAT_UI_PANEL);
    PlatUiFrame(s, page, PLAT_UI_GOLD);
    for (int i = 0; i < c->itemCount; ++i) {
        // Left for last, since the selected tab must cover the page's top border.
        if (i == c->selection) continue;
        PlatRect t = TabRect(c, i);
        PlatRect face{t.x, t.y + 2, t.w, t.h - 2};
        PlatUiFill(s, face.x, face.y, face.w, face.h, PLAT_UI_FACE);
        PlatUiFrame(s, face, PLAT_UI_GOLD_DEEP);
        PlatUiText(s, PlatRect{face.x, face.y + 1, face.w, face.h - 1}, c->items[i],
                   PlatControlInk(c),
                   PLAT_DT_SINGLELINE | PLAT_DT_CENTER | PLAT_DT_VCENTER | PLAT_DT_NOPREFIX);
    }
    if (c->selection >= 0 && c->selection < c->itemCount) {
        // The selected tab stands in front, joined to its page.
        PlatRect t = TabRect(c, c->selection);
        PlatUiFill(s, t.x, t.y, t.w, t.h, PLAT_UI_PANEL);
        PlatUiFrame(s, PlatRect{t.x, t.y, t.w, t.h + 1}, PLAT_UI_GOLD);
        // Clears the page's border row and the tab's own bottom edge, leaving the side lines to
        // run into the page.
        PlatUiFill(s, t.x + 1, t.y + t.h - 1, t.w - 2, 2, PLAT_UI_PANEL);
        PlatUiText(s, PlatRect{t.x, t.y, t.w, t.h}, c->items[c->selection], PlatControlInk(c),
                   PLAT_DT_SINGLELINE | PLAT_DT_CENTER | PLAT_DT_VCENTER | PLAT_DT_NOPREFIX, true);
        if (focused && cues) PlatUiFocusFrame(s, PlatRect{t.x + 2, t.y + 2, t.w - 4, t.h - 4});
    }
}

static void Select(PlatDialogRec* d, PlatControl* c, int index) {
    // Stepping past either end is refused rather than wrapped, and picking the selected tab again
    // sends no notification.
    if (index < 0 || index >= c->itemCount || index == c->selection) return;
    c->selection = index;
    PlatDialogRedraw(d);
    PlatDialogNotify(d, c, PLAT_TCN_SELCHANGE);
}

static bool StylusDown(PlatDialogRec* d, PlatControl* c, int x, int y) {
    for (int i = 0; i < c->itemCount; ++i)
        if (PlatRectContains(TabRect(c, i), x, y)) Select(d, c, i);
    return false;
}

static bool Key(PlatDialogRec* d, PlatControl* c, uint32_t key) {
    if (key == PLAT_KEY_LEFT)
        Select(d, c, c->selection - 1);
    else if (key == PLAT_KEY_RIGHT)
        Select(d, c, c->selection + 1);
    else
        return false;
    // Taken even when the selection could not move.
    return true;
}

const PlatControlKind g_platTabControl = {
    true, PaintTabs, StylusDown, nullptr, nullptr, Key, nullptr, nullptr,
};
