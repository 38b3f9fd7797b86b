// The device screen: the windows composited in z-order, the navigation bar on top, and the
// menu bar's strip when no menu bar window covers it.
#include <cstring>

#include "platform/backend.h"
#include "platform/plat_gfx.h"
#include "platform/plat_text.h"
#include "platform/platform_internal.h"
#include "platform/shell/ui_internal.h"

static uint16_t s_screen[PLAT_SCREEN_WIDTH * PLAT_SCREEN_HEIGHT];

enum { SCREEN_MAX_RECTS = 32 };

// What changed since the last composition: everything, or a few rectangles of the device
// screen; and what the last composition changed, for the backend's upload.
struct ScreenChanges {
    bool whole;
    int count;
    PlatRect rects[SCREEN_MAX_RECTS];
};
static ScreenChanges s_pending = {true, 0, {}};
static ScreenChanges s_composed = {true, 0, {}};

// The navigation bar as last drawn, and what it was drawn for: it changes only with the
// window in front, so most compositions copy it.
struct NavBarCache {
    bool valid;
    bool doneButton;
    char16_t title[128];
    uint16_t pixels[PLAT_SCREEN_WIDTH * PLAT_NAV_BAR_HEIGHT];
};
static NavBarCache s_nav;

// The bars and the frame round a window take their colours from the look's table.
static const PlatColor kNavTop = PLAT_UI_BAR_TOP, kNavBottom = PLAT_UI_BAR_BOTTOM;
static const PlatColor kMenuStrip = PLAT_UI_BAR_BOTTOM;
static const PlatColor kFrame = PLAT_UI_GOLD_DEEP;
static const PlatColor kShadow = 0x06041A;

static const PlatRect kWholeScreen = {0, 0, PLAT_SCREEN_WIDTH, PLAT_SCREEN_HEIGHT};
static const PlatRect kNavBarRect = {0, 0, PLAT_SCREEN_WIDTH, PLAT_NAV_BAR_HEIGHT};

// The common part of two rectangles; false when they do not meet.
static bool Intersect(const PlatRect& a, const PlatRect& b, PlatRect* out) {
    int x0 = a.x > b.x ? a.x : b.x, y0 = a.y > b.y ? a.y : b.y;
    int x1 = a.x + a.w < b.x + b.w ? a.x + a.w : b.x + b.w;
    int y1 = a.y + a.h < b.y + b.h ? a.y + a.h : b.y + b.h;
    if (x1 <= x0 || y1 <= y0) return false;
    *out = PlatRect{x0, y0, x1 - x0, y1 - y0};
    return true;
}

static bool Contains(const PlatRect& outer, const PlatRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

static PlatRect Bounds(const PlatRect& a, const PlatRect& b) {
    int x0 = a.x < b.x ? a.x : b.x, y0 = a.y < b.y ? a.y : b.y;
    int x1 = a.x + a.w > b.x + b.w ? a.x + a.w : b.x + b.w;
    int y1 = a.y + a.h > b.y + b.h ? a.y + a.h : b.y + b.h;
    return PlatRect{x0, y0, x1 - x0, y1 - y0};
}

static void AddChange(ScreenChanges* c, const PlatRect& rect) {
    PlatRect r;
    if (c->whole || !Intersect(rect, kWholeScreen, &r)) return;
    for (int i = 0; i < c->count; ++i) {
        if (Contains(c->rects[i], r)) return;
        if (Contains(r, c->rects[i])) {
            c->rects[i] = c->rects[--c->count];
            --i;
        }
    }
    // A full list takes the newcomer into its last rectangle.
    if (c->count == SCREEN_MAX_RECTS)
        c->rects[c->count - 1] = Bounds(c->rects[c->count - 1], r);
    else
        c->rects[c->count++] = r;
}

void PlatMarkScreenChanged(void) {
    s_pending.whole = true;
    s_pending.count = 0;
}

void PlatMarkWindowChanged(PlatWindow window, const PlatRect* part) {
    const PlatWindowRec* w = PlatWindowRecord(window);
    if (!w) return;
    PlatRect r = w->rect;
    if (part) {
        PlatRect local{w->rect.x + part->x, w->rect.y + part->y, part->w, part->h};
        if (!Intersect(local, w->rect, &r)) return;
    }
    AddChange(&s_pending, r);
}

// The window whose title the navigation bar shows, and whether it has the "ok" button.
static void NavBarFor(char16_t* title, size_t cap, bool* doneButton) {
    PlatWindow active = PlatGetActiveWindow();
    // A window without a title of its own (a box, a full-screen dialog) shows the title of the
    // window it belongs to.
    title[0] = 0;
    for (PlatWindow w = active; w && !title[0]; w = PlatGetParent(w))
        PlatGetWindowText(w, title, cap);
    if (!title[0]) PlatGetWindowText(PlatApplicationWindow(), title, cap);
    *doneButton = active && (PlatGetWindowStyle(active) & PLAT_WS_DONE_BUTTON);
}

static bool NavBarShows(const char16_t* title, bool doneButton) {
    return s_nav.valid && doneButton == s_nav.doneButton &&
           std::memcmp(title, s_nav.title, sizeof s_nav.title) == 0;
}

static bool NavBarStale(void) {
    char16_t title[128] = {0};
    bool done;
    NavBarFor(title, 128, &done);
    return !NavBarShows(title, done);
}

bool PlatScreenChanged(void) {
    return s_pending.whole || s_pending.count > 0 || NavBarStale();
}

void PlatResetScreen(void) {
    s_pending = ScreenChanges{true, 0, {}};
    s_composed = ScreenChanges{true, 0, {}};
    s_nav.valid = false;
    PlatResetScreenInput();
}

// Drawing into a 240-pixel-wide picture, each call kept inside clip.
struct Canvas {
    uint16_t* pixels;
    PlatRect clip;
};

static void Fill(const Canvas& c, int x, int y, int w, int h, PlatColor colour) {
    PlatRect r;
    if (!Intersect(PlatRect{x, y, w, h}, c.clip, &r)) return;
    uint16_t v = PlatColorTo565(colour);
    uint16_t* first = c.pixels + r.y * PLAT_SCREEN_WIDTH + r.x;
    for (int i = 0; i < r.w; ++i)
        first[i] = v;
    for (int yy = 1; yy < r.h; ++yy)
        std::memcpy(first + yy * PLAT_SCREEN_WIDTH, first, size_t(r.w) * 2);
}

static void CopyWindow(const Canvas& c, const PlatWindowRec* w) {
    PlatRect r;
    if (!Intersect(w->rect, c.clip, &r)) return;
    const PlatSurfaceRec* s = w->backing;
    if (r.w == PLAT_SCREEN_WIDTH && s->strideBytes == PLAT_SCREEN_WIDTH * 2) {
        // Whole rows of a window as wide as the screen: one move.
        std::memcpy(c.pixels + r.y * PLAT_SCREEN_WIDTH,
                    s->pixels + size_t(r.y - w->rect.y) * size_t(s->strideBytes),
                    size_t(r.h) * PLAT_SCREEN_WIDTH * 2);
        return;
    }
    for (int y = r.y; y < r.y + r.h; ++y) {
        const uint16_t* row = reinterpret_cast<const uint16_t*>(
            s->pixels + size_t(y - w->rect.y) * size_t(s->strideBytes));
        std::memcpy(c.pixels + y * PLAT_SCREEN_WIDTH + r.x, row + (r.x - w->rect.x),
                    size_t(r.w) * 2);
    }
}

static void DrawFrame(const Canvas& c, const PlatRect& r) {
    Fill(c, r.x - 1, r.y - 1, r.w + 2, 1, kFrame);
    Fill(c, r.x - 1, r.y + r.h, r.w + 2, 1, kFrame);
    Fill(c, r.x - 1, r.y, 1, r.h, kFrame);
    Fill(c, r.x + r.w, r.y, 1, r.h, kFrame);
    // A soft shadow below and to the right.
    Fill(c, r.x + 2, r.y + r.h + 1, r.w, 2, kShadow);
    Fill(c, r.x + r.w + 1, r.y + 2, 2, r.h, kShadow);
}

// The navigation bar: the emblem, the title of the window in front, and "ok" for windows
// that are closed from the bar; drawn into the top rows of pixels.
static void DrawNavBar(uint16_t* pixels, const char16_t* title, bool doneButton) {
    const Canvas c = {pixels, kNavBarRect};
    for (int y = 0; y < PLAT_NAV_BAR_HEIGHT; ++y) {
        int t = y * 256 / (PLAT_NAV_BAR_HEIGHT - 1);
        auto lerp = [t](int a, int b) { return uint8_t(a + (b - a) * t / 256); };
        PlatColor colour = PlatRGB(lerp((kNavTop >> 16) & 255, (kNavBottom >> 16) & 255),
                                   lerp((kNavTop >> 8) & 255, (kNavBottom >> 8) & 255),
                                   lerp(kNavTop & 255, kNavBottom & 255));
        Fill(c, 0, y, PLAT_SCREEN_WIDTH, 1, colour);
    }
    // The device's emblem at the left end: a small cut gem.
    for (int row = 0; row < 13; ++row) {
        int half = row < 4 ? 3 + row : 12 - row;
        PlatColor colour = row < 4   ? PLAT_UI_GOLD_LIGHT
                           : row < 7 ? PLAT_UI_GOLD
                                     : PLAT_UI_GOLD_DEEP;
        Fill(c, 12 - half, 7 + row, 2 * half + 1, 1, colour);
    }
    // The text goes through a surface that aliases the pixels.
    PlatSurfaceRec s{};
    s.width = PLAT_SCREEN_WIDTH;
    s.height = PLAT_NAV_BAR_HEIGHT;
    s.bitsPerPixel = 16;
    s.strideBytes = PLAT_SCREEN_WIDTH * 2;
    s.addressable = true;
    s.pixels = reinterpret_cast<uint8_t*>(pixels);
    PlatFont bold = PlatSystemFont(15, true);
    PlatRect r{26, 0, PLAT_SCREEN_WIDTH - 60, PLAT_NAV_BAR_HEIGHT};
    PlatDrawTextOnSurface(&s, bold, PLAT_UI_GOLD, title, -1, &r,
                          PLAT_DT_SINGLELINE | PLAT_DT_VCENTER | PLAT_DT_NOPREFIX, &r);
    if (!doneButton) return;
    // A round "ok" button at the right end.
    int cx = PLAT_SCREEN_WIDTH - 16, cy = PLAT_NAV_BAR_HEIGHT / 2;
    for (int y = -10; y <= 10; ++y)
        for (int x = -10; x <= 10; ++x) {
            int d = x * x + y * y;
            if (d <= 100) Fill(c, cx + x, cy + y, 1, 1, d >= 81 ? PLAT_UI_GOLD : PLAT_UI_HIGHLIGHT);
        }
    PlatRect ok{cx - 10, cy - 10, 21, 21};
    PlatDrawTextOnSurface(&s, PlatSystemFont(13, true), PLAT_UI_TEXT, u"ok", 2, &ok,
                          PLAT_DT_SINGLELINE | PLAT_DT_CENTER | PLAT_DT_VCENTER, &ok);
}

// Brings the cached navigation bar up to date; true when it was drawn again.
static bool RefreshNavBar(void) {
    char16_t title[128] = {0};
    bool done;
    NavBarFor(title, 128, &done);
    if (NavBarShows(title, done)) return false;
    std::memcpy(s_nav.title, title, sizeof title);
    s_nav.doneButton = done;
    DrawNavBar(s_nav.pixels, title, done);
    s_nav.valid = true;
    return true;
}

// Everything under the navigation bar, inside clip: the screen's colour, the menu bar's
// strip, the visible windows bottom first with the frames of the modal ones.
static void ComposeUnderNavBar(const Canvas& c) {
    PlatWindow z[PLAT_MAX_WINDOWS];
    int n = PlatWindowZOrder(z, PLAT_MAX_WINDOWS);
    const PlatWindowRec* shown[PLAT_MAX_WINDOWS];
    int count = 0, first = -1;
    for (int i = 0; i < n; ++i) {
        const PlatWindowRec* w = PlatWindowRecord(z[i]);
        if (!w || !(w->style & PLAT_WS_VISIBLE)) continue;
        // What lies under a window that covers the whole clip is hidden by it.
        if (Contains(w->rect, c.clip)) first = count;
        shown[count++] = w;
    }
    if (first < 0) {
        Fill(c, 0, 0, PLAT_SCREEN_WIDTH, PLAT_SCREEN_HEIGHT, PLAT_UI_SCREEN);
        Fill(c, 0, PLAT_SCREEN_HEIGHT - PLAT_MENU_BAR_HEIGHT, PLAT_SCREEN_WIDTH,
             PLAT_MENU_BAR_HEIGHT, kMenuStrip);
        first = 0;
    }
    for (int i = first; i < count; ++i) {
        if (shown[i]->style & PLAT_WS_MODAL_FRAME) DrawFrame(c, shown[i]->rect);
        CopyWindow(c, shown[i]);
    }
}

// One rectangle of the screen composed again; the navigation bar, on top of everything,
// comes from its cache.
static void ComposeRect(const PlatRect& clip) {
    PlatRect below;
    PlatRect belowBar{0, PLAT_NAV_BAR_HEIGHT, PLAT_SCREEN_WIDTH,
                      PLAT_SCREEN_HEIGHT - PLAT_NAV_BAR_HEIGHT};
    if (Intersect(clip, belowBar, &below)) ComposeUnderNavBar(Canvas{s_screen, below});
    PlatRect bar;
    if (!Intersect(clip, kNavBarRect, &bar)) return;
    for (int y = bar.y; y < bar.y + bar.h; ++y)
        std::memcpy(&s_screen[y * PLAT_SCREEN_WIDTH + bar.x],
                    &s_nav.pixels[y * PLAT_SCREEN_WIDTH + bar.x], size_t(bar.w) * 2);
}

const uint16_t* PlatComposeScreen(void) {
    if (RefreshNavBar()) AddChange(&s_pending, kNavBarRect);
    if (s_pending.whole) {
        ComposeRect(kWholeScreen);
    } else {
        for (int i = 0; i < s_pending.count; ++i)
            ComposeRect(s_pending.rects[i]);
    }
    // Only the rectangles in use are kept: the lists are mostly empty.
    s_composed.whole = s_pending.whole;
    s_composed.count = s_pending.count;
    std::memcpy(s_composed.rects, s_pending.rects, size_t(s_pending.count) * sizeof(PlatRect));
    s_pending.whole = false;
    s_pending.count = 0;
    return s_screen;
}

int PlatComposedRects(const uint16_t* pixels, PlatRect* out, int cap) {
    if (pixels != s_screen || s_composed.whole || s_composed.count > cap) return -1;
    for (int i = 0; i < s_composed.count; ++i)
        out[i] = s_composed.rects[i];
    return s_composed.count;
}

void PlatComposeWholeScreen(uint16_t* out) {
    ComposeUnderNavBar(Canvas{out, kWholeScreen});
    char16_t title[128] = {0};
    bool done;
    NavBarFor(title, 128, &done);
    DrawNavBar(out, title, done);
}
