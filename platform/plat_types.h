// Basic types of the platform layer: handles, rectangles, colours.
#pragma once

#include <cstddef>
#include <cstdint>

// Windows are small integer handles so that they can travel in message parameters and be
// printed in debug lines; 0 is "no window".
typedef uint32_t PlatWindow;
typedef uintptr_t PlatInstance;

typedef struct PlatSurfaceRec* PlatSurface;
typedef struct PlatDCRec* PlatDC;
typedef struct PlatFontRec* PlatFont;
typedef struct PlatKeyRec* PlatKey;
typedef struct PlatFileRec* PlatFile;
typedef struct PlatAccelRec* PlatAccel;

// A rectangle as the program uses it: left, top, width, height.
struct PlatRect {
    int32_t x;
    int32_t y;
    int32_t w;
    int32_t h;
};

inline bool PlatRectContains(const PlatRect& r, int32_t px, int32_t py) {
    return px >= r.x && px < r.x + r.w && py >= r.y && py < r.y + r.h;
}

// Colours are 0x00RRGGBB.
typedef uint32_t PlatColor;

inline PlatColor PlatRGB(uint8_t r, uint8_t g, uint8_t b) {
    return (PlatColor(r) << 16) | (PlatColor(g) << 8) | PlatColor(b);
}
inline uint16_t PlatColorTo565(PlatColor c) {
    return uint16_t(((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F));
}
inline PlatColor Plat565ToColor(uint16_t p) {
    uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    return PlatRGB(uint8_t((r << 3) | (r >> 2)), uint8_t((g << 2) | (g >> 4)),
                   uint8_t((b << 3) | (b >> 2)));
}

// The handheld's screen: a 26-pixel navigation bar on top, the main window's client area,
// and the 26-pixel menu bar at the bottom.
enum {
    PLAT_SCREEN_WIDTH = 240,
    PLAT_SCREEN_HEIGHT = 320,
    PLAT_NAV_BAR_HEIGHT = 26,
    PLAT_MENU_BAR_HEIGHT = 26,
};
