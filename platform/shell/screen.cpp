// The device screen: the windows composited in z-order, the navigation bar on top, and the
// menu bar's strip when no menu bar window covers it.
#include <cstring>

#include "platform/backend.h"
#include "platform/plat_gfx.h"
#include "platform/plat_text.h"
#include "platform/platform_internal.h"
#include "platform/shell/ui_internal.h"

static uint16_t s_screen[PLAT_SCREEN_WIDTH * PLAT_SCREEN_HEIGHT];
static bool s_changed = true;

// The bars and the frame round a window take their colours from the look's table.
static const PlatColor kNavTop = PLAT_UI_BAR_TOP, kNavBottom = PLAT_UI_BAR_BOTTOM;
static const PlatColor kMenuStrip = PLAT_UI_BAR_BOTTOM;
static const PlatColor kFrame = PLAT_UI_GOLD_DEEP;
static const PlatColor kShadow = 0x06041A;

void PlatMarkScreenChanged(void) {
    s_changed = true;
}
bool PlatScreenChanged(void) {
    return s_changed;
}

void PlatResetScreen(void) {
    s_changed = true;
    PlatResetScreenInput();
}

static void FillScreen(int x, int y, int w, int h, PlatColor c) {
    uint16_t v = PlatColorTo565(c);
    for (int yy = y < 0 ? 0 : y; yy < y + h && yy < PLAT_SCREEN_HEIGHT; ++yy)
        for (int xx = x < 0 ? 0 : x; xx < x + w && xx < PLAT_SCREEN_WIDTH; ++xx)
            s_screen[yy * PLAT_SCREEN_WIDTH + xx] = v;
}

static void CopyWindow(const PlatWindowRec* w) {
    const PlatSurfaceRec* s = w->backing;
    for (int y = 0; y < w->rect.h; ++y) {
        int sy = w->rect.y + y;
        if (sy < 0 || sy >= PLAT_SCREEN_HEIGHT) continue;
        const uint16_t* row =
            reinterpret_cast<const uint16_t*>(s->pixels + size_t(y) * size_t(s->strideBytes));
        int x0 = w->rect.x < 0 ? -w->rect.x : 0;
        int x1 =
            w->rect.x + w->rect.w > PLAT_SCREEN_WIDTH ? PLAT_SCREEN_WIDTH - w->rect.x : w->rect.w;
        if (x1 > x0)
            std::memcpy(&s_screen[sy * PLAT_SCREEN_WIDTH + w->rect.x + x0], row + x0,
                        size_t(x1 - x0) * 2);
    }
}

static void DrawFrame(const PlatRect& r) {
    FillScreen(r.x - 1, r.y - 1, r.w + 2, 1, kFrame);
    FillScreen(r.x - 1, r.y + r.h, r.w + 2, 1, kFrame);
    FillScreen(r.x - 1, r.y, 1, r.h, kFrame);
    FillScreen(r.x + r.w, r.y, 1, r.h, kFrame);
    // A soft shadow below and to the right.
    FillScreen(r.x + 2, r.y + r.h + 1, r.w, 2, kShadow);
    FillScreen(r.x + r.w + 1, r.y + 2, 2, r.h, kShadow);
}

// The text drawn on the device screen goes through a surface that aliases it.
static PlatSurfaceRec ScreenSurface(void) {
    PlatSurfaceRec s{};
    s.width = PLAT_SCREEN_WIDTH;
    s.height = PLAT_SCREEN_HEIGHT;
    s.bitsPerPixel = 16;
    s.strideBytes = PLAT_SCREEN_WIDTH * 2;
    s.addressable = true;
    s.pixels = reinterpret_cast<uint8_t*>(s_screen);
    return s;
}

// The navigation bar: the emblem, the title of the window in front, and "ok" for
// windows that are closed from the bar.
static void DrawNavBar(void) {
    for (int y = 0; y < PLAT_NAV_BAR_HEIGHT; ++y) {
        int t = y * 256 / (PLAT_NAV_BAR_HEIGHT - 1);
        auto lerp = [t](int a, int b) { return uint8_t(a + (b - a) * t / 256); };
        PlatColor c = PlatRGB(lerp((kNavTop >> 16) & 255, (kNavBottom >> 16) & 255),
                              lerp((kNavTop >> 8) & 255, (kNavBottom >> 8) & 255),
                              lerp(kNavTop & 255, kNavBottom & 255));
        FillScreen(0, y, PLAT_SCREEN_WIDTH, 1, c);
    }
    // The device's emblem at the left end: a small cut gem.
    for (int row = 0; row < 13; ++row) {
        int half = row < 4 ? 3 + row : 12 - row;
        PlatColor c = row < 4 ? PLAT_UI_GOLD_LIGHT : row < 7 ? PLAT_UI_GOLD : PLAT_UI_GOLD_DEEP;
        FillScreen(12 - half, 7 + row, 2 * half + 1, 1, c);
    }

    PlatWindow active = PlatGetActiveWindow();
    // A window without a title of its own (a box, a full-screen dialog) shows the title of the
    // window it belongs to.
    char16_t title[128] = {0};
    for (PlatWindow w = active; w && !title[0]; w = PlatGetParent(w))
        PlatGetWindowText(w, title, 128);
    if (!title[0]) PlatGetWindowText(PlatApplicationWindow(), title, 128);
    PlatSurfaceRec screen = ScreenSurface();
    PlatFont bold = PlatSystemFont(15, true);
    PlatRect r{26, 0, PLAT_SCREEN_WIDTH - 60, PLAT_NAV_BAR_HEIGHT};
    PlatDrawTextOnSurface(&screen, bold, PLAT_UI_GOLD, title, -1, &r,
                          PLAT_DT_SINGLELINE | PLAT_DT_VCENTER | PLAT_DT_NOPREFIX, &r);
    if (active && (PlatGetWindowStyle(active) & PLAT_WS_DONE_BUTTON)) {
        // A round "ok" button at the right end.
        int cx = PLAT_SCREEN_WIDTH - 16, cy = PLAT_NAV_BAR_HEIGHT / 2;
        for (int y = -10; y <= 10; ++y)
            for (int x = -10; x <= 10; ++x) {
                int d = x * x + y * y;
                if (d <= 100)
                    FillScreen(cx + x, cy + y, 1, 1, d >= 81 ? PLAT_UI_GOLD : PLAT_UI_HIGHLIGHT);
            }
        PlatRect ok{cx - 10, cy - 10, 21, 21};
        PlatDrawTextOnSurface(&screen, PlatSystemFont(13, true), PLAT_UI_TEXT, u"ok", 2, &ok,
                              PLAT_DT_SINGLELINE | PLAT_DT_CENTER | PLAT_DT_VCENTER, &ok);
    }
}

const uint16_t* PlatComposeScreen(void) {
    if (!s_changed) return s_screen;
    FillScreen(0, 0, PLAT_SCREEN_WIDTH, PLAT_SCREEN_HEIGHT, PLAT_UI_SCREEN);
    FillScreen(0, PLAT_SCREEN_HEIGHT - PLAT_MENU_BAR_HEIGHT, PLAT_SCREEN_WIDTH,
               PLAT_MENU_BAR_HEIGHT, kMenuStrip);
    PlatWindow z[PLAT_MAX_WINDOWS];
    int n = PlatWindowZOrder(z, PLAT_MAX_WINDOWS);
    for (int i = 0; i < n; ++i) {
        const PlatWindowRec* w = PlatWindowRecord(z[i]);
        if (!w || !(w->style & PLAT_WS_VISIBLE)) continue;
        if (w->style & PLAT_WS_MODAL_FRAME) DrawFrame(w->rect);
        CopyWindow(w);
    }
    DrawNavBar();
    s_changed = false;
    return s_screen;
}
