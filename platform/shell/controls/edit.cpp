// Edit fields: one line of text with a caret, scrolled to keep the caret in view; capitalising
// ones raise the first letter of every word as it is typed. A character refused for the limit
// flashes the field for a moment. The program sets the limit and the capitalising.
#include <cstring>

#include "platform/plat_dialog.h"
#include "platform/plat_text.h"
#include "platform/shell/controls/controls_internal.h"

enum { EDIT_PAD = 3, EDIT_TEXT = 256 };
// The dialog window's timer that ends a field's flash, and how long the flash lasts.
enum { FLASH_TIMER = 0x5EED, FLASH_MS = 200 };

struct EditState {
    int caret;
    int scroll;     // pixels of text scrolled out on the left
    int capitalise; // PLAT_CAPS_*
    int limit;      // most characters held; 0 none
    bool flashing;  // a character was refused just now
};

static EditState* State(PlatControl* c) {
    return PlatControlState<EditState>(c);
}
static const EditState* State(const PlatControl* c) {
    return PlatControlState<EditState>(c);
}

static int PrefixWidth(const PlatControl* c, int n) {
    char16_t part[EDIT_TEXT];
    int len = int(PlatStrLen16(c->text));
    if (n > len) n = len;
    std::memcpy(part, c->text, size_t(n) * sizeof(char16_t));
    part[n] = 0;
    return PlatUiTextWidth(part);
}

static void KeepCaretVisible(PlatControl* c) {
    EditState* st = State(c);
    int inner = c->rect.w - 2 * EDIT_PAD - 1;
    int at = PrefixWidth(c, st->caret);
    if (at - st->scroll > inner) st->scroll = at - inner;
    if (at < st->scroll) st->scroll = at;
    if (st->scroll < 0) st->scroll = 0;
}

static void PaintEdit(PlatSurface s, const PlatControl* c, bool focused, bool) {
    PlatColor ink = PlatControlInk(c);
    PlatUiFill(s, c->rect.x, c->rect.y, c->rect.w, c->rect.h,
               State(c)->flashing ? PLAT_UI_FLASH : PLAT_UI_FIELD);
    PlatUiFrame(s, c->rect, ink);
    PlatRect inner{c->rect.x + EDIT_PAD, c->rect.y + 1, c->rect.w - 2 * EDIT_PAD, c->rect.h - 2};
    PlatRect text{inner.x - State(c)->scroll, inner.y, 10000, inner.h};
    PlatDrawTextOnSurface(s, PlatUiFont(false), ink, c->text, -1, &text,
                          PLAT_DT_SINGLELINE | PLAT_DT_VCENTER | PLAT_DT_NOPREFIX, &inner);
    if (focused) {
        int x = inner.x + PrefixWidth(c, State(c)->caret) - State(c)->scroll;
        int h = PLAT_UI_FONT_HEIGHT;
        if (x >= inner.x && x < inner.x + inner.w)
            PlatUiFill(s, x, inner.y + (inner.h - h) / 2, 1, h, PLAT_UI_GOLD);
    }
}

static int CaretAt(const PlatControl* c, int x) {
    int want = x - c->rect.x - EDIT_PAD + State(c)->scroll;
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

static bool StylusDown(PlatDialogRec*, PlatControl* c, int x, int) {
    State(c)->caret = CaretAt(c, x);
    return false;
}

static char16_t Upper(char16_t ch) {
    if (ch >= u'a' && ch <= u'z') return char16_t(ch - 32);
    // Latin-1 letters, leaving out the division sign and y with diaeresis.
    if (ch >= 0xE0 && ch <= 0xFE && ch != 0xF7) return char16_t(ch - 32);
    if (ch == 0xFF) return 0x178;
    // Latin Extended-A (the letters of Polish, Czech, Hungarian ...): capital and small in
    // pairs, the small one odd up to U+0137 and from U+014A, even between; the dotless i and
    // the kra have no capital of their own here.
    if (ch == 0x131 || ch == 0x138 || ch == 0x149) return ch;
    if ((ch >= 0x100 && ch <= 0x137) || (ch >= 0x14A && ch <= 0x177))
        return ch & 1 ? char16_t(ch - 1) : ch;
    if ((ch >= 0x139 && ch <= 0x148) || (ch >= 0x179 && ch <= 0x17E))
        return ch & 1 ? ch : char16_t(ch - 1);
    if (ch == 0x17F) return u'S';
    return ch;
}

static void Changed(PlatDialogRec* d, PlatControl* c) {
    KeepCaretVisible(c);
    PlatDialogRedraw(d);
    // Sent last, so that the program's handler finds text, caret and scroll already settled.
    PlatDialogCommand(d, c, PLAT_NC_CHANGE);
}

static bool Char(PlatDialogRec* d, PlatControl* c, char16_t ch) {
    EditState* st = State(c);
    int len = int(PlatStrLen16(c->text));
    if (ch == u'\b') {
        if (st->caret == 0) return true;
        std::memmove(c->text + st->caret - 1, c->text + st->caret, size_t(len - st->caret + 1) * 2);
        --st->caret;
        Changed(d, c);
        return true;
    }
    if (ch < 0x20 || ch == 0x7F) return false;
    if (st->limit > 0 && len >= st->limit) {
        // Refused where the player can see it, rather than dropped without a sign.
        st->flashing = true;
        PlatDialogRedraw(d);
        PlatSetTimer(d->window, FLASH_TIMER, FLASH_MS);
        return true;
    }
    if (len >= EDIT_TEXT - 1) return true;
    if (st->capitalise == PLAT_CAPS_ALL_WORDS && (st->caret == 0 || c->text[st->caret - 1] == u' '))
        ch = Upper(ch);
    std::memmove(c->text + st->caret + 1, c->text + st->caret, size_t(len - st->caret + 1) * 2);
    c->text[st->caret++] = ch;
    Changed(d, c);
    return true;
}

static bool Key(PlatDialogRec* d, PlatControl* c, uint32_t key) {
    EditState* st = State(c);
    int len = int(PlatStrLen16(c->text));
    switch (key) {
    case PLAT_KEY_LEFT:
        if (st->caret > 0) --st->caret;
        break;
    case PLAT_KEY_RIGHT:
        if (st->caret < len) ++st->caret;
        break;
    case PLAT_KEY_DELETE:
        if (st->caret < len) {
            std::memmove(c->text + st->caret, c->text + st->caret + 1, size_t(len - st->caret) * 2);
            Changed(d, c);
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

// The text, cut to the limit, with the caret at its end.
static void SetText(PlatControl* c, const char16_t* text) {
    EditState* st = State(c);
    size_t cap = EDIT_TEXT;
    if (st->limit > 0 && size_t(st->limit) + 1 < cap) cap = size_t(st->limit) + 1;
    PlatStrCopy16(c->text, cap, text);
    st->caret = int(PlatStrLen16(c->text));
    st->scroll = 0;
}

static bool Timer(PlatDialogRec* d, PlatControl* c, uintptr_t id) {
    if (id != FLASH_TIMER) return false;
    PlatKillTimer(d->window, FLASH_TIMER);
    State(c)->flashing = false;
    return true;
}

extern const PlatControlKind g_platEditControl = {
    true, nullptr, PaintEdit, StylusDown, nullptr, nullptr,
    Key,  Char,    nullptr,   SetText,    Timer,   nullptr,
};

bool PlatEditSetLimit(PlatWindow dialog, int id, int chars) {
    PlatControl* c = PlatDialogControlOfKind(dialog, id, PLAT_CTL_EDIT);
    if (!c || chars < 0 || chars >= EDIT_TEXT) return false;
    EditState* st = State(c);
    st->limit = chars;
    if (chars > 0 && int(PlatStrLen16(c->text)) > chars) {
        c->text[chars] = 0;
        if (st->caret > chars) st->caret = chars;
        st->scroll = 0;
        PlatDialogChanged(dialog);
    }
    return true;
}

bool PlatEditIsFlashing(PlatWindow dialog, int id) {
    const PlatControl* c = PlatDialogControlOfKind(dialog, id, PLAT_CTL_EDIT);
    return c && State(c)->flashing;
}

bool PlatEditSetCapitalise(PlatWindow dialog, int id, int mode) {
    PlatControl* c = PlatDialogControlOfKind(dialog, id, PLAT_CTL_EDIT);
    if (!c) return false;
    State(c)->capitalise = mode;
    return true;
}
