// The soft input panel: a small on-screen keyboard above the menu bar. Its keys type into the
// window with the input focus exactly as the host keyboard does (a key message for letters,
// digits and the editing keys, then the character).
#include <cstring>

#include "platform/backend.h"
#include "platform/shell/ui_internal.h"

namespace {

// Draws a five-row keyboard in its own window and turns stylus taps on it into key and character
// input. The row tables give both layout and meaning, and KeyRect derives a key's place from them
// for painting, hit testing and PlatInputPanelKeyRect alike. PanelProc follows the stylus and
// calls Type when it is lifted on the key shown pressed. s_panel holds the window, its owner and
// the shift and caps state. While s_keyboardTypes is set, PlatShowInputPanel only notes the owner,
// and PlatInputUsesTouch raises the panel later.
enum { PANEL_H = 80, ROW_H = 16, HALF = 8 }; // key widths are counted in half keys of 8 pixels
// KEY_CAPS is dealt with inside Type and is not sent on as a key message.
enum : uint32_t { KEY_CAPS = 0x14, KEY_NONE = 0 };

struct Key {
    char16_t lower, upper; // the characters typed (0: none)
    uint32_t code;         // the key message (KEY_NONE: only the character)
    uint8_t halves;        // width
    // A label wins over the characters when the key is painted, as for Tab, which has both.
    const char16_t* label; // for keys without a character
};

struct Row {
    const Key* keys;
    int count;
};

// Punctuation sends a character but no key message.
#define CH(lo, up)                                                                                 \
    { u##lo, u##up, KEY_NONE, 2, nullptr }
// The key message carries the capital letter whichever case is typed.
#define AZ(lo, up)                                                                                 \
    { u##lo, u##up, uint32_t(u##up), 2, nullptr }
// The key message carries the digit even when shifted, so '!' arrives with the code of '1'.
#define DG(lo, up)                                                                                 \
    { u##lo, u##up, uint32_t(u##lo), 2, nullptr }

// The widths in each row add up to 30 halves, 240 pixels: here 13 keys of 2 and one of 4. Keep
// that sum when changing a row, as KeyRect stretches or squeezes the last key to reach the
// screen's edge.
const Key kRow1[] = {CH('`', '~'), DG('1', '!'),
                     DG('2', '@'), DG('3', '#'),
                     DG('4', '$'), DG('5', '%'),
                     DG('6', '^'), DG('7', '&'),
                     DG('8', '*'), DG('9', '('),
                     DG('0', ')'), CH('-', '_'),
                     CH('=', '+'), {u'\b', u'\b', PLAT_KEY_BACK, 4, nullptr}};
const Key kRow2[] = {{u'\t', u'\t', PLAT_KEY_TAB, 3, u"Tab"},
                     AZ('q', 'Q'),
                     AZ('w', 'W'),
                     AZ('e', 'E'),
                     AZ('r', 'R'),
                     AZ('t', 'T'),
                     AZ('y', 'Y'),
                     AZ('u', 'U'),
                     AZ('i', 'I'),
                     AZ('o', 'O'),
                     AZ('p', 'P'),
                     CH('[', '{'),
                     CH(']', '}'),
                     {u'\\', u'|', KEY_NONE, 3, nullptr}};
const Key kRow3[] = {{0, 0, KEY_CAPS, 4, u"CAP"},
                     AZ('a', 'A'),
                     AZ('s', 'S'),
                     AZ('d', 'D'),
                     AZ('f', 'F'),
                     AZ('g', 'G'),
                     AZ('h', 'H'),
                     AZ('j', 'J'),
                     AZ('k', 'K'),
                     AZ('l', 'L'),
                     CH(';', ':'),
                     CH('\'', '"'),
                     {u'\r', u'\r', PLAT_KEY_ENTER, 4, nullptr}};
const Key kRow4[] = {{0, 0, PLAT_SIP_SHIFT, 5, u"Shift"},
                     AZ('z', 'Z'),
                     AZ('x', 'X'),
                     AZ('c', 'C'),
                     AZ('v', 'V'),
                     AZ('b', 'B'),
                     AZ('n', 'N'),
                     AZ('m', 'M'),
                     CH(',', '<'),
                     CH('.', '>'),
                     CH('/', '?'),
                     {0, 0, PLAT_SIP_SHIFT, 5, u"Shift"}};
const Key kRow5[] = {{0, 0, PLAT_KEY_LEFT, 3, nullptr},
                     {0, 0, PLAT_KEY_RIGHT, 3, nullptr},
                     {u' ', u' ', PLAT_KEY_SPACE, 21, u""},
                     {0, 0, PLAT_KEY_DELETE, 3, u"Del"}};

#undef CH
#undef AZ
#undef DG

// The counts are written by hand and must match the arrays, since the loops over the keys rely on
// them.
const Row kRows[] = {{kRow1, 14}, {kRow2, 14}, {kRow3, 13}, {kRow4, 12}, {kRow5, 4}};
const int kRowCount = 5;

struct Panel {
    PlatWindow window;
    PlatWindow owner; // the window it was raised for, or asked for while the keyboard types
    bool shift;       // for the next key only
    bool caps;
    int pressedRow, pressedKey; // -1 none
};

} // namespace

static Panel s_panel;
static bool s_keyboardTypes; // a physical keyboard is the input: the panel waits to be asked

void PlatResetInputPanel(void) {
    s_panel = Panel{};
    // Panel{} leaves both at 0, which would name the first key of the first row as pressed.
    s_panel.pressedRow = s_panel.pressedKey = -1;
    s_keyboardTypes = false;
}

bool PlatIsInputPanelShown(void) {
    // The handle is checked as well, because it could outlast its window.
    return s_panel.window && PlatIsWindow(s_panel.window);
}

int PlatInputPanelTop(void) {
    return PlatIsInputPanelShown() ? PLAT_SCREEN_HEIGHT - PLAT_MENU_BAR_HEIGHT - PANEL_H
                                   : PLAT_SCREEN_HEIGHT - PLAT_MENU_BAR_HEIGHT;
}

// The rectangle of a key within the panel, found by adding up the widths to its left. Z, row 3 and
// index 1, starts after the 5 halves of Shift: x 40, y 48, 16 by 16.
static PlatRect KeyRect(int row, int index) {
    int x = 0;
    for (int i = 0; i < index; ++i)
        x += kRows[row].keys[i].halves * HALF;
    int w = kRows[row].keys[index].halves * HALF;
    if (index == kRows[row].count - 1) w = PLAT_SCREEN_WIDTH - x; // the last key takes the rest
    return PlatRect{x, row * ROW_H, w, ROW_H};
}

static bool Shifted(const Key& k) {
    bool letter = k.lower >= u'a' && k.lower <= u'z';
    // Shift and caps cancel out on a letter, so shift types a small letter while caps is on.
    // Digits and punctuation follow shift alone.
    return s_panel.shift != (letter && s_panel.caps);
}

// Picks the face colour in PaintPanel and nothing else; it takes in the editing keys too, so it
// must not be used to decide what a key types.
static bool IsModifier(const Key& k) {
    return k.code == PLAT_SIP_SHIFT || k.code == KEY_CAPS || k.code == PLAT_KEY_TAB ||
           k.code == PLAT_KEY_BACK || k.code == PLAT_KEY_ENTER || k.code == PLAT_KEY_LEFT ||
           k.code == PLAT_KEY_RIGHT || k.code == PLAT_KEY_DELETE;
}

// Small pictures for the keys that have no letters: arrows, backspace, enter.
static void DrawArrow(PlatSurface s, int cx, int cy, int dir, PlatColor c) {
    // Four columns of heights 1, 3, 5 and 7, from the tip at cx + 2 * dir back to cx - dir.
    for (int i = 0; i < 4; ++i)
        PlatUiFill(s, cx + dir * (2 - i), cy - i, 1, 2 * i + 1, c);
}

static void DrawKeyPicture(PlatSurface s, const Key& k, const PlatRect& r, PlatColor c) {
    int cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    switch (k.code) {
    case PLAT_KEY_LEFT:
        DrawArrow(s, cx, cy, -1, c);
        break;
    case PLAT_KEY_RIGHT:
        DrawArrow(s, cx, cy, 1, c);
        break;
    case PLAT_KEY_BACK:
        DrawArrow(s, cx - 4, cy, -1, c);
        PlatUiFill(s, cx - 4, cy, 10, 1, c);
        break;
    case PLAT_KEY_ENTER:
        DrawArrow(s, cx - 4, cy + 2, -1, c);
        PlatUiFill(s, cx - 4, cy + 2, 9, 1, c);
        // The upright stands just right of the shaft and ends on the shaft's row, which makes the
        // bent arrow.
        PlatUiFill(s, cx + 5, cy - 4, 1, 7, c);
        break;
    default:
        break;
    }
}

// Paints straight into the window's backing and marks the window changed, so it can be called at
// any time and not only for a paint message. All keys are redrawn, as a change of shift or caps
// alters many labels at once.
static void PaintPanel(void) {
    PlatWindowRec* w = PlatWindowRecord(s_panel.window);
    if (!w) return;
    PlatSurface s = w->backing;
    PlatUiFill(s, 0, 0, w->rect.w, w->rect.h, PLAT_UI_PANEL);
    PlatFont small = PlatSystemFont(11, false);
    for (int row = 0; row < kRowCount; ++row) {
        for (int i = 0; i < kRows[row].count; ++i) {
            const Key& k = kRows[row].keys[i];
            PlatRect r = KeyRect(row, i);
            bool on =
                (k.code == PLAT_SIP_SHIFT && s_panel.shift) || (k.code == KEY_CAPS && s_panel.caps);
            bool pressed = row == s_panel.pressedRow && i == s_panel.pressedKey;
            PlatColor face = (on || pressed) ? PLAT_UI_GOLD
                             : IsModifier(k) ? PLAT_UI_FACE
                                             : PLAT_UI_FIELD;
            PlatColor ink = (on || pressed) ? PLAT_UI_PANEL : PLAT_UI_TEXT;
            // Neighbouring keys share their outline.
            PlatRect cell{r.x, r.y, r.w + (r.x + r.w < PLAT_SCREEN_WIDTH ? 1 : 0), r.h + 1};
            PlatUiFill(s, cell.x, cell.y, cell.w, cell.h, face);
            PlatUiFrame(s, cell, PLAT_UI_SHADOW);
            char16_t text[2] = {Shifted(k) ? k.upper : k.lower, 0};
            // Keys without a label whose character is below 0x20, which are the arrows, backspace
            // and enter, get a null label here and so a picture.
            const char16_t* label = k.label ? k.label : (k.lower >= 0x20 ? text : nullptr);
            if (label && small) {
                PlatRect box{r.x + 1, r.y, r.w - 1, r.h + 1};
                PlatDrawTextOnSurface(
                    s, small, ink, label, -1, &box,
                    PLAT_DT_SINGLELINE | PLAT_DT_CENTER | PLAT_DT_VCENTER | PLAT_DT_NOPREFIX, &box);
            } else {
                DrawKeyPicture(s, k, r, ink);
            }
        }
    }
    // Drawn last, because the top row of keys starts at y 0 and would cover it.
    PlatUiFill(s, 0, 0, w->rect.w, 1, PLAT_UI_GOLD);
    PlatMarkWindowChanged(s_panel.window, nullptr);
}

static bool KeyAt(int x, int y, int* row, int* index) {
    // The bounds keep the row within 0 to 4, as 79 / 16 is 4. This holds only while PANEL_H equals
    // kRowCount times ROW_H.
    if (y < 0 || y >= PANEL_H || x < 0 || x >= PLAT_SCREEN_WIDTH) return false;
    *row = y / ROW_H;
    for (int i = 0; i < kRows[*row].count; ++i) {
        PlatRect r = KeyRect(*row, i);
        if (x >= r.x && x < r.x + r.w) {
            *index = i;
            return true;
        }
    }
    return false;
}

static void Type(const Key& k) {
    // Shift and caps return before the end of the function, so pressing caps does not use up a
    // pending shift.
    if (k.code == PLAT_SIP_SHIFT) {
        s_panel.shift = !s_panel.shift;
        return;
    }
    if (k.code == KEY_CAPS) {
        s_panel.caps = !s_panel.caps;
        return;
    }
    char16_t ch = Shifted(k) ? k.upper : k.lower;
    // The key message goes before the character, as from the host keyboard. Backspace, enter and
    // space send both, while the arrows and Del have no character and send only the key.
    if (k.code != KEY_NONE) PlatInputKey(k.code, 0);
    // Tab sends its key message alone, although the table gives it a character.
    if (ch && k.code != PLAT_KEY_TAB) PlatInputChar(ch);
    // Shift lasts for one key, and an arrow or editing key uses it up too; caps stays until
    // pressed again.
    s_panel.shift = false;
}

static intptr_t PanelProc(PlatWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    int x = PLAT_POINT_X(lparam), y = PLAT_POINT_Y(lparam);
    int row, index;
    switch (message) {
    case PLAT_MSG_PAINT:
        PaintPanel();
        return 0;
    case PLAT_MSG_STYLUS_DOWN:
    case PLAT_MSG_STYLUS_MOVE:
        // Sliding from key to key moves the press along. Once the stylus has left the keys nothing
        // is pressed, and further moves are ignored until it comes down again.
        if (message == PLAT_MSG_STYLUS_MOVE && s_panel.pressedRow < 0) return 0;
        if (!KeyAt(x, y, &row, &index)) row = index = -1;
        // Repaints only when the pressed key changes, not for each move within it.
        if (row != s_panel.pressedRow || index != s_panel.pressedKey) {
            s_panel.pressedRow = row;
            s_panel.pressedKey = index;
            PaintPanel();
        }
        return 0;
    case PLAT_MSG_STYLUS_UP:
        // A key types on lifting, and only if the stylus is still on the key shown pressed, so
        // sliding off the panel cancels it.
        if (s_panel.pressedRow >= 0 && KeyAt(x, y, &row, &index) && row == s_panel.pressedRow &&
            index == s_panel.pressedKey)
            Type(kRows[row].keys[index]);
        s_panel.pressedRow = s_panel.pressedKey = -1;
        // Shows the key released and also any change of shift or caps that Type made.
        PaintPanel();
        return 0;
    case PLAT_MSG_DESTROY:
        // Reached with a matching handle only when something other than LowerPanel destroys the
        // window; then the owner, shift and caps are forgotten as well.
        if (s_panel.window == window) s_panel = Panel{0, 0, false, false, -1, -1};
        return 0;
    default:
        return PlatDefWindowProc(window, message, wparam, lparam);
    }
}

static void LowerPanel(void) {
    PlatWindow w = s_panel.window;
    // Cleared before the window is destroyed, so that the destroy message does not match and shift
    // and caps survive until the panel is raised again.
    s_panel.window = 0;
    // Without an owner, a later touch does not bring the panel back by itself.
    s_panel.owner = 0;
    if (PlatIsWindow(w)) PlatDestroyWindow(w);
    PlatMarkScreenChanged();
}

static void RaisePanel(PlatWindow forWindow) {
    s_panel.owner = forWindow;
    // A panel already up just changes owner and keeps its window and key states.
    if (PlatIsInputPanelShown()) return;
    PlatRegisterClass(u"PlatInputPanel", PanelProc, 0, PLAT_UI_PANEL);
    s_panel.pressedRow = s_panel.pressedKey = -1;
    s_panel.window = PlatCreateWindow(u"PlatInputPanel", u"", PLAT_WS_TOPMOST | PLAT_WS_NOACTIVATE,
                                      0, PLAT_SCREEN_HEIGHT - PLAT_MENU_BAR_HEIGHT - PANEL_H,
                                      PLAT_SCREEN_WIDTH, PANEL_H, 0);
    // The owner stays noted when creation fails.
    if (!s_panel.window) return;
    PlatShowWindow(s_panel.window, true);
    PaintPanel();
}

void PlatShowInputPanel(PlatWindow forWindow, bool show) {
    // Lowers the panel whichever window asks; forWindow is not compared with the owner.
    if (!show)
        LowerPanel();
    else if (s_keyboardTypes)
        s_panel.owner = forWindow; // kept ready for a touch or the button
    else
        RaisePanel(forWindow);
}

// Does not look at s_keyboardTypes, so the panel can be raised by hand while a physical keyboard
// is in use.
void PlatToggleInputPanel(PlatWindow forWindow) {
    if (PlatIsInputPanelShown())
        LowerPanel();
    else
        RaisePanel(forWindow);
}

void PlatInputUsesTouch(bool touch) {
    // The old value is needed because only the change from keyboard to touch raises the panel;
    // repeated touches do not. A change to the keyboard leaves a raised panel up.
    bool was = s_keyboardTypes;
    s_keyboardTypes = !touch;
    // A window that asked for the panel while the keyboard typed gets it at the first touch.
    if (was && touch && s_panel.owner && PlatIsWindow(s_panel.owner) && !PlatIsInputPanelShown())
        RaisePanel(s_panel.owner);
}

void PlatInputPanelWindowGone(PlatWindow window) {
    // The test for 0 matters because an owner of 0 means none and would otherwise match.
    if (window && s_panel.owner == window) PlatShowInputPanel(0, false);
}

// Finds a key by character, or by key code when c is 0, and gives its place on the device screen
// whether or not the panel is up. The first match wins, so PLAT_SIP_SHIFT gives the left Shift.
bool PlatInputPanelKeyRect(uint32_t key, char16_t c, PlatRect* rect) {
    for (int row = 0; row < kRowCount; ++row) {
        for (int i = 0; i < kRows[row].count; ++i) {
            const Key& k = kRows[row].keys[i];
            // Either character of a key matches, so 'a' and 'A' give the same rectangle and the
            // caller must see to shift itself. KEY_NONE is refused because it would match the
            // first punctuation key.
            bool match = c ? (k.lower == c || k.upper == c) : (k.code == key && key != KEY_NONE);
            if (!match) continue;
            PlatRect r = KeyRect(row, i);
            *rect =
                PlatRect{r.x, r.y + PLAT_SCREEN_HEIGHT - PLAT_MENU_BAR_HEIGHT - PANEL_H, r.w, r.h};
            return true;
        }
    }
    return false;
}
