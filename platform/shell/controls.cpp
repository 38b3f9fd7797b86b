// The dialogs' controls: static text, icons, push buttons, radio buttons, drop-down lists (with
// their dropped list), vertical sliders, tab strips and capitalising edit fields. Each kind
// draws itself and answers the stylus and the keys; notifications go through the dialog.
#include <cstring>

#include "platform/plat_resources.h"
#include "platform/plat_text.h"
#include "platform/shell/ui_internal.h"

namespace {

enum { BOX_H = 19, ARROW_W = 15, ITEM_H = 19 };
enum { RADIO_D = 12, RADIO_GAP = 5 };
enum { THUMB_H = 11, THUMB_MAX_W = 22 };
enum { TAB_H = 20, TAB_PAD = 7 };
enum { EDIT_PAD = 3 };

bool Enabled(const PlatControl* c) {
    return !(c->style & PLAT_CTS_DISABLED);
}

PlatColor Ink(const PlatControl* c) {
    return Enabled(c) ? PLAT_UI_BLACK : PLAT_UI_GREY_TEXT;
}

} // namespace

void PlatControlInit(PlatControl* c) {
    std::memset(c, 0, sizeof *c);
    c->id = -1;
    c->selection = -1;
    c->dragOffset = -1;
    c->rangeMax = 100;
}

bool PlatControlTakesFocus(const PlatControl* c) {
    switch (c->kind) {
    case PLAT_CTL_BUTTON:
    case PLAT_CTL_DEFBUTTON:
    case PLAT_CTL_RADIO:
    case PLAT_CTL_COMBOLIST:
    case PLAT_CTL_SLIDER:
    case PLAT_CTL_TAB:
    case PLAT_CTL_EDIT:
        return true;
    default:
        return false;
    }
}

// --- sliders -------------------------------------------------------------------------------

static int Travel(const PlatControl* c) {
    int t = c->rect.h - THUMB_H - 2;
    return t > 1 ? t : 1;
}

static PlatRect ThumbRect(const PlatControl* c) {
    int w = c->rect.w - 4 < THUMB_MAX_W ? c->rect.w - 4 : THUMB_MAX_W;
    int span = c->rangeMax - c->rangeMin;
    int offset = span > 0 ? int(int64_t(c->pos - c->rangeMin) * Travel(c) / span) : 0;
    return PlatRect{c->rect.x + (c->rect.w - w) / 2, c->rect.y + 1 + offset, w, THUMB_H};
}

void PlatSliderSetPosition(PlatControl* c, int pos) {
    c->pos = pos < c->rangeMin ? c->rangeMin : pos > c->rangeMax ? c->rangeMax : pos;
}

// The position whose thumb top lies at y (dialog pixels), rounded to the nearest.
static int PositionAt(const PlatControl* c, int thumbTop) {
    int span = c->rangeMax - c->rangeMin;
    int offset = thumbTop - c->rect.y - 1;
    if (offset < 0) offset = 0;
    if (offset > Travel(c)) offset = Travel(c);
    int travel = Travel(c);
    return c->rangeMin + int((int64_t(offset) * span + travel / 2) / travel);
}

static int LineSize(const PlatControl* c) {
    int s = (c->rangeMax - c->rangeMin) / 32;
    return s > 0 ? s : 1;
}

static int PageSize(const PlatControl* c) {
    int s = (c->rangeMax - c->rangeMin) / 8;
    return s > 0 ? s : 1;
}

static void PaintSlider(PlatSurface s, const PlatControl* c) {
    int cx = c->rect.x + c->rect.w / 2;
    int top = c->rect.y + 1 + THUMB_H / 2, h = Travel(c);
    PlatUiFill(s, cx - 2, top, 4, h + 1, PLAT_UI_WHITE);
    PlatUiFrame(s, PlatRect{cx - 2, top, 4, h + 1}, PLAT_UI_SHADOW);
    PlatUiFill(s, cx - 1, top + 1, 1, h - 1, PLAT_UI_BLACK);
    PlatRect t = ThumbRect(c);
    bool dragging = c->pressed && c->dragOffset >= 0;
    PlatUiFill(s, t.x, t.y, t.w, t.h, dragging ? PLAT_UI_HIGHLIGHT : PLAT_UI_FACE);
    PlatUiFill(s, t.x + 1, t.y + 1, t.w - 2, 1, dragging ? 0x5A7AD8 : PLAT_UI_WHITE);
    PlatUiFrame(s, t, Enabled(c) ? PLAT_UI_BLACK : PLAT_UI_GREY_TEXT);
    PlatUiFill(s, t.x + 3, t.y + t.h / 2, t.w - 6, 1, dragging ? PLAT_UI_WHITE : PLAT_UI_SHADOW);
}

// Moves the slider to pos and tells the dialog when it moved (or always, for a page or a key).
static void SliderMove(PlatDialogRec* d, PlatControl* c, int pos, uint32_t code, bool always) {
    int old = c->pos;
    PlatSliderSetPosition(c, pos);
    PlatDialogRedraw(d);
    if (always || c->pos != old) PlatDialogScroll(d, c, code);
}

// --- drop-down lists -----------------------------------------------------------------------

static PlatRect BoxRect(const PlatControl* c) {
    return PlatRect{c->rect.x, c->rect.y, c->rect.w, c->rect.h < BOX_H ? c->rect.h : BOX_H};
}

static void PaintComboList(PlatSurface s, const PlatControl* c, bool focused, bool dropped) {
    PlatRect box = BoxRect(c);
    PlatUiFill(s, box.x, box.y, box.w, box.h, PLAT_UI_WHITE);
    PlatRect arrow{box.x + box.w - ARROW_W, box.y, ARROW_W, box.h};
    if (dropped) PlatUiFill(s, arrow.x, arrow.y, arrow.w, arrow.h, PLAT_UI_BLACK);
    PlatUiFill(s, arrow.x, arrow.y, 1, arrow.h, Ink(c));
    PlatUiDownArrow(s, arrow, dropped ? PLAT_UI_WHITE : Ink(c));
    PlatUiFrame(s, box, Ink(c));
    PlatRect text{box.x + 2, box.y + 2, box.w - ARROW_W - 4, box.h - 4};
    bool lit = focused && !dropped;
    if (lit && c->selection >= 0) PlatUiFill(s, text.x, text.y, text.w, text.h, PLAT_UI_HIGHLIGHT);
    if (c->selection >= 0)
        PlatUiText(s, PlatRect{text.x + 2, text.y, text.w - 2, text.h}, c->items[c->selection],
                   lit ? PLAT_UI_WHITE : Ink(c),
                   PLAT_DT_SINGLELINE | PLAT_DT_VCENTER | PLAT_DT_NOPREFIX);
}

static PlatDialogRec* s_dropDialog; // the dialog whose list is dropped

static int VisibleItems(const PlatDialogRec* d) {
    PlatRect r;
    if (!PlatGetWindowRect(d->dropList, &r)) return 0;
    return (r.h - 2) / ITEM_H;
}

static void PaintDropList(PlatDialogRec* d) {
    PlatWindowRec* w = PlatWindowRecord(d->dropList);
    if (!w || d->dropped < 0) return;
    const PlatControl* c = &d->controls[d->dropped];
    PlatSurface s = w->backing;
    PlatUiFill(s, 0, 0, w->rect.w, w->rect.h, PLAT_UI_WHITE);
    PlatUiFrame(s, PlatRect{0, 0, w->rect.w, w->rect.h}, PLAT_UI_BLACK);
    int shown = VisibleItems(d);
    for (int k = 0; k < shown && d->dropFirst + k < c->itemCount; ++k) {
        int i = d->dropFirst + k;
        PlatRect row{1, 1 + k * ITEM_H, w->rect.w - 2, ITEM_H};
        bool hot = i == d->dropHot;
        if (hot) PlatUiFill(s, row.x, row.y, row.w, row.h, PLAT_UI_HIGHLIGHT);
        PlatUiText(s, PlatRect{row.x + 4, row.y, row.w - 8, row.h}, c->items[i],
                   hot ? PLAT_UI_WHITE : PLAT_UI_BLACK,
                   PLAT_DT_SINGLELINE | PLAT_DT_VCENTER | PLAT_DT_NOPREFIX);
    }
    PlatMarkScreenChanged();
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

static bool DropFilter(int action, int x, int y) {
    PlatDialogRec* d = s_dropDialog;
    if (!d || !d->used || !d->dropList) {
        s_dropDialog = nullptr;
        PlatSetStylusFilter(nullptr);
        return false;
    }
    int item = DropItemAt(d, x, y);
    PlatRect r;
    PlatGetWindowRect(d->dropList, &r);
    if (action == 1) {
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
        PaintDropList(d);
    }
    if (action == 0 && d->dropTracking) {
        d->dropTracking = false;
        if (item >= 0) DropChoose(d, item);
    }
    return true;
}

static intptr_t DropListProc(PlatWindow window, uint32_t message, uintptr_t wparam,
                             intptr_t lparam) {
    if (message == PLAT_MSG_PAINT && s_dropDialog && s_dropDialog->dropList == window) {
        PaintDropList(s_dropDialog);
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
    int rows = c->itemCount;
    if (rows * ITEM_H + 2 > room) rows = (room - 2) / ITEM_H;
    if (rows < 1) rows = 1;
    if (rows > c->itemCount) rows = c->itemCount;
    int h = rows * ITEM_H + 2;
    int x = dialog.x + box.x, y = dialog.y + box.y + box.h - 1;
    // Below the box when it fits above the input panel and the menu bar, else above it.
    if (y + h > PlatInputPanelTop()) y = dialog.y + box.y - h + 1;
    PlatRegisterClass(u"PlatDropList", DropListProc, 0, PLAT_UI_WHITE);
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
    PaintDropList(d);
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
    PaintDropList(d);
    return true;
}

// --- tab strips ----------------------------------------------------------------------------

static PlatRect TabRect(const PlatControl* c, int index) {
    int x = c->rect.x + 2;
    for (int i = 0; i < index; ++i)
        x += PlatUiTextWidth(c->items[i]) + 2 * TAB_PAD - 1;
    return PlatRect{x, c->rect.y, PlatUiTextWidth(c->items[index]) + 2 * TAB_PAD, TAB_H};
}

static void PaintTab(PlatSurface s, const PlatControl* c, bool focused, bool cues) {
    PlatRect page{c->rect.x, c->rect.y + TAB_H - 1, c->rect.w, c->rect.h - TAB_H + 1};
    PlatUiFill(s, page.x, page.y, page.w, page.h, PLAT_UI_WHITE);
    PlatUiFrame(s, page, PLAT_UI_BLACK);
    for (int i = 0; i < c->itemCount; ++i) {
        if (i == c->selection) continue;
        PlatRect t = TabRect(c, i);
        PlatRect face{t.x, t.y + 2, t.w, t.h - 2};
        PlatUiFill(s, face.x, face.y, face.w, face.h, PLAT_UI_FACE);
        PlatUiFrame(s, face, PLAT_UI_BLACK);
        PlatUiText(s, PlatRect{face.x, face.y + 1, face.w, face.h - 1}, c->items[i], Ink(c),
                   PLAT_DT_SINGLELINE | PLAT_DT_CENTER | PLAT_DT_VCENTER | PLAT_DT_NOPREFIX);
    }
    if (c->selection >= 0 && c->selection < c->itemCount) {
        // The selected tab stands in front, joined to its page.
        PlatRect t = TabRect(c, c->selection);
        PlatUiFill(s, t.x, t.y, t.w, t.h, PLAT_UI_WHITE);
        PlatUiFrame(s, PlatRect{t.x, t.y, t.w, t.h + 1}, PLAT_UI_BLACK);
        PlatUiFill(s, t.x + 1, t.y + t.h - 1, t.w - 2, 2, PLAT_UI_WHITE);
        PlatUiText(s, PlatRect{t.x, t.y, t.w, t.h}, c->items[c->selection], Ink(c),
                   PLAT_DT_SINGLELINE | PLAT_DT_CENTER | PLAT_DT_VCENTER | PLAT_DT_NOPREFIX, true);
        if (focused && cues) PlatUiFocusFrame(s, PlatRect{t.x + 2, t.y + 2, t.w - 4, t.h - 4});
    }
}

static void TabSelect(PlatDialogRec* d, PlatControl* c, int index) {
    if (index < 0 || index >= c->itemCount || index == c->selection) return;
    c->selection = index;
    PlatDialogRedraw(d);
    PlatDialogNotify(d, c, PLAT_TCN_SELCHANGE);
}

// --- edit fields ---------------------------------------------------------------------------

static int PrefixWidth(const PlatControl* c, int n) {
    char16_t part[PLAT_EDIT_TEXT];
    int len = int(PlatStrLen16(c->text));
    if (n > len) n = len;
    std::memcpy(part, c->text, size_t(n) * sizeof(char16_t));
    part[n] = 0;
    return PlatUiTextWidth(part);
}

static void KeepCaretVisible(PlatControl* c) {
    int inner = c->rect.w - 2 * EDIT_PAD - 1;
    int at = PrefixWidth(c, c->caret);
    if (at - c->scroll > inner) c->scroll = at - inner;
    if (at < c->scroll) c->scroll = at;
    if (c->scroll < 0) c->scroll = 0;
}

static void PaintEdit(PlatSurface s, const PlatControl* c, bool focused) {
    PlatUiFill(s, c->rect.x, c->rect.y, c->rect.w, c->rect.h, PLAT_UI_WHITE);
    PlatUiFrame(s, c->rect, Ink(c));
    PlatRect inner{c->rect.x + EDIT_PAD, c->rect.y + 1, c->rect.w - 2 * EDIT_PAD, c->rect.h - 2};
    PlatRect text{inner.x - c->scroll, inner.y, 10000, inner.h};
    PlatDrawTextOnSurface(s, PlatUiFont(false), Ink(c), c->text, -1, &text,
                          PLAT_DT_SINGLELINE | PLAT_DT_VCENTER | PLAT_DT_NOPREFIX, &inner);
    if (focused) {
        int x = inner.x + PrefixWidth(c, c->caret) - c->scroll;
        int h = PLAT_UI_FONT_HEIGHT;
        if (x >= inner.x && x < inner.x + inner.w)
            PlatUiFill(s, x, inner.y + (inner.h - h) / 2, 1, h, PLAT_UI_BLACK);
    }
}

static int CaretAt(const PlatControl* c, int x) {
    int want = x - c->rect.x - EDIT_PAD + c->scroll;
    int len = int(PlatStrLen16(c->text));
    int best = 0, bestDistance = 1 << 30;
    for (int i = 0; i <= len; ++i) {
        int d = PrefixWidth(c, i) - want;
        if (d < 0) d = -d;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

static char16_t Upper(char16_t ch) {
    if (ch >= u'a' && ch <= u'z') return char16_t(ch - 32);
    // Latin-1 letters, leaving out the division sign and y with diaeresis.
    if (ch >= 0xE0 && ch <= 0xFE && ch != 0xF7) return char16_t(ch - 32);
    return ch;
}

static void EditChanged(PlatDialogRec* d, PlatControl* c) {
    KeepCaretVisible(c);
    PlatDialogRedraw(d);
    PlatDialogCommand(d, c, PLAT_NC_CHANGE);
}

static bool EditChar(PlatDialogRec* d, PlatControl* c, char16_t ch) {
    int len = int(PlatStrLen16(c->text));
    if (ch == u'\b') {
        if (c->caret == 0) return true;
        std::memmove(c->text + c->caret - 1, c->text + c->caret, size_t(len - c->caret + 1) * 2);
        --c->caret;
        EditChanged(d, c);
        return true;
    }
    if (ch < 0x20 || ch == 0x7F) return false;
    if (len >= PLAT_EDIT_TEXT - 1) return true;
    if (c->capitalise == PLAT_CAPS_ALL_WORDS && (c->caret == 0 || c->text[c->caret - 1] == u' '))
        ch = Upper(ch);
    std::memmove(c->text + c->caret + 1, c->text + c->caret, size_t(len - c->caret + 1) * 2);
    c->text[c->caret++] = ch;
    EditChanged(d, c);
    return true;
}

static bool EditKey(PlatDialogRec* d, PlatControl* c, uint32_t key) {
    int len = int(PlatStrLen16(c->text));
    switch (key) {
    case PLAT_KEY_LEFT:
        if (c->caret > 0) --c->caret;
        break;
    case PLAT_KEY_RIGHT:
        if (c->caret < len) ++c->caret;
        break;
    case PLAT_KEY_DELETE:
        if (c->caret < len) {
            std::memmove(c->text + c->caret, c->text + c->caret + 1, size_t(len - c->caret) * 2);
            EditChanged(d, c);
        }
        return true;
    case PLAT_KEY_BACK:
        return true; // the character that comes with it deletes
    default:
        return false;
    }
    KeepCaretVisible(c);
    PlatDialogRedraw(d);
    return true;
}

// --- radio buttons -------------------------------------------------------------------------

static void PaintRadio(PlatSurface s, const PlatControl* c, bool focused, bool cues) {
    double cy = c->rect.y + c->rect.h / 2.0, cx = c->rect.x + 1 + RADIO_D / 2.0;
    PlatUiDisc(s, cx, cy, RADIO_D / 2.0, c->pressed ? PLAT_UI_FACE : PLAT_UI_WHITE);
    PlatUiDisc(s, cx, cy, RADIO_D / 2.0, Ink(c), 1.0);
    if (c->checked) PlatUiDisc(s, cx, cy, 2.6, Ink(c));
    PlatRect text{c->rect.x + RADIO_D + RADIO_GAP, c->rect.y, c->rect.w - RADIO_D - RADIO_GAP,
                  c->rect.h};
    PlatUiText(s, PlatRect{text.x, text.y - 2, text.w + 20, text.h + 4}, c->text, Ink(c),
               PLAT_DT_SINGLELINE | PLAT_DT_VCENTER | PLAT_DT_NOPREFIX);
    if (focused && cues) {
        int w = PlatUiTextWidth(c->text) + 4;
        PlatUiFocusFrame(s, PlatRect{text.x - 2, c->rect.y - 1, w, c->rect.h + 2});
    }
}

// An automatic radio button checks itself and clears the others of its group.
static void RadioAutoCheck(PlatDialogRec* d, PlatControl* c) {
    if (!(c->style & PLAT_CTS_AUTORADIO)) return;
    int i = int(c - d->controls);
    int first = i;
    while (first > 0 && !(d->controls[first].style & PLAT_CTS_GROUP) &&
           d->controls[first - 1].kind == PLAT_CTL_RADIO)
        --first;
    for (int k = first; k < d->controlCount && d->controls[k].kind == PLAT_CTL_RADIO; ++k) {
        if (k > first && (d->controls[k].style & PLAT_CTS_GROUP)) break;
        d->controls[k].checked = k == i;
    }
}

static void Click(PlatDialogRec* d, PlatControl* c) {
    if (c->kind == PLAT_CTL_RADIO) RadioAutoCheck(d, c);
    PlatDialogRedraw(d);
    PlatDialogCommand(d, c, PLAT_NC_CLICKED);
}

// --- painting, stylus and keys for every kind ----------------------------------------------

void PlatControlPaint(PlatSurface s, const PlatControl* c, bool focused, bool cues) {
    uint32_t align = (c->style & PLAT_SS_CENTER)  ? uint32_t(PLAT_DT_CENTER)
                     : (c->style & PLAT_SS_RIGHT) ? uint32_t(PLAT_DT_RIGHT)
                                                  : 0u;
    switch (c->kind) {
    case PLAT_CTL_STATIC:
    case PLAT_CTL_CSTATIC:
    case PLAT_CTL_RSTATIC:
        PlatUiText(s, c->rect, c->text, Ink(c), PLAT_DT_WORDBREAK | PLAT_DT_NOPREFIX | align);
        break;
    case PLAT_CTL_ICON: {
        int id = int(PlatParseLong16(c->text, nullptr));
        int w, h;
        if (PlatUiImageSize(PLAT_RT_ICON, id, &w, &h))
            PlatUiDrawImage(s, PLAT_RT_ICON, id, 0, 0, w, h, c->rect.x, c->rect.y);
        break;
    }
    case PLAT_CTL_BUTTON:
    case PLAT_CTL_DEFBUTTON:
        PlatUiPushButton(s, c->rect, c->text, c->pressed, c->kind == PLAT_CTL_DEFBUTTON,
                         Enabled(c));
        if (focused && cues && !c->pressed)
            PlatUiFocusFrame(s,
                             PlatRect{c->rect.x + 3, c->rect.y + 3, c->rect.w - 6, c->rect.h - 6});
        break;
    case PLAT_CTL_RADIO:
        PaintRadio(s, c, focused, cues);
        break;
    case PLAT_CTL_COMBOLIST: {
        bool dropped = s_dropDialog && s_dropDialog->dropped >= 0 &&
                       &s_dropDialog->controls[s_dropDialog->dropped] == c;
        PaintComboList(s, c, focused, dropped);
        break;
    }
    case PLAT_CTL_SLIDER:
        PaintSlider(s, c);
        if (focused && cues) PlatUiFocusFrame(s, c->rect);
        break;
    case PLAT_CTL_TAB:
        PaintTab(s, c, focused, cues);
        break;
    case PLAT_CTL_EDIT:
        PaintEdit(s, c, focused);
        break;
    default:
        break;
    }
}

bool PlatControlStylusDown(PlatDialogRec* d, PlatControl* c, int x, int y) {
    switch (c->kind) {
    case PLAT_CTL_BUTTON:
    case PLAT_CTL_DEFBUTTON:
    case PLAT_CTL_RADIO:
        c->pressed = true;
        return true;
    case PLAT_CTL_COMBOLIST:
        if (!PlatRectContains(BoxRect(c), x, y)) return false;
        PlatDropListOpen(d, c);
        if (d->dropList) d->dropTracking = true;
        return false;
    case PLAT_CTL_SLIDER: {
        PlatRect t = ThumbRect(c);
        c->pressed = true;
        if (y >= t.y && y < t.y + t.h) {
            c->dragOffset = y - t.y;
        } else {
            // Beside the thumb: a page towards the stylus.
            c->dragOffset = -1;
            bool up = y < t.y;
            SliderMove(d, c, c->pos + (up ? -PageSize(c) : PageSize(c)),
                       up ? PLAT_SL_PAGEUP : PLAT_SL_PAGEDOWN, true);
        }
        return true;
    }
    case PLAT_CTL_TAB:
        for (int i = 0; i < c->itemCount; ++i)
            if (PlatRectContains(TabRect(c, i), x, y)) TabSelect(d, c, i);
        return false;
    case PLAT_CTL_EDIT:
        c->caret = CaretAt(c, x);
        return false;
    default:
        return false;
    }
}

void PlatControlStylusMove(PlatDialogRec* d, PlatControl* c, int x, int y) {
    switch (c->kind) {
    case PLAT_CTL_BUTTON:
    case PLAT_CTL_DEFBUTTON:
    case PLAT_CTL_RADIO: {
        bool inside = PlatRectContains(c->rect, x, y);
        if (inside != c->pressed) {
            c->pressed = inside;
            PlatDialogRedraw(d);
        }
        break;
    }
    case PLAT_CTL_SLIDER:
        if (c->dragOffset >= 0)
            SliderMove(d, c, PositionAt(c, y - c->dragOffset), PLAT_SL_THUMBTRACK, false);
        break;
    default:
        break;
    }
}

void PlatControlStylusUp(PlatDialogRec* d, PlatControl* c, int x, int y) {
    switch (c->kind) {
    case PLAT_CTL_BUTTON:
    case PLAT_CTL_DEFBUTTON:
    case PLAT_CTL_RADIO: {
        bool inside = PlatRectContains(c->rect, x, y);
        c->pressed = false;
        if (inside)
            Click(d, c);
        else
            PlatDialogRedraw(d);
        break;
    }
    case PLAT_CTL_SLIDER: {
        bool dragged = c->dragOffset >= 0;
        c->pressed = false;
        c->dragOffset = -1;
        PlatDialogRedraw(d);
        if (dragged) PlatDialogScroll(d, c, PLAT_SL_THUMBPOSITION);
        PlatDialogScroll(d, c, PLAT_SL_ENDTRACK);
        break;
    }
    default:
        break;
    }
}

bool PlatControlKey(PlatDialogRec* d, PlatControl* c, uint32_t key, uint32_t mods) {
    (void)mods;
    switch (c->kind) {
    case PLAT_CTL_BUTTON:
    case PLAT_CTL_DEFBUTTON:
    case PLAT_CTL_RADIO:
        if (key != PLAT_KEY_SPACE) return false;
        Click(d, c);
        return true;
    case PLAT_CTL_COMBOLIST: {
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
    case PLAT_CTL_SLIDER: {
        int pos;
        uint32_t code;
        switch (key) {
        case PLAT_KEY_UP:
            pos = c->pos - LineSize(c), code = PLAT_SL_LINEUP;
            break;
        case PLAT_KEY_DOWN:
            pos = c->pos + LineSize(c), code = PLAT_SL_LINEDOWN;
            break;
        case PLAT_KEY_LEFT:
            pos = c->pos - PageSize(c), code = PLAT_SL_PAGEUP;
            break;
        case PLAT_KEY_RIGHT:
            pos = c->pos + PageSize(c), code = PLAT_SL_PAGEDOWN;
            break;
        default:
            return false;
        }
        SliderMove(d, c, pos, code, true);
        PlatDialogScroll(d, c, PLAT_SL_ENDTRACK);
        return true;
    }
    case PLAT_CTL_TAB:
        if (key == PLAT_KEY_LEFT)
            TabSelect(d, c, c->selection - 1);
        else if (key == PLAT_KEY_RIGHT)
            TabSelect(d, c, c->selection + 1);
        else
            return false;
        return true;
    case PLAT_CTL_EDIT:
        return EditKey(d, c, key);
    default:
        return false;
    }
}

bool PlatControlChar(PlatDialogRec* d, PlatControl* c, char16_t ch) {
    if (c->kind != PLAT_CTL_EDIT || !Enabled(c)) return false;
    return EditChar(d, c, ch);
}
