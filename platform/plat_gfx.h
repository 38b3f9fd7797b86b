// Drawing services: surfaces, device contexts, block transfer, fills, fonts and text.
#pragma once

#include "platform/plat_types.h"

// --- surfaces ------------------------------------------------------------------------------

struct PlatSurfaceInfo {
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel;
    int32_t widthBytes; // length of one row in bytes
    void* bits;         // the pixel memory, or null when it is not addressable
};

// A section surface: top-down (first row at the lowest address), rows exactly
// width * bitsPerPixel / 8 bytes long (rounded up to whole 16-bit words), pixel memory
// addressable. bitsPerPixel 16 takes the masks 0xF800/0x07E0/0x001F, 32 takes
// 0xFF0000/0x00FF00/0x0000FF; other depths or masks give null. Pixels start zeroed.
PlatSurface PlatCreateSectionSurface(int width, int height, int bitsPerPixel, uint32_t redMask,
                                     uint32_t greenMask, uint32_t blueMask);
// A surface in the screen's own format whose pixel memory the program cannot address.
PlatSurface PlatCreateCompatibleSurface(PlatDC dc, int width, int height);
bool PlatGetSurfaceInfo(PlatSurface surface, PlatSurfaceInfo* info);
void PlatDeleteSurface(PlatSurface surface);
// A bitmap resource of the program as a new compatible surface; null when there is none.
PlatSurface PlatLoadBitmap(int id);

// --- device contexts -----------------------------------------------------------------------

// A memory context: draws into whatever surface is selected into it.
PlatDC PlatCreateMemoryDC(PlatDC compatibleWith);
void PlatDeleteDC(PlatDC dc);
// Returns the surface that was selected before.
PlatSurface PlatSelectSurface(PlatDC dc, PlatSurface surface);
PlatFont PlatSelectFont(PlatDC dc, PlatFont font);
PlatFont PlatGetCurrentFont(PlatDC dc);
PlatColor PlatSetTextColor(PlatDC dc, PlatColor color);
// true: only the glyphs are painted; false: the text rectangle is first filled with white.
void PlatSetTextTransparent(PlatDC dc, bool transparent);

enum PlatCap { PLAT_CAP_BITS_PIXEL, PLAT_CAP_PLANES, PLAT_CAP_HORZ_RES, PLAT_CAP_VERT_RES };
int PlatGetDeviceCaps(PlatDC dc, PlatCap cap);

// --- block transfer and fills --------------------------------------------------------------

enum PlatRop { PLAT_ROP_COPY, PLAT_ROP_AND, PLAT_ROP_OR };
// Copies w x h pixels from (sx, sy) of src's surface to (dx, dy) of dst's surface, combining
// with the destination as rop says; clipped to both surfaces. False when either context has no
// surface.
bool PlatBlit(PlatDC dst, int dx, int dy, int w, int h, PlatDC src, int sx, int sy, PlatRop rop);
// Fills rect (left, top, width, height) clipped to the surface.
bool PlatFillRect(PlatDC dc, const PlatRect* rect, PlatColor color);

// --- fonts and text ------------------------------------------------------------------------

struct PlatFontDesc {
    int32_t height; // character cell height in pixels
    int32_t weight; // 0 = the default (normal), 700 = bold
    uint8_t italic;
    uint8_t crisp; // 1: glyphs hinted to whole pixels, each on or off, with no smoothing
    char16_t face[32];
};
PlatFont PlatCreateFont(const PlatFontDesc* desc);
void PlatDeleteFont(PlatFont font);

// Size of the text in the context's current font: cx is the advance width, cy the cell height.
bool PlatGetTextExtent(PlatDC dc, const char16_t* text, int length, int* cx, int* cy);

enum : uint32_t {
    PLAT_DT_LEFT = 0x0000,
    PLAT_DT_CENTER = 0x0001,
    PLAT_DT_RIGHT = 0x0002,
    PLAT_DT_VCENTER = 0x0004,   // single line: centred vertically in the rectangle
    PLAT_DT_WORDBREAK = 0x0010, // several lines, broken between words at the rectangle's width
    PLAT_DT_SINGLELINE = 0x0020,
    PLAT_DT_NOCLIP = 0x0100,
    PLAT_DT_NOPREFIX = 0x0800, // '&' is an ordinary character (else "&x" underlines x)
    PLAT_DT_CALCRECT = 0x0400, // measure only: sets rect's height (and width for one line)
};
// Draws text (length -1: up to the terminator) in rect with the context's font, text colour
// and background mode, anti-aliased. Returns the height of the text drawn.
int PlatDrawText(PlatDC dc, const char16_t* text, int length, PlatRect* rect, uint32_t flags);
