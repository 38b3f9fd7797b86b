// The device screen in the window: drawn into SDL's window surface, scaled by whole numbers
// here, and only the rectangles that changed sent to the display.
#pragma once

#include <cstdint>

#include "platform/plat_types.h"

struct SDL_Window;
struct SDL_Surface;

enum { SDL_SCREEN_MAX_RECTS = 32 };

struct SdlScreen {
    SDL_Window* window;
    SDL_Surface* surface; // the window's surface while it is valid; null once it is not
    PlatRect picture;     // where the device screen lies in the surface
    bool haveFrame;       // shown holds the picture the window shows
    uint16_t shown[PLAT_SCREEN_WIDTH * PLAT_SCREEN_HEIGHT];
};
extern SdlScreen g_sdlScreen;

// Shows the device screen in window; false when SDL gives the window no surface.
bool SdlScreenOpen(SDL_Window* window);
void SdlScreenClose(void);
// Shows the platform's composed screen: the parts that differ from the picture shown.
void SdlScreenPresent(const uint16_t* pixels);
// The window was resized, exposed or lost what it showed: the picture again, whole.
void SdlScreenRedraw(void);
// The size of the window's output in pixels (what pointer positions are mapped against).
bool SdlScreenOutputSize(int* w, int* h);

// How a surface stores a colour: the shifts of its 8-bit channels in a 32-bit pixel, or a
// 16-bit 5-6-5 pixel as the device screen's.
struct SdlPixelLayout {
    int bytes; // 4 or 2
    int redShift, greenShift, blueShift;
    uint32_t alpha; // the bits set in every 32-bit pixel
};
// The device pixels of rect (device coordinates; src rows PLAT_SCREEN_WIDTH long) scaled scale
// times, written to dst (rows dstPitch bytes long) at the rect's scaled place.
void SdlScaleRect(const uint16_t* src, const PlatRect& rect, int scale,
                  const SdlPixelLayout& layout, uint8_t* dst, int dstPitch);
