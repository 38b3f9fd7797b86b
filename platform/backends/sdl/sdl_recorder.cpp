// The session recorder: formats inputs as headless script commands.
#include "platform/backends/sdl/sdl_recorder.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backends/sdl/sdl_files.h"
#include "platform/plat_types.h"
#include "platform/plat_window.h"

// Collects a session as script text in memory and writes it to a file, now and then while running
// and once at the end. SdlRecordStart clears this shared state and activates it; the input
// functions then pass through BeginCommand, which writes the wait since the previous command, and
// Append, which grows the text. SdlRecordSnapshot and SdlRecordFinish both write through
// WriteScript, which puts the seed in front. Once ended is set no more commands are taken, and
// SdlRecordFinish clears active.
SdlRecorder g_sdlRecorder;

void SdlRecorderReset(void) {
    std::free(g_sdlRecorder.text);
    // Clears the pointer along with length and capacity, so the freed text is not used or freed
    // again.
    g_sdlRecorder = SdlRecorder{};
}

bool SdlRecordStart(const char* path) {
    SdlRecorderReset();
    size_t len = std::strlen(path);
    // The path must leave room for its terminator. A refused path leaves the recorder inactive,
    // and the record calls then add no text.
    if (len == 0 || len >= sizeof g_sdlRecorder.path) return false;
    std::memcpy(g_sdlRecorder.path, path, len + 1);
    g_sdlRecorder.active = true;
    return true;
}

static void Append(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
static void Append(const char* fmt, ...) {
    SdlRecorder& r = g_sdlRecorder;
    char line[256];
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    if (n < 0) return;
    // vsnprintf returns the length it wanted, which may exceed what line holds.
    if (size_t(n) >= sizeof line) n = int(sizeof line - 1);
    // The extra byte is for the terminator, which length does not count and the next line
    // overwrites. With 4090 bytes used of 4096, a 10-byte line needs 4101, so the buffer doubles
    // to 8192.
    if (r.length + size_t(n) + 1 > r.capacity) {
        size_t cap = r.capacity ? r.capacity * 2 : 4096;
        while (cap < r.length + size_t(n) + 1)
            cap *= 2;
        char* grown = static_cast<char*>(std::realloc(r.text, cap));
        // A failed realloc leaves the old text valid and still owned here. The flag makes
        // WriteScript refuse from then on, because the script now has a gap.
        if (!grown) {
            r.outOfMemory = true;
            return;
        }
        r.text = grown;
        r.capacity = cap;
    }
    std::memcpy(r.text + r.length, line, size_t(n) + 1);
    r.length += size_t(n);
}

void SdlRecordSeed(uint32_t seed) {
    // The first seed is kept; later ones are ignored.
    if (g_sdlRecorder.haveSeed) return;
    g_sdlRecorder.haveSeed = true;
    g_sdlRecorder.seed = seed;
}

void SdlRecordClock(uint32_t now) {
    // Only the first call sets the starting time. BeginCommand calls this too, so if nothing
    // started the clock earlier, the first command has no wait before it.
    if (g_sdlRecorder.timeStarted) return;
    g_sdlRecorder.timeStarted = true;
    g_sdlRecorder.lastTime = now;
    g_sdlRecorder.lastSave = now;
}

// Whether a command may be written, after the wait that leads up to it.
static bool BeginCommand(uint32_t now) {
    SdlRecorder& r = g_sdlRecorder;
    if (!r.active || r.ended) return false;
    SdlRecordClock(now);
    // Unsigned subtraction stays right across a wrap: from 0xFFFFFFF0 to 0x10 is 32.
    uint32_t elapsed = now - r.lastTime;
    // The clock never runs backwards; a huge difference is the clock wrapping past a start.
    if (elapsed > 0 && elapsed < 0x80000000u) {
        Append("wait %lu\n", (unsigned long)elapsed);
        r.lastTime = now;
    }
    return true;
}

void SdlRecordStylus(uint32_t now, PlatStylusAction action, int deviceX, int deviceY) {
    SdlRecorder& r = g_sdlRecorder;
    // Hover moves are left out, and so is an UP whose DOWN was not recorded. This comes before
    // BeginCommand, so they write no wait either.
    if (action != PLAT_STYLUS_DOWN && !r.pressed) return;
    if (!BeginCommand(now)) return;
    const char* name = action == PLAT_STYLUS_DOWN   ? "down"
                       : action == PLAT_STYLUS_MOVE ? "move"
                                                    : "up";
    // The script's y starts PLAT_NAV_BAR_HEIGHT below the top of the device screen, so points
    // above that come out negative.
    Append("%s %d %d\n", name, deviceX, deviceY - PLAT_NAV_BAR_HEIGHT);
    r.pressed = action != PLAT_STYLUS_UP;
}

// The script's names of keys other than characters.
static const char* KeyName(uint32_t key) {
    switch (key) {
    case PLAT_KEY_ENTER:
        return "enter";
    case PLAT_KEY_ESCAPE:
        return "escape";
    case PLAT_KEY_SPACE:
        return "space";
    case PLAT_KEY_BACK:
        return "back";
    case PLAT_KEY_TAB:
        return "tab";
    case PLAT_KEY_DELETE:
        return "delete";
    case PLAT_KEY_LEFT:
        return "left";
    case PLAT_KEY_RIGHT:
        return "right";
    case PLAT_KEY_UP:
        return "up";
    case PLAT_KEY_F10:
        return "f10";
    case PLAT_KEY_MENU:
        return "alt";
    case PLAT_KEY_F12:
        return "f12";
    case PLAT_KEY_DOWN:
        return "down";
    default:
        return nullptr;
    }
}

void SdlRecordKey(uint32_t now, uint32_t key, uint32_t mods) {
    if (!BeginCommand(now)) return;
    const char* name = KeyName(key);
    char letter[2] = {0, 0};
    // Letter keys arrive as upper-case codes and serve as their own names.
    if (!name && key >= 'A' && key <= 'Z') {
        letter[0] = char(key);
        name = letter;
    }
    if (!name) {
        // Written as a script comment, so the reader sees the gap; the wait before it is already
        // in the text and keeps the later timing right.
        Append("# key %#lx (the script has no name for it)\n", (unsigned long)key);
        return;
    }
    bool ctrl = (mods & PLAT_MOD_CTRL) != 0;
    uint32_t other = mods & ~uint32_t(PLAT_MOD_CTRL);
    if (other == 0) {
        Append("%s %s\n", ctrl ? "ctrl" : "key", name);
    } else {
        // The script carries Ctrl only; Shift and Alt are noted for the reader.
        Append("%s %s  # with%s%s\n", ctrl ? "ctrl" : "key", name,
               (other & PLAT_MOD_SHIFT) ? " shift" : "", (other & PLAT_MOD_ALT) ? " alt" : "");
    }
}

void SdlRecordChar(uint32_t now, char16_t c) {
    if (!BeginCommand(now)) return;
    if (c == u' ') {
        Append("key space\n");
    } else if (c < 0x20 || c == 0x7F || c == u'"' || (c >= 0xD800 && c <= 0xDFFF)) {
        // Characters a script word cannot hold.
        Append("# character U+%04X (the script cannot type it)\n", unsigned(c));
    } else if (c == u'#') {
        // Quoted, because a bare # begins a comment in the script.
        Append("key \"#\"\n");
    } else {
        // One UTF-16 unit outside the surrogates, which were turned away above, needs at most
        // three UTF-8 bytes, plus the terminator. U+00E9 takes two, C3 A9; U+20AC takes three, E2
        // 82 AC.
        char utf8[4];
        if (c < 0x80) {
            utf8[0] = char(c);
            utf8[1] = 0;
        } else if (c < 0x800) {
            utf8[0] = char(0xC0 | (c >> 6));
            utf8[1] = char(0x80 | (c & 0x3F));
            utf8[2] = 0;
        } else {
            utf8[0] = char(0xE0 | (c >> 12));
            utf8[1] = char(0x80 | ((c >> 6) & 0x3F));
            utf8[2] = char(0x80 | (c & 0x3F));
            utf8[3] = 0;
        }
        Append("key %s\n", utf8);
    }
}

void SdlRecordFocus(uint32_t now, bool focused) {
    if (!BeginCommand(now)) return;
    Append("focus %s\n", focused ? "in" : "out");
}

void SdlRecordClose(uint32_t now) {
    if (!BeginCommand(now)) return;
    Append("quit\n");
    // Set after the quit line is added, since BeginCommand refuses everything once it is true.
    g_sdlRecorder.ended = true;
}

// Header and commands as one file.
static bool WriteScript(bool final) {
    SdlRecorder& r = g_sdlRecorder;
    char header[256];
    int n = std::snprintf(header, sizeof header,
                          "# Pavonix session; replay with: pavonix --headless --script FILE\n"
                          "seed %lu\n",
                          (unsigned long)r.seed);
    // A script with lost commands would replay differently, so none is written.
    if (r.outOfMemory || n <= 0 || size_t(n) >= sizeof header) return false;
    size_t total = size_t(n) + r.length;
    char* all = static_cast<char*>(std::malloc(total + 1));
    if (!all) return false;
    std::memcpy(all, header, size_t(n));
    // The text pointer is still null when no command was recorded.
    if (r.length) std::memcpy(all + n, r.text, r.length);
    bool ok =
        final ? SdlWriteFileAtomic(r.path, all, total) : SdlWriteFileQuick(r.path, all, total);
    std::free(all);
    return ok;
}

bool SdlRecordSnapshot(uint32_t now) {
    SdlRecorder& r = g_sdlRecorder;
    // Nothing is written until the clock has started, nor when the text has not grown since the
    // last snapshot.
    if (!r.active || r.ended || !r.timeStarted || r.length == r.savedLength) return false;
    if (now - r.lastSave < PLAT_SDL_RECORD_SNAPSHOT_MS) return false;
    r.lastSave = now;
    r.savedLength = r.length;
    return WriteScript(false);
}

bool SdlRecordFinish(uint32_t now) {
    SdlRecorder& r = g_sdlRecorder;
    if (!r.active) return false;
    // SdlRecordClose may have written the quit line already; a script gets just one.
    if (!r.ended) {
        // The program ended by itself: let the replay run as long, then close.
        if (BeginCommand(now)) Append("quit\n");
        r.ended = true;
    }
    bool ok = WriteScript(true);
    // A second call returns false without writing again. The text stays allocated until
    // SdlRecorderReset.
    r.active = false;
    return ok;
}
