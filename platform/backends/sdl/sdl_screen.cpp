// The device screen in the window, through SDL's window surface: on X11 that is a shared
// memory image the program writes itself, with no GL library loaded (SDL would otherwise
// emulate the surface through a GL renderer, which costs tens of milliseconds at start-up and
// most of the program's memory). The picture is scaled by whole numbers here, a changed
// rectangle at a time, and only those rectangles are sent to the display.
#include "platform/backends/sdl/sdl_screen.h"

#include <SDL.h>
#include <cstring>

#include "platform/backend.h"
#include "platform/backends/sdl/sdl_layout.h"

SdlScreen g_sdlScreen;

// The layout of the surface's pixels; false for one that is neither 32-bit with 8-bit
// channels nor the device screen's own 5-6-5.
static bool LayoutOf(const SDL_Surface* s, SdlPixelLayout* layout) {
    const SDL_PixelFormat* f = s->format;
    if (f->BytesPerPixel == 2 && f->format == SDL_PIXELFORMAT_RGB565) {
        *layout = SdlPixelLayout{2, 0, 0, 0, 0};
        return true;
    }
    bool eightBits = f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0;
    if (f->BytesPerPixel != 4 || !eightBits) return false;
    *layout = SdlPixelLayout{4, f->Rshift, f->Gshift, f->Bshift, f->Amask};
    return true;
}

static inline uint32_t Pixel32(uint16_t p, const SdlPixelLayout& l) {
    PlatColor c = Plat565ToColor(p);
    return ((c >> 16) & 0xFF) << l.redShift | ((c >> 8) & 0xFF) << l.greenShift |
           (c & 0xFF) << l.blueShift | l.alpha;
}

void SdlScaleRect(const uint16_t* src, const PlatRect& rect, int scale,
                  const SdlPixelLayout& layout, uint8_t* dst, int dstPitch) {
    const size_t rowBytes = size_t(rect.w) * size_t(scale) * size_t(layout.bytes);
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        const uint16_t* s = src + size_t(y) * PLAT_SCREEN_WIDTH + size_t(rect.x);
        uint8_t* row = dst + size_t(y) * size_t(scale) * size_t(dstPitch) +
                       size_t(rect.x) * size_t(scale) * size_t(layout.bytes);
        if (layout.bytes == 4) {
            uint32_t* d = reinterpret_cast<uint32_t*>(row);
            for (int x = 0; x < rect.w; ++x) {
                uint32_t v = Pixel32(s[x], layout);
                for (int k = 0; k < scale; ++k)
                    *d++ = v;
            }
        } else {
            uint16_t* d = reinterpret_cast<uint16_t*>(row);
            for (int x = 0; x < rect.w; ++x)
                for (int k = 0; k < scale; ++k)
                    *d++ = s[x];
        }
        // The row's copies below it.
        for (int k = 1; k < scale; ++k)
            std::memcpy(row + size_t(k) * size_t(dstPitch), row, rowBytes);
    }
}

// The surface as it is now, taken again when the window's size made the old one invalid.
static SDL_Surface* Surface(void) {
    SdlScreen& s = g_sdlScreen;
    if (!s.window) return nullptr;
    if (!s.surface) s.surface = SDL_GetWindowSurface(s.window);
    return s.surface;
}

bool SdlScreenOpen(SDL_Window* window) {
    SdlScreen& s = g_sdlScreen;
    s.window = window;
    s.surface = nullptr;
    s.haveFrame = false;
    SDL_Surface* surface = Surface();
    if (!surface) {
        s.window = nullptr;
        return false;
    }
    // Nothing is sent before the first picture: the window's first pixels are the game's.
    s.picture = SdlLetterbox(surface->w, surface->h);
    return true;
}

void SdlScreenClose(void) {
    g_sdlScreen.window = nullptr;
    g_sdlScreen.surface = nullptr;
    g_sdlScreen.haveFrame = false;
}

bool SdlScreenOutputSize(int* w, int* h) {
    SDL_Surface* surface = Surface();
    if (!surface) return false;
    *w = surface->w;
    *h = surface->h;
    return true;
}

// Scales the device rectangles into the surface and sends them to the display.
static void Show(const PlatRect* rects, int count) {
    SdlScreen& s = g_sdlScreen;
    SDL_Surface* surface = Surface();
    if (!surface || count == 0) return;
    const PlatRect& pic = s.picture;
    SdlPixelLayout layout;
    bool whole = pic.w % PLAT_SCREEN_WIDTH == 0 && pic.h % PLAT_SCREEN_HEIGHT == 0;
    int scale = pic.w / PLAT_SCREEN_WIDTH;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    bool own = whole && scale >= 1 && LayoutOf(surface, &layout);
    if (own) {
        uint8_t* at = static_cast<uint8_t*>(surface->pixels) +
                      size_t(pic.y) * size_t(surface->pitch) + size_t(pic.x) * size_t(layout.bytes);
        for (int i = 0; i < count; ++i)
            SdlScaleRect(s.shown, rects[i], scale, layout, at, surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (!own) {
        // A window smaller than the device screen, or a surface of another kind: SDL scales
        // the whole picture, to the nearest pixel.
        SDL_Surface* from =
            SDL_CreateRGBSurfaceWithFormatFrom(s.shown, PLAT_SCREEN_WIDTH, PLAT_SCREEN_HEIGHT, 16,
                                               PLAT_SCREEN_WIDTH * 2, SDL_PIXELFORMAT_RGB565);
        SDL_Rect to{pic.x, pic.y, pic.w, pic.h};
        if (from) SDL_BlitScaled(from, nullptr, surface, &to);
        SDL_FreeSurface(from);
        SDL_UpdateWindowSurface(s.window);
        return;
    }
    SDL_Rect out[SDL_SCREEN_MAX_RECTS];
    for (int i = 0; i < count; ++i)
        out[i] = SDL_Rect{pic.x + rects[i].x * scale, pic.y + rects[i].y * scale,
                          rects[i].w * scale, rects[i].h * scale};
    SDL_UpdateWindowSurfaceRects(s.window, out, count);
}

void SdlScreenRedraw(void) {
    SdlScreen& s = g_sdlScreen;
    // A size change leaves the old surface invalid: SDL makes one of the new size.
    s.surface = nullptr;
    SDL_Surface* surface = Surface();
    if (!surface) return;
    s.picture = SdlLetterbox(surface->w, surface->h);
    // Black round the picture, and where there is no picture yet.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    if (!s.haveFrame) {
        SDL_UpdateWindowSurface(s.window);
        return;
    }
    const PlatRect all{0, 0, PLAT_SCREEN_WIDTH, PLAT_SCREEN_HEIGHT};
    Show(&all, 1);
    SDL_UpdateWindowSurface(s.window);
}

// Copies the rows of r that differ from the picture shown into it; false when none does.
static bool TakeChanged(const uint16_t* pixels, const PlatRect& r) {
    SdlScreen& s = g_sdlScreen;
    size_t at = size_t(r.y) * PLAT_SCREEN_WIDTH + size_t(r.x), bytes = size_t(r.w) * 2;
    bool differs = false;
    for (int y = 0; y < r.h; ++y, at += PLAT_SCREEN_WIDTH) {
        if (std::memcmp(s.shown + at, pixels + at, bytes) == 0) continue;
        std::memcpy(s.shown + at, pixels + at, bytes);
        differs = true;
    }
    return differs;
}

void SdlScreenPresent(const uint16_t* pixels) {
    SdlScreen& s = g_sdlScreen;
    if (!pixels || !Surface()) return;
    // When the platform can tell which parts it composed again, only those that differ from
    // the picture shown go up.
    PlatRect rects[SDL_SCREEN_MAX_RECTS], changed[SDL_SCREEN_MAX_RECTS];
    int count = s.haveFrame ? PlatComposedRects(pixels, rects, SDL_SCREEN_MAX_RECTS) : -1;
    if (count >= 0) {
        int n = 0;
        for (int i = 0; i < count; ++i)
            if (TakeChanged(pixels, rects[i])) changed[n++] = rects[i];
        Show(changed, n);
        return;
    }
    // The platform presents whenever a window drew, often the same picture again (the title
    // screen redraws five times a second): only a picture that differs from the one shown is
    // drawn, which leaves an idle window asleep.
    if (s.haveFrame && std::memcmp(s.shown, pixels, sizeof s.shown) == 0) return;
    std::memcpy(s.shown, pixels, sizeof s.shown);
    bool first = !s.haveFrame;
    s.haveFrame = true;
    if (first) {
        SdlScreenRedraw();
        return;
    }
    const PlatRect all{0, 0, PLAT_SCREEN_WIDTH, PLAT_SCREEN_HEIGHT};
    Show(&all, 1);
}
