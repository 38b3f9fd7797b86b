// The screenshot key: the device screen as PNG files in the user's pictures folder.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/host/host.h"
#include "platform/plat_debug.h"
#include "platform/plat_gfx.h"
#include "platform/plat_resources.h"
#include "platform/plat_text.h"
#include "platform/plat_time.h"
#include "platform/platform_internal.h"
#include "platform/shell/ui_internal.h"

// Saves the composed screen as a PNG at device size, adds an enlarged one when the backend's scale
// is 2 to 16, then shows a flash and a note. PlatTakeScreenshot starts the overlay only after the
// first file is written. From then on Phase works out from the tick count and s_overlay what
// should be showing. PlatScreenshotOverlayChanged says whether a new picture is due and when to
// look again, and PlatPresentedScreen builds that picture and records its phase. The overlay goes
// onto a copy, so the composed screen, and with it the PNG, never carries it.
static void StartFlash(const std::string& folder);

// PICTURES/Pavonix when the desktop names a pictures folder (user-dirs.dirs, as xdg-user-dir
// reads it), else the data folder.
std::string PlatPicturesFolder(void) {
    char pictures[1024];
    const PlatProgramInfo* info = PlatGetProgramInfo();
    // The folder is only named here and may not exist yet; PlatTakeScreenshot makes it.
    if (PlatHostUserFolder("PICTURES", pictures, sizeof pictures))
        return std::string(pictures) + "/" +
               (info && info->displayName ? info->displayName : "Pavonix");
    return PlatDataFolder();
}

// "pavonix-2026-12-18-214300", with "-2", "-3" ... when a shot of that second exists.
static std::string FreeName(const std::string& folder) {
    PlatHostDateTime t{};
    PlatHostLocalTime(&t);
    const PlatProgramInfo* info = PlatGetProgramInfo();
    // Pads to two digits, so names sort by time: 9:05:03 gives "090503".
    auto two = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
    std::string base = folder + "/" + (info && info->name ? info->name : "pavonix") + "-" +
                       std::to_string(t.year) + "-" + two(t.month) + "-" + two(t.day) + "-" +
                       two(t.hour) + two(t.minute) + two(t.second);
    // The bare name counts as the first, so the second shot of a second gets "-2" and the last one
    // tried is "-99". The name comes back without ".png" so that the caller can put the scale
    // before the extension.
    for (int n = 1; n < 100; n++) {
        std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        if (!PlatHostFileExists((name + ".png").c_str())) return name;
    }
    return base;
}

bool PlatWriteScreenPng(const char* path, const uint16_t* screen, int scale) {
    // A scale outside 2 to 16 writes the screen at its own size; the upper limit also bounds the
    // buffer allocated below.
    if (scale <= 1 || scale > 16)
        return PlatHostWritePng565(path, screen, PLAT_SCREEN_WIDTH, PLAT_SCREEN_HEIGHT,
                                   PLAT_SCREEN_WIDTH);
    int w = PLAT_SCREEN_WIDTH * scale, h = PLAT_SCREEN_HEIGHT * scale;
    std::vector<uint16_t> big(size_t(w) * size_t(h));
    // The integer division repeats each pixel scale times both ways: at scale 3, columns 0 to 2
    // read source column 0 and columns 3 to 5 read column 1.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            big[size_t(y) * w + x] = screen[(y / scale) * PLAT_SCREEN_WIDTH + x / scale];
    return PlatHostWritePng565(path, big.data(), w, h, w);
}

bool PlatTakeScreenshot(void) {
    // Composing brings the pending changes in first, so the shot is current. The result is the
    // shared screen buffer, not a copy.
    const uint16_t* screen = PlatComposeScreen();
    std::string folder = PlatPicturesFolder();
    if (!PlatHostFolderExists(folder.c_str()) && !PlatHostMakeFolders(folder.c_str())) {
        PlatReportProblem("cannot make the folder %s for the screenshot", folder.c_str());
        return false;
    }
    std::string name = FreeName(folder);
    if (!PlatWriteScreenPng((name + ".png").c_str(), screen, 1)) {
        PlatReportProblem("cannot write the screenshot %s.png", name.c_str());
        return false;
    }
    const PlatBackend* backend = PlatGetBackend();
    // A backend that reports no scale counts as 1 and gets no second file.
    int scale = backend && backend->screenScale ? backend->screenScale() : 1;
    if (scale > 1 && scale <= 16) {
        std::string scaled = name + "-" + std::to_string(scale) + "x.png";
        // A failure here is reported but does not fail the shot, as the device-size file is
        // already written.
        if (!PlatWriteScreenPng(scaled.c_str(), screen, scale))
            PlatReportProblem("cannot write the screenshot %s", scaled.c_str());
    }
    // The flash must start before the present call: PlatPresentedScreen returns the bare screen
    // while the overlay is inactive.
    StartFlash(folder);
    if (backend && backend->present) backend->present(PlatPresentedScreen(screen));
    return true;
}

// --- the flash and the note -----------------------------------------------------------------

enum {
    FLASH_MS = 150, // long enough to be seen in a frame of any screen recording
    NOTE_MS = 2500, // the note that follows, over the navigation bar
    NOTE_CHARS = 160,
};

namespace {
struct ShotOverlay {
    uint32_t started; // the tick the flash began
    bool active;      // the flash or the note is on the screen
    int phase;        // what the last presented picture showed: 0 the screen, 1 flash, 2 note
    char16_t note[NOTE_CHARS];
    std::vector<uint16_t> picture;
};
} // namespace

static ShotOverlay s_overlay;

void PlatResetScreenshotOverlay(void) {
    s_overlay.started = 0;
    s_overlay.active = false;
    s_overlay.phase = 0;
    s_overlay.note[0] = 0;
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<uint16_t>().swap(s_overlay.picture);
}

// The folder as the player knows it: the home folder written "~".
static std::string Shown(const std::string& folder) {
    const char* home = PlatHostEnvironment("HOME");
    size_t n = home ? std::strlen(home) : 0;
    // The length test rules out an unset, empty or "/" home. The test of the next character makes
    // "/home/me/Pictures" into "~/Pictures" but leaves "/home/menu" alone.
    if (n > 1 && folder.compare(0, n, home) == 0 && (folder.size() == n || folder[n] == '/'))
        return "~" + folder.substr(n);
    return folder;
}

static void StartFlash(const std::string& folder) {
    ShotOverlay& o = s_overlay;
    o.started = PlatGetTickCount();
    o.active = true;
    o.phase = -1; // presented anew at once
    // Emptied before the early return below, so that a program without a note text shows the flash
    // alone and not the note of an earlier shot.
    o.note[0] = 0;
    const PlatProgramInfo* info = PlatGetProgramInfo();
    char16_t format[NOTE_CHARS];
    if (!info || !info->screenshotNoteId ||
        PlatLoadString(info->screenshotNoteId, format, NOTE_CHARS) <= 0)
        return;
    char16_t where[NOTE_CHARS];
    PlatUtf8To16(where, NOTE_CHARS, Shown(folder).c_str());
    // "%s" in the text stands for the folder.
    int at = 0;
    // Both loops stop at NOTE_CHARS - 1, which leaves room for the terminator; a long folder is
    // cut.
    for (int i = 0; format[i] && at < NOTE_CHARS - 1; i++) {
        if (format[i] == u'%' && format[i + 1] == u's') {
            for (int j = 0; where[j] && at < NOTE_CHARS - 1; j++)
                o.note[at++] = where[j];
            i++;
        } else {
            o.note[at++] = format[i];
        }
    }
    o.note[at] = 0;
}

static int Phase(uint32_t now) {
    const ShotOverlay& o = s_overlay;
    if (!o.active) return 0;
    // Unsigned subtraction stays right when the tick count wraps: started at 0xFFFFFFF0 and now
    // 0x10 give an age of 32.
    uint32_t age = now - o.started;
    if (age < FLASH_MS) return 1;
    // With a note, ages 0 to 149 are the flash, 150 to 2649 the note, and from 2650 on the bare
    // screen.
    return age < FLASH_MS + NOTE_MS && o.note[0] ? 2 : 0;
}

bool PlatScreenshotOverlayChanged(uint32_t* wakeAt) {
    ShotOverlay& o = s_overlay;
    if (!o.active) return false;
    uint32_t now = PlatGetTickCount();
    int phase = Phase(now);
    // The overlay ends only once the bare screen has been presented; ending it sooner would leave
    // the note on the display.
    if (phase == 0 && o.phase == 0) {
        o.active = false;
        return false;
    }
    uint32_t next = o.started + (phase == 1 ? FLASH_MS : FLASH_MS + NOTE_MS);
    // Only ever moves the caller's deadline earlier, so *wakeAt must hold a value beforehand. The
    // signed difference keeps the comparison right across a tick wrap.
    if (wakeAt && int32_t(next - *wakeAt) < 0) *wakeAt = next;
    return phase != o.phase;
}

// The note over the navigation bar, in the boxes' look: ivory words on the deep indigo with a
// gold rule below.
static void DrawNote(uint16_t* pixels) {
    // The masks are those of 565 pixels, so finished rows can be copied into the picture
    // unconverted. If the surface or the context cannot be made, the picture stays as it was,
    // without a note.
    PlatSurface s = PlatCreateSectionSurface(PLAT_SCREEN_WIDTH, PLAT_NAV_BAR_HEIGHT, 16, 0xF800,
                                             0x07E0, 0x001F);
    PlatDC dc = s ? PlatCreateMemoryDC(0) : nullptr;
    if (dc) {
        PlatSelectSurface(dc, s);
        PlatRect strip{0, 0, PLAT_SCREEN_WIDTH, PLAT_NAV_BAR_HEIGHT};
        PlatFillRect(dc, &strip, PLAT_UI_PANEL);
        PlatRect rule{0, PLAT_NAV_BAR_HEIGHT - 1, PLAT_SCREEN_WIDTH, 1};
        PlatFillRect(dc, &rule, PLAT_UI_GOLD);
        PlatSelectFont(dc, PlatSystemFont(13, false));
        PlatSetTextColor(dc, PLAT_UI_TEXT);
        PlatSetTextTransparent(dc, true);
        PlatRect text{4, 0, PLAT_SCREEN_WIDTH - 8, PLAT_NAV_BAR_HEIGHT - 1};
        PlatDrawText(dc, s_overlay.note, -1, &text,
                     PLAT_DT_CENTER | PLAT_DT_VCENTER | PLAT_DT_SINGLELINE | PLAT_DT_NOPREFIX);
        PlatSurfaceInfo info{};
        // Copied row by row because the surface's rows may be longer than the screen's.
        if (PlatGetSurfaceInfo(s, &info) && info.bits)
            for (int y = 0; y < PLAT_NAV_BAR_HEIGHT; y++)
                std::memcpy(pixels + y * PLAT_SCREEN_WIDTH,
                            static_cast<uint8_t*>(info.bits) + size_t(y) * info.widthBytes,
                            PLAT_SCREEN_WIDTH * 2);
        PlatDeleteDC(dc);
    }
    if (s) PlatDeleteSurface(s);
}

const uint16_t* PlatPresentedScreen(const uint16_t* screen) {
    ShotOverlay& o = s_overlay;
    if (!o.active) return screen;
    int phase = Phase(PlatGetTickCount());
    // Recorded even for phase 0, since PlatScreenshotOverlayChanged compares against it to see
    // that the last picture is out.
    o.phase = phase;
    if (phase == 0) return screen;
    o.picture.resize(size_t(PLAT_SCREEN_WIDTH) * PLAT_SCREEN_HEIGHT);
    if (phase == 1) {
        // A white frame as the camera's flash.
        std::fill(o.picture.begin(), o.picture.end(), uint16_t(0xFFFF));
    } else {
        std::copy(screen, screen + o.picture.size(), o.picture.begin());
        DrawNote(o.picture.data());
    }
    // This buffer is not the composed screen, so PlatComposedRects answers -1 for it.
    return o.picture.data();
}
