// The page's input in the handheld's terms.
#include "platform/backends/web/web_input.h"

#include <cstring>

#include "platform/plat_types.h"

// Turns raw pointer events, key names and gamepad buttons into stylus and key input without
// calling the page or the platform. The pointer half is a small state machine over the caller's
// WebStylus: a press takes the stylus, later events are checked against its holder, and an up or
// WebStylusRelease frees it. The key half keeps no state: a key goes through the full screen keys,
// then the named keys, then the single characters, and the first match decides.
static int ClampInt(int v, int lo, int hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

static bool OnScreen(int x, int y) {
    return x >= 0 && x < PLAT_SCREEN_WIDTH && y >= 0 && y < PLAT_SCREEN_HEIGHT;
}

// Remembers the point so that WebStylusRelease can end a press where it was last seen. The result
// is constantly true, which lets callers return it directly as "pass this on".
static bool Report(WebStylus* s, PlatStylusAction action, int x, int y, bool down,
                   WebStylusInput* out) {
    *out = WebStylusInput{action, x, y, down};
    s->lastX = x;
    s->lastY = y;
    return true;
}

bool WebStylusEvent(WebStylus* s, const WebPointer* p, WebStylusInput* out) {
    // A touch must also match the pointer id, so a second finger cannot move or end the first
    // one's press; for the mouse the source is enough.
    bool holder =
        s->source == p->source && (p->source != WEB_STYLUS_TOUCH || s->pointer == p->pointer);
    if (s->source != WEB_STYLUS_NONE) {
        // Another pointer may not interfere with the press.
        if (!holder || p->action == PLAT_STYLUS_DOWN) return false;
        int x = ClampInt(p->x, 0, PLAT_SCREEN_WIDTH - 1);
        int y = ClampInt(p->y, 0, PLAT_SCREEN_HEIGHT - 1);
        // The up counts even off the screen, at the clamped point: x = -5 is reported as 0.
        // Otherwise the stylus would stay held.
        if (p->action == PLAT_STYLUS_UP) {
            s->source = WEB_STYLUS_NONE;
            return Report(s, PLAT_STYLUS_UP, x, y, false, out);
        }
        return Report(s, PLAT_STYLUS_MOVE, x, y, true, out);
    }
    if (!OnScreen(p->x, p->y)) return false;
    if (p->action == PLAT_STYLUS_DOWN) {
        s->source = p->source;
        s->pointer = p->pointer;
        return Report(s, PLAT_STYLUS_DOWN, p->x, p->y, true, out);
    }
    // Hovering: only the mouse can, and it reports moves without the button.
    if (p->action == PLAT_STYLUS_MOVE && p->source == WEB_STYLUS_MOUSE)
        return Report(s, PLAT_STYLUS_MOVE, p->x, p->y, false, out);
    return false;
}

bool WebStylusRelease(WebStylus* s, WebStylusInput* out) {
    if (s->source == WEB_STYLUS_NONE) return false;
    // With the source cleared, a late up from the page falls through WebStylusEvent and is not
    // reported a second time.
    s->source = WEB_STYLUS_NONE;
    return Report(s, PLAT_STYLUS_UP, s->lastX, s->lastY, false, out);
}

// The named keys the program hears, with the control character Enter and Backspace also
// type, as on the handheld.
namespace {
struct NamedKey {
    const char* name;
    uint32_t key;
    char16_t ch;
};
} // namespace
static const NamedKey kNamedKeys[] = {
    {"Enter", PLAT_KEY_ENTER, u'\r'},  {"Backspace", PLAT_KEY_BACK, u'\b'},
    {"Escape", PLAT_KEY_ESCAPE, 0},    {"Tab", PLAT_KEY_TAB, 0},
    {"Delete", PLAT_KEY_DELETE, 0},    {"ArrowLeft", PLAT_KEY_LEFT, 0},
    {"ArrowRight", PLAT_KEY_RIGHT, 0}, {"ArrowUp", PLAT_KEY_UP, 0},
    {"ArrowDown", PLAT_KEY_DOWN, 0},   {"F10", PLAT_KEY_F10, 0},
    {"F12", PLAT_KEY_F12, 0},
};

// The one character a key types, or 0 code units when its name is longer than a character.
static int OneCharacter(const char* key, char16_t* out) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(key);
    uint32_t c;
    int n;
    if (p[0] < 0x80) {
        c = p[0], n = 1;
    } else if ((p[0] & 0xE0) == 0xC0) {
        c = p[0] & 0x1F, n = 2;
    } else if ((p[0] & 0xF0) == 0xE0) {
        c = p[0] & 0x0F, n = 3;
    } else if ((p[0] & 0xF8) == 0xF0) {
        c = p[0] & 0x07, n = 4;
    } else {
        return 0;
    }
    for (int i = 1; i < n; ++i) {
        // The terminating zero fails this test too, so a sequence cut short never reads past the
        // end of the string.
        if ((p[i] & 0xC0) != 0x80) return 0;
        // For "é", bytes C3 A9: 3 << 6 | 0x29 gives 0xE9.
        c = c << 6 | (p[i] & 0x3F);
    }
    // A byte left after the first character means a key's name, such as "Shift", which types
    // nothing.
    if (p[0] == 0 || p[n] != 0 || c < 0x20 || c == 0x7F || (c >= 0xD800 && c < 0xE000)) return 0;
    if (c < 0x10000) {
        out[0] = char16_t(c);
        return 1;
    }
    // U+1F600 leaves 0xF600, which splits into 0xD83D and 0xDE00.
    c -= 0x10000;
    out[0] = char16_t(0xD800 + (c >> 10));
    out[1] = char16_t(0xDC00 + (c & 0x3FF));
    return 2;
}

WebKeyInput WebTranslateKey(const char* key, uint32_t mods, bool repeat) {
    WebKeyInput k{WEB_KEYACTION_NONE, 0, mods, {0, 0}, 0};
    if (!key) return k;
    bool enter = std::strcmp(key, "Enter") == 0;
    if (std::strcmp(key, "F11") == 0 || (enter && (mods & PLAT_MOD_ALT))) {
        // A repeat is still swallowed here, so holding the key neither toggles again nor sends
        // Enter to the program.
        if (!repeat) k.action = WEB_KEYACTION_FULLSCREEN;
        return k;
    }
    bool command = (mods & PLAT_MOD_CTRL) && !(mods & PLAT_MOD_ALT);
    for (const NamedKey& n : kNamedKeys) {
        if (std::strcmp(key, n.name) != 0) continue;
        k.action = WEB_KEYACTION_KEY;
        k.key = n.key;
        // Ctrl with a control key types nothing.
        if (n.ch && !(mods & PLAT_MOD_CTRL)) k.text[0] = n.ch, k.textLength = 1;
        return k;
    }
    char16_t c[2];
    int length = OneCharacter(key, c);
    if (!length) return k;
    k.action = WEB_KEYACTION_KEY;
    if (command) {
        // Ctrl+letter is a command key (the accelerators); its text is dropped.
        char16_t lower = c[0] >= u'A' && c[0] <= u'Z' ? char16_t(c[0] - u'A' + u'a') : c[0];
        // Ctrl+a and Ctrl+A both give 'A'; Ctrl with another character, such as a digit, gives no
        // action.
        if (length == 1 && lower >= u'a' && lower <= u'z')
            k.key = uint32_t('A' + (lower - u'a'));
        else
            k.action = WEB_KEYACTION_NONE;
        return k;
    }
    // Typed text; AltGr (Ctrl and Alt together) types too.
    k.text[0] = c[0];
    k.text[1] = length == 2 ? c[1] : 0;
    // The key stays 0 for typed text, so the caller sends only the characters.
    k.textLength = length;
    return k;
}

WebKeyInput WebTranslatePadButton(int button) {
    WebKeyInput k{WEB_KEYACTION_KEY, 0, 0, {0, 0}, 0};
    switch (button) {
    case 12:
        k.key = PLAT_KEY_UP;
        break;
    case 13:
        k.key = PLAT_KEY_DOWN;
        break;
    case 14:
        k.key = PLAT_KEY_LEFT;
        break;
    case 15:
        k.key = PLAT_KEY_RIGHT;
        break;
    case 0: // A
        k.key = PLAT_KEY_ENTER, k.text[0] = u'\r', k.textLength = 1;
        break;
    case 1: // B
        k.key = PLAT_KEY_ESCAPE;
        break;
    case 9: // Start
        k.key = 'P', k.text[0] = u'p', k.textLength = 1;
        break;
    default:
        k.action = WEB_KEYACTION_NONE;
        break;
    }
    return k;
}
