// The placement of the device screen in the host window.
#include "platform/backends/sdl/sdl_layout.h"

// Converts between host window pixels and device-screen pixels with integer arithmetic and no
// stored state. SdlLetterbox produces the picture rectangle that SdlOutputToDevice later maps
// points through, so both must be given the same output's pixels.
static int ClampInt(int v, int lo, int hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

// Floor division, also for points left of or above the picture.
static int FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    // C++ division rounds toward zero: -1 / 2 gives 0, corrected here to -1. Otherwise points just
    // outside the left or top edge would count as pixel 0.
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return int(q);
}

int SdlLargestScale(int w, int h) {
    int s = w / PLAT_SCREEN_WIDTH;
    int t = h / PLAT_SCREEN_HEIGHT;
    return ClampInt(s < t ? s : t, 1, PLAT_SDL_SCALE_MAX);
}

int SdlWindowScaleForDisplay(int w, int h) {
    // On a tiny display the differences may drop below one screen or below zero; the clamp still
    // gives 1.
    return SdlLargestScale(w - PLAT_SDL_FRAME_X, h - PLAT_SDL_FRAME_Y);
}

PlatRect SdlLetterbox(int w, int h) {
    PlatRect r{0, 0, PLAT_SCREEN_WIDTH, PLAT_SCREEN_HEIGHT};
    // An output without area gets the unscaled picture at the origin.
    if (w <= 0 || h <= 0) return r;
    if (w >= PLAT_SCREEN_WIDTH && h >= PLAT_SCREEN_HEIGHT) {
        int s = w / PLAT_SCREEN_WIDTH;
        if (h / PLAT_SCREEN_HEIGHT < s) s = h / PLAT_SCREEN_HEIGHT;
        r.w = PLAT_SCREEN_WIDTH * s;
        r.h = PLAT_SCREEN_HEIGHT * s;
    } else if (int64_t(w) * PLAT_SCREEN_HEIGHT <= int64_t(h) * PLAT_SCREEN_WIDTH) {
        // Narrower than the screen's shape: the width decides.
        r.w = w;
        r.h = int(int64_t(w) * PLAT_SCREEN_HEIGHT / PLAT_SCREEN_WIDTH);
    } else {
        r.h = h;
        r.w = int(int64_t(h) * PLAT_SCREEN_WIDTH / PLAT_SCREEN_HEIGHT);
    }
    // Rounding down can reach 0 in a very thin output; SdlOutputToDevice divides by these sizes.
    if (r.w < 1) r.w = 1;
    if (r.h < 1) r.h = 1;
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

bool SdlOutputToDevice(const PlatRect* picture, int ox, int oy, bool clamp, int* dx, int* dy) {
    if (picture->w <= 0 || picture->h <= 0) return false;
    int x = FloorDiv(int64_t(ox - picture->x) * PLAT_SCREEN_WIDTH, picture->w);
    int y = FloorDiv(int64_t(oy - picture->y) * PLAT_SCREEN_HEIGHT, picture->h);
    bool inside = x >= 0 && x < PLAT_SCREEN_WIDTH && y >= 0 && y < PLAT_SCREEN_HEIGHT;
    // A refused point leaves dx and dy unwritten.
    if (!inside && !clamp) return false;
    *dx = ClampInt(x, 0, PLAT_SCREEN_WIDTH - 1);
    *dy = ClampInt(y, 0, PLAT_SCREEN_HEIGHT - 1);
    return true;
}
