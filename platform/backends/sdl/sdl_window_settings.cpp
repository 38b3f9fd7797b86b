// The remembered window placement and its text file.
#include "platform/backends/sdl/sdl_window_settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backends/sdl/sdl_files.h"
#include "platform/backends/sdl/sdl_layout.h"

// Desktop coordinates beyond this are taken for damage rather than a monitor far away.
enum { PLAT_SDL_COORD_LIMIT = 1000000 };

// Trims blanks and a trailing carriage return, then copies the rest so that strtol sees a
// terminated string. The whole value must be one decimal number within lo to hi. On failure out
// keeps its old value.
static bool ParseInt(const char* s, size_t len, long lo, long hi, int* out) {
    char buf[32];
    while (len > 0 && (s[len - 1] == ' ' || s[len - 1] == '\t' || s[len - 1] == '\r'))
        --len;
    while (len > 0 && (*s == ' ' || *s == '\t'))
        ++s, --len;
    // An empty value has to stop here: strtol would give 0 with nothing left over, so
    // "fullscreen=" would pass for 0. The buffer allows 31 characters plus the terminator.
    if (len == 0 || len >= sizeof buf) return false;
    std::memcpy(buf, s, len);
    buf[len] = 0;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(buf, &end, 10);
    // errno catches numbers too large for a long, *end catches text after the digits, as in
    // "12px".
    if (errno || *end || v < lo || v > hi) return false;
    *out = int(v);
    return true;
}

static bool KeyIs(const char* key, size_t len, const char* name) {
    while (len > 0 && (key[len - 1] == ' ' || key[len - 1] == '\t'))
        --len;
    while (len > 0 && (*key == ' ' || *key == '\t'))
        ++key, --len;
    // The lengths are compared first, so memcmp stays inside the line and "scaled" does not match
    // "scale".
    return std::strlen(name) == len && std::memcmp(key, name, len) == 0;
}

// Starts from zeroed settings, so a key that is absent or out of range leaves its default. When a
// key is repeated, the last valid scale or fullscreen wins.
void SdlParseWindowSettings(const char* text, SdlWindowSettings* out) {
    *out = SdlWindowSettings{};
    bool haveX = false, haveY = false;
    int x = 0, y = 0;
    for (const char* line = text; line && *line;) {
        const char* eol = std::strchr(line, '\n');
        size_t len = eol ? size_t(eol - line) : std::strlen(line);
        const char* eq = static_cast<const char*>(std::memchr(line, '=', len));
        // A comment sign counts only in the first column. A line without "=" is passed over.
        if (eq && line[0] != '#' && line[0] != ';') {
            size_t keyLen = size_t(eq - line);
            const char* value = eq + 1;
            // What is left after the key and the "=": for "scale=3", 7 - 5 - 1 = 1 character.
            size_t valueLen = len - keyLen - 1;
            int v;
            if (KeyIs(line, keyLen, "scale")) {
                if (ParseInt(value, valueLen, 1, PLAT_SDL_SCALE_MAX, &v)) out->scale = v;
            } else if (KeyIs(line, keyLen, "x")) {
                // The flag follows the latest x line, so a bad one after a good one takes the
                // position away again.
                haveX = ParseInt(value, valueLen, -PLAT_SDL_COORD_LIMIT, PLAT_SDL_COORD_LIMIT, &x);
            } else if (KeyIs(line, keyLen, "y")) {
                haveY = ParseInt(value, valueLen, -PLAT_SDL_COORD_LIMIT, PLAT_SDL_COORD_LIMIT, &y);
            } else if (KeyIs(line, keyLen, "fullscreen")) {
                if (ParseInt(value, valueLen, 0, 1, &v)) out->fullscreen = v == 1;
            }
        }
        // A last line without a newline is still read, then the null ends the loop.
        line = eol ? eol + 1 : nullptr;
    }
    // A position needs both coordinates.
    if (haveX && haveY) {
        out->havePosition = true;
        out->x = x;
        out->y = y;
    }
}

// Builds the text in pieces and stops at the first that does not fit. A result of cap or more
// means the text was cut, a negative one that formatting failed; it is then not the full length
// the text would have had.
int SdlFormatWindowSettings(const SdlWindowSettings* s, char* buf, size_t cap) {
    int n = std::snprintf(buf, cap, "# The window of Pavonix, as it was last left.\n");
    if (n < 0 || size_t(n) >= cap) return n;
    int total = n;
    if (s->scale > 0) {
        n = std::snprintf(buf + total, cap - size_t(total), "scale=%d\n", s->scale);
        if (n < 0) return n;
        total += n;
        // Going on would make cap - total wrap round to a huge size in the next call.
        if (size_t(total) >= cap) return total;
    }
    if (s->havePosition) {
        n = std::snprintf(buf + total, cap - size_t(total), "x=%d\ny=%d\n", s->x, s->y);
        if (n < 0) return n;
        total += n;
        if (size_t(total) >= cap) return total;
    }
    n = std::snprintf(buf + total, cap - size_t(total), "fullscreen=%d\n", s->fullscreen ? 1 : 0);
    return n < 0 ? n : total + n;
}

// The index of the first display holding the point, so an earlier one wins where displays overlap;
// -1 when none does.
static int DisplayContaining(const PlatRect* displays, int count, int x, int y) {
    for (int i = 0; i < count; ++i)
        if (PlatRectContains(displays[i], x, y)) return i;
    return -1;
}

// Keeps [pos, pos + size) inside [lo, lo + room); a window larger than the room starts at lo.
static int ClampSpan(int pos, int size, int lo, int room) {
    // The far edge is settled first and the near edge last, so the near edge wins. With lo 0 and
    // room 1920, size 480 at 1900 moves to 1440; size 2000 at 0 goes to -80, then back to 0.
    if (pos + size > lo + room) pos = lo + room - size;
    if (pos < lo) pos = lo;
    return pos;
}

SdlPlacement SdlPlaceWindow(const SdlWindowSettings* remembered, const PlatRect* displays,
                            int displayCount, int optionScale, bool optionFullscreen,
                            bool optionWindowed) {
    SdlPlacement p{};
    // The command line outranks the memory, and full screen wins when both options are given.
    p.fullscreen = optionFullscreen ? true : optionWindowed ? false : remembered->fullscreen;
    p.centred = true;
    // With no display to measure, the wanted scale is taken unchecked and the window stays centred
    // on display 0.
    if (displayCount <= 0) {
        p.scale = optionScale > 0 ? optionScale : remembered->scale > 0 ? remembered->scale : 1;
        p.askedScale = p.scale;
        return p;
    }
    if (remembered->havePosition) {
        // The display under the middle of the window's title area: where the user left it.
        int s = remembered->scale > 0 ? remembered->scale : 1;
        int probeX = remembered->x + PLAT_SCREEN_WIDTH * s / 2;
        int d = DisplayContaining(displays, displayCount, probeX, remembered->y);
        // When the middle of the top edge is on no display, the top left corner gets a second
        // chance before the position is given up.
        if (d < 0) d = DisplayContaining(displays, displayCount, remembered->x, remembered->y);
        if (d >= 0) {
            p.display = d;
            p.centred = false;
        }
    }
    // Display 0, the primary one, unless a remembered position chose another.
    const PlatRect& area = displays[p.display];
    // Neither --scale nor the memory of a larger display makes a window the display's usable
    // area cannot hold.
    int fits = SdlWindowScaleForDisplay(area.w, area.h);
    p.askedScale = optionScale > 0 ? optionScale : remembered->scale > 0 ? remembered->scale : fits;
    // Asked 4 where 3 fits opens at 3, with askedScale left at 4 so the caller can tell. This
    // holds for a scale from the command line too.
    p.scale = p.askedScale < fits ? p.askedScale : fits;
    if (!p.centred) {
        // Clamped with the scale the window will really have, which may differ from the remembered
        // one that was used to find the display.
        p.x = ClampSpan(remembered->x, PLAT_SCREEN_WIDTH * p.scale, area.x, area.w);
        p.y = ClampSpan(remembered->y, PLAT_SCREEN_HEIGHT * p.scale, area.y, area.h);
    }
    return p;
}

// False for a null or empty folder, and for a path that would be cut, so no other file is ever
// named by accident.
static bool SettingsPath(const char* folder, char* path, size_t cap) {
    if (!folder || !folder[0]) return false;
    int n = std::snprintf(path, cap, "%s/%s", folder, PLAT_SDL_SETTINGS_FILE);
    return n > 0 && size_t(n) < cap;
}

bool SdlLoadWindowSettings(const char* folder, SdlWindowSettings* out) {
    *out = SdlWindowSettings{};
    char path[4096], text[4096];
    if (!SettingsPath(folder, path, sizeof path) || !SdlReadSmallFile(path, text, sizeof text))
        return false;
    SdlParseWindowSettings(text, out);
    return true;
}

// Does nothing when the folders are spelt the same or either path cannot be built.
void SdlMoveWindowSettings(const char* oldFolder, const char* folder) {
    char from[4096], to[4096], text[4096];
    if (!oldFolder || !folder || !std::strcmp(oldFolder, folder)) return;
    if (!SettingsPath(oldFolder, from, sizeof from) || !SettingsPath(folder, to, sizeof to)) return;
    // The first read only asks whether the new folder has its own file, which must not be
    // overwritten; the second fills text with the old one.
    if (SdlReadSmallFile(to, text, sizeof text) || !SdlReadSmallFile(from, text, sizeof text))
        return;
    // A copy first, and the old file removed only once the new one is whole: the placement
    // is never lost, even across file systems.
    if (SdlMakeFolders(folder) && SdlWriteFileAtomic(to, text, std::strlen(text)))
        std::remove(from);
}

// Makes the folder when needed, and formats the whole text before writing, so a text that was cut
// never replaces the file.
bool SdlSaveWindowSettings(const char* folder, const SdlWindowSettings* s) {
    char path[4096], text[512];
    if (!SettingsPath(folder, path, sizeof path) || !SdlMakeFolders(folder)) return false;
    int n = SdlFormatWindowSettings(s, text, sizeof text);
    if (n < 0 || size_t(n) >= sizeof text) return false;
    return SdlWriteFileAtomic(path, text, size_t(n));
}
