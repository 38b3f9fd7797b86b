// Edit fields: one line of text with a caret, scrolled to keep the caret in view; capitalising
// ones raise the first letter of every word as it is typed.
#include <cstring>

#include "platform/plat_text.h"
#include "platform/shell/controls/controls_internal.h"

enum { EDIT_PAD = 3 };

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

static void PaintEdit(PlatSurface s, const PlatControl* c, bool focused, bool) {
    PlatColor ink = PlatControlInk(c);
    PlatUiFill(s, c->rect.x, c->rect.y, c->rect.w, c->rect.h,
               c->flashing ? PLAT_UI_FLASH : PLAT_UI_FIELD);
    PlatUiFrame(s, c->rect, ink);
    PlatRect inner{c->rect.x + EDIT_PAD, c->rect.y + 1, c->rect.w - 2 * EDIT_PAD, c->rect.h - 2};
    PlatRect text{inner.x - c->scroll, inner.y, 10000, inner.h};
    PlatDrawTextOnSurface(s, PlatUiFont(false), ink, c->text, -1, &text,
                          PLAT_DT_SINGLELINE | PLAT_DT_VCENTER | PLAT_DT_NOPREFIX, &inner);
    if (focused) {
        int x = inner.x + PrefixWidth(c, c->caret) - c->scroll;
        int h = PLAT_UI_FONT_HEIGHT;
        if (x >= inner.x && x < inner.x + inner.w)
            PlatUiFill(s, x, inner.y + (inner.h - h) / 2, 1, h, PLAT_UI_GOLD);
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

static bool StylusDown(PlatDialogRec*, PlatControl* c, int x, int) {
    c->caret = CaretAt(c, x);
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
    PlatDialogCommand(d, c, PLAT_NC_CHANGE);
}

static bool Char(PlatDialogRec* d, PlatControl* c, char16_t ch) {
    int len = int(PlatStrLen16(c->text));
    if (ch == u'\b') {
        if (c->caret == 0) return true;
        std::memmove(c->text + c->caret - 1, c->text + c->caret, size_t(len - c->caret + 1) * 2);
        --c->caret;
        Changed(d, c);
        return true;
    }
    if (ch < 0x20 || ch == 0x7F) return false;
    if (c->limit > 0 && len >= c->limit) {
        // Refused where the player can see it, rather than dropped without a sign.
        c->flashing = true;
        PlatDialogRedraw(d);
        PlatSetTimer(d->window, PLAT_EDIT_FLASH_TIMER, PLAT_EDIT_FLASH_MS);
        return true;
    }
    if (len >= PLAT_EDIT_TEXT - 1) return true;
    if (c->capitalise == PLAT_CAPS_ALL_WORDS && (c->caret == 0 || c->text[c->caret - 1] == u' '))
        ch = Upper(ch);
    std::memmove(c->text + c->caret + 1, c->text + c->caret, size_t(len - c->caret + 1) * 2);
    c->text[c->caret++] = ch;
    Changed(d, c);
    return true;
}

static bool Key(PlatDialogRec* d, PlatControl* c, uint32_t key) {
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

const PlatControlKind g_platEditControl = {
    true, PaintEdit, StylusDown, nullptr, nullptr, Key, Char, nullptr,
};
