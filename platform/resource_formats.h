// Byte layouts of the resource types that are the program's own (PLAT_RT_STRING ..
// PLAT_RT_ICON). tools/rescomp writes them; the platform reads them. All values are
// little-endian; text is 16-bit characters preceded by its length in characters (uint16).
//
// PLAT_RT_STRING   the characters, no length, no terminator (size = 2 x length).
//
// PLAT_RT_ACCEL    entries of 6 bytes: uint8 modifiers (PLAT_MOD_*), uint8 0,
//                  uint16 key (PLAT_KEY_* or an upper-case character), uint16 command.
//
// PLAT_RT_BITMAP,  uint16 width, uint16 height, then width x height pixels of 4 bytes
// PLAT_RT_ICON     (red, green, blue, alpha), rows top-down.
//
// PLAT_RT_MENU     uint16 popupCount; per popup: text title, uint16 itemCount; per item:
//                  uint16 flags (PLAT_MENU_SEPARATOR ...), uint16 command, text label.
//
// PLAT_RT_MENUBAR  uint16 menuId, uint16 buttonCount; per button: uint16 command,
//                  uint16 stringId (its text), uint16 popupIndex (0xFFFF: none), uint16 flags.
//
// PLAT_RT_DIALOG   uint32 style (PLAT_DLG_*), int16 x, y, width, height (dialog units),
//                  text title, uint16 controlCount; per control: uint16 kind (PLAT_CTL_*),
//                  uint16 id, int16 x, y, width, height (dialog units), uint32 style
//                  (PLAT_CTS_*), text (the control's text; for an icon, its resource id in
//                  decimal).
//
// PLAT_RT_CATALOG  uint32 count; per message, 8 bytes: uint32 offsets (from the resource's
//                  start) of its English text and of its translation, both UTF-8 and
//                  zero-terminated. The messages are in the byte order of their English texts
//                  (with a context, "context", 0x04, then the text).
//
// Dialog units: x pixels = dlu x 7 / 4, y pixels = dlu x 14 / 8.
#pragma once

#include <cstdint>
#include <cstring>

enum : uint16_t { PLAT_MENU_SEPARATOR = 0x0001, PLAT_MENU_GRAYED = 0x0002 };
enum : uint16_t { PLAT_MENUBAR_DROPDOWN = 0x0001, PLAT_MENUBAR_ENABLED = 0x0002 };

enum : uint32_t {
    PLAT_DLG_FULLSCREEN = 0x0001, // fills the main window's client area, "ok" in the top bar
    PLAT_DLG_CENTER = 0x0002,
    PLAT_DLG_MODALFRAME = 0x0004,
};

// The kinds of control a dialog template may hold: the number a template stores and the word
// the resource script writes, in one list that tools/rescomp reads the words from. The
// platform gives each number its behaviour (the table of platform/shell/controls.cpp).
enum : uint16_t {
    PLAT_CTL_STATIC = 1,  // left-aligned text
    PLAT_CTL_CSTATIC = 2, // centred text
    PLAT_CTL_ICON = 3,
    PLAT_CTL_BUTTON = 4,
    PLAT_CTL_DEFBUTTON = 5,
    PLAT_CTL_RADIO = 6,     // PLAT_CTS_GROUP starts a new group
    PLAT_CTL_COMBOLIST = 7, // drop-down list
    PLAT_CTL_SLIDER = 8,    // vertical, no ticks
    PLAT_CTL_TAB = 9,
    PLAT_CTL_EDIT = 10,    // PLAT_CTS_UPPERCASE capitalises
    PLAT_CTL_RSTATIC = 11, // right-aligned text
    PLAT_CTL_KINDS = 12,   // one past the last
};
struct PlatControlKindWord {
    const char* word;
    uint16_t kind;
};
inline constexpr PlatControlKindWord kPlatControlKindWords[] = {
    {"text", PLAT_CTL_STATIC},         {"ctext", PLAT_CTL_CSTATIC},       {"icon", PLAT_CTL_ICON},
    {"button", PLAT_CTL_BUTTON},       {"defbutton", PLAT_CTL_DEFBUTTON}, {"radio", PLAT_CTL_RADIO},
    {"combolist", PLAT_CTL_COMBOLIST}, {"slider", PLAT_CTL_SLIDER},       {"tab", PLAT_CTL_TAB},
    {"edit", PLAT_CTL_EDIT},           {"rtext", PLAT_CTL_RSTATIC},
};
static_assert(sizeof kPlatControlKindWords / sizeof kPlatControlKindWords[0] == PLAT_CTL_KINDS - 1,
              "every kind of control has its word");
enum : uint32_t {
    PLAT_CTS_GROUP = 0x0001,
    PLAT_CTS_TABSTOP = 0x0002,
    PLAT_CTS_UPPERCASE = 0x0004,
    PLAT_CTS_DISABLED = 0x0008,
    PLAT_CTS_HIDDEN = 0x0010,
    PLAT_CTS_AUTORADIO = 0x0020,
};

// A bounds-checked reader over one resource's bytes: every read past the end sets ok to
// false and yields zeros, so a malformed resource can never be read outside its bytes.
struct PlatResReader {
    const uint8_t* pos;
    const uint8_t* end;
    bool ok;
};

inline PlatResReader PlatResReaderOf(const uint8_t* data, uint32_t size) {
    return PlatResReader{data, data + size, true};
}
inline bool PlatResHave(PlatResReader* r, uint32_t n) {
    if (!r->ok || uint32_t(r->end - r->pos) < n) {
        r->ok = false;
        return false;
    }
    return true;
}
inline uint8_t PlatResU8(PlatResReader* r) {
    if (!PlatResHave(r, 1)) return 0;
    return *r->pos++;
}
inline uint16_t PlatResU16(PlatResReader* r) {
    if (!PlatResHave(r, 2)) return 0;
    uint16_t v = uint16_t(r->pos[0] | (r->pos[1] << 8));
    r->pos += 2;
    return v;
}
inline int16_t PlatResI16(PlatResReader* r) {
    return int16_t(PlatResU16(r));
}
inline uint32_t PlatResU32(PlatResReader* r) {
    uint32_t lo = PlatResU16(r);
    uint32_t hi = PlatResU16(r);
    return lo | (hi << 16);
}
// Reads a length-prefixed text into buf (cut to cap - 1 characters, terminated); returns the
// stored length.
inline uint16_t PlatResText(PlatResReader* r, char16_t* buf, uint32_t cap) {
    uint16_t n = PlatResU16(r);
    if (!PlatResHave(r, uint32_t(n) * 2)) n = 0;
    uint32_t i = 0;
    for (; i < n; ++i) {
        char16_t c = char16_t(r->pos[2 * i] | (r->pos[2 * i + 1] << 8));
        if (cap > 0 && i < cap - 1) buf[i] = c;
    }
    if (r->ok) r->pos += 2 * uint32_t(n);
    if (cap > 0) buf[n < cap ? n : cap - 1] = 0;
    return n;
}
