// Surfaces, device contexts, block transfer and fills.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/plat_gfx.h"
#include "platform/plat_resources.h"
#include "platform/plat_test.h"
#include "platform/platform_internal.h"

// Keeps the pixel surfaces and a fixed table of drawing contexts, and copies, combines and fills
// pixels through them. A context only points at its surface: selecting one stores the pointer,
// deleting a surface takes it out of the contexts in use, and deleting a context leaves the
// surface alone. PlatBlit clips first and then takes the cheapest path that the formats, strides
// and destination allow. Drawing through a context that belongs to a window also reports the
// changed rectangle to the window code. A surface stays in s_surfaces until it is deleted or a
// reset frees the whole list.
enum { PLAT_MAX_DCS = 64 };

// A PlatDC is a pointer into this table, so it must not be used after its slot has been given
// back: the next context created may occupy the same record.
static PlatDCRec s_dcs[PLAT_MAX_DCS];
static std::vector<PlatSurface> s_surfaces; // every live surface, so a reset can free them

PlatSurface PlatCreateSurfaceInternal(int width, int height, int bitsPerPixel, bool addressable) {
    // The upper limit also keeps the stride arithmetic small: 8192 pixels of 32 bits come to
    // 262144 bits a row, far inside an int.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return nullptr;
#if defined(PAVONIX_TEST_HOOKS)
    if (PlatTestFailing(PLAT_FAIL_CREATE_SURFACE)) return nullptr;
#endif
    // Rows are whole 16-bit words long and nothing more: the engine steps rows by its own
    // pitch of width words and relies on exactly this layout.
    int32_t stride = ((width * bitsPerPixel + 15) / 16) * 2;
    PlatSurfaceRec* s = static_cast<PlatSurfaceRec*>(std::calloc(1, sizeof(PlatSurfaceRec)));
    if (!s) return nullptr;
    // Zeroed, so a new surface starts with every pixel 0. A 16-bit surface 3 pixels wide gets (48
    // + 15) / 16 = 3 words, which is 6 bytes a row, with no padding to a multiple of four.
    s->pixels = static_cast<uint8_t*>(std::calloc(size_t(stride) * size_t(height), 1));
    if (!s->pixels) {
        std::free(s);
        return nullptr;
    }
    s->width = width;
    s->height = height;
    s->bitsPerPixel = bitsPerPixel;
    s->strideBytes = stride;
    s->addressable = addressable;
    // Listed only after both allocations have succeeded, so the list never holds a record without
    // pixels.
    s_surfaces.push_back(s);
    return s;
}

PlatSurface PlatCreateSectionSurface(int width, int height, int bitsPerPixel, uint32_t redMask,
                                     uint32_t greenMask, uint32_t blueMask) {
#if defined(PAVONIX_TEST_HOOKS)
    if (PlatTestFailing(PLAT_FAIL_SECTION_SURFACE)) return nullptr;
#endif
    // Just the two layouts the pixel code can convert are accepted, 5-6-5 and 8-8-8 in 32 bits.
    // GetPixel and PutPixel take any depth other than 16 to be 32.
    bool ok16 =
        bitsPerPixel == 16 && redMask == 0xF800 && greenMask == 0x07E0 && blueMask == 0x001F;
    bool ok32 =
        bitsPerPixel == 32 && redMask == 0xFF0000 && greenMask == 0x00FF00 && blueMask == 0x0000FF;
    if (!ok16 && !ok32) return nullptr;
    return PlatCreateSurfaceInternal(width, height, bitsPerPixel, true);
}

PlatSurface PlatCreateCompatibleSurface(PlatDC, int width, int height) {
    // Kept as 32-bit pixels the program cannot reach: the engine must use block transfers.
    return PlatCreateSurfaceInternal(width, height, 32, false);
}

bool PlatGetSurfaceInfo(PlatSurface surface, PlatSurfaceInfo* info) {
    if (!surface) return false;
    info->width = surface->width;
    info->height = surface->height;
    // A surface the program cannot reach reports 16 bits and no pixel pointer, although it is
    // stored with 32 bits a pixel.
    info->bitsPerPixel = surface->addressable ? surface->bitsPerPixel : 16;
    info->widthBytes = surface->strideBytes;
    info->bits = surface->addressable ? surface->pixels : nullptr;
    return true;
}

void PlatDeleteSurface(PlatSurface surface) {
    if (!surface) return;
    for (size_t i = 0; i < s_surfaces.size(); ++i) {
        if (s_surfaces[i] == surface) {
            s_surfaces.erase(s_surfaces.begin() + long(i));
            break;
        }
    }
    // A context that still had the surface selected is left with none, so a later blit or fill
    // through it returns false instead of touching freed memory.
    for (PlatDCRec& dc : s_dcs)
        if (dc.used && dc.surface == surface) dc.surface = nullptr;
    std::free(surface->pixels);
    std::free(surface);
}

PlatSurface PlatLoadBitmap(int id) {
    const PlatResource* r = PlatFindResource(PLAT_RT_BITMAP, id);
    if (!r || r->size < 4) return nullptr;
    // The data starts with width and height as 16-bit little-endian numbers: bytes 0x40 0x01 give
    // 0x0140, or 320. Four bytes for each pixel follow.
    int w = r->data[0] | (r->data[1] << 8);
    int h = r->data[2] | (r->data[3] << 8);
    // Done in 64 bits because two 16-bit sizes multiplied by 4 can exceed 32 bits. A zero width or
    // height passes here and is refused when the surface is created.
    if (uint64_t(r->size) < 4 + uint64_t(w) * uint64_t(h) * 4) return nullptr;
    PlatSurface s = PlatCreateCompatibleSurface(nullptr, w, h);
    if (!s) return nullptr;
    const uint8_t* p = r->data + 4;
    for (int y = 0; y < h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(s->pixels + size_t(y) * size_t(s->strideBytes));
        // The source moves on four bytes a pixel but only the first three are used; the fourth is
        // skipped.
        for (int x = 0; x < w; ++x, p += 4)
            row[x] = PlatRGB(p[0], p[1], p[2]);
    }
    return s;
}

void PlatResetSurfaces(void) {
    // The contexts are wiped before the surfaces go, so none is left pointing at freed pixels.
    // Surface and context handles that callers still hold are invalid from here on.
    std::memset(s_dcs, 0, sizeof s_dcs);
    for (PlatSurface s : s_surfaces) {
        std::free(s->pixels);
        std::free(s);
    }
    s_surfaces.clear();
}

// --- device contexts ---------------------------------------------------------------------

static PlatDC NewDC(PlatWindow window, PlatSurface surface) {
    // Takes the first free slot and returns null once all 64 are in use, so each context must be
    // deleted or released. The record is reset first, so that nothing selected by its last user
    // carries over.
    for (PlatDCRec& dc : s_dcs) {
        if (!dc.used) {
            dc = PlatDCRec{};
            dc.used = true;
            dc.surface = surface;
            dc.textColor = 0;
            dc.backgroundColor = 0xFFFFFF;
            dc.window = window;
            return &dc;
        }
    }
    return nullptr;
}

PlatDC PlatCreateMemoryDC(PlatDC) {
    // With no surface selected, blits and fills through this context return false until
    // PlatSelectSurface gives it one.
    return NewDC(0, nullptr);
}

void PlatDeleteDC(PlatDC dc) {
    if (dc) *dc = PlatDCRec{};
}

PlatDC PlatGetDC(PlatWindow window) {
    PlatWindowRec* w = PlatWindowRecord(window);
    if (!w) return nullptr;
    // The context draws directly into the window's backing surface, and keeps the window so that
    // MarkIfWindow can report what changed.
    return NewDC(window, w->backing);
}

void PlatReleaseDC(PlatWindow, PlatDC dc) {
    PlatDeleteDC(dc);
}

PlatSurface PlatSelectSurface(PlatDC dc, PlatSurface surface) {
    if (!dc) return nullptr;
    PlatSurface old = dc->surface;
    dc->surface = surface;
    return old;
}

PlatFont PlatSelectFont(PlatDC dc, PlatFont font) {
    if (!dc) return nullptr;
    PlatFont old = dc->font;
    dc->font = font;
    return old;
}

void PlatForgetFont(PlatFont font) {
    // PlatDeleteFont calls this before it destroys the font; otherwise a context would go on
    // holding a pointer to a dead one.
    for (PlatDCRec& dc : s_dcs)
        if (dc.used && dc.font == font) dc.font = nullptr;
}

PlatFont PlatGetCurrentFont(PlatDC dc) {
    return dc ? dc->font : nullptr;
}

PlatColor PlatSetTextColor(PlatDC dc, PlatColor color) {
    if (!dc) return 0;
    PlatColor old = dc->textColor;
    dc->textColor = color;
    return old;
}

void PlatSetTextTransparent(PlatDC dc, bool transparent) {
    if (dc) dc->transparent = transparent;
}

int PlatGetDeviceCaps(PlatDC, PlatCap cap) {
    int bits = 16, width = PLAT_SCREEN_WIDTH, height = PLAT_SCREEN_HEIGHT;
#if defined(PAVONIX_TEST_HOOKS)
    PlatTestScreenFormat(&bits, &width, &height);
#endif
    switch (cap) {
    case PLAT_CAP_BITS_PIXEL:
        return bits;
    case PLAT_CAP_PLANES:
        return 1;
    case PLAT_CAP_HORZ_RES:
        return width;
    case PLAT_CAP_VERT_RES:
        return height;
    }
    return 0;
}

// --- block transfer and fills ------------------------------------------------------------

static inline uint32_t GetPixel(PlatSurface s, int x, int y) {
    // Coordinates are not checked here or in PutPixel, so callers clip to the surface first.
    const uint8_t* row = s->pixels + size_t(y) * size_t(s->strideBytes);
    if (s->bitsPerPixel == 16) return reinterpret_cast<const uint16_t*>(row)[x];
    return reinterpret_cast<const uint32_t*>(row)[x];
}

static inline void PutPixel(PlatSurface s, int x, int y, uint32_t v) {
    uint8_t* row = s->pixels + size_t(y) * size_t(s->strideBytes);
    if (s->bitsPerPixel == 16)
        reinterpret_cast<uint16_t*>(row)[x] = uint16_t(v);
    else
        reinterpret_cast<uint32_t*>(row)[x] = v;
}

// A pixel value of one surface's format in another's.
static inline uint32_t Convert(uint32_t v, int fromBits, int toBits) {
    // Surfaces have 16 or 32 bits, so once the depths differ, the source depth alone decides the
    // direction.
    if (fromBits == toBits) return v;
    if (fromBits == 16) return Plat565ToColor(uint16_t(v));
    return PlatColorTo565(v);
}

// A drawing into a window's context changes that part of the screen.
static void MarkIfWindow(PlatDC dc, const PlatRect& part) {
    if (dc->window) PlatMarkWindowChanged(dc->window, &part);
}

// A start before 0 is moved to 0, the length shortened and the paired start moved with it.
static void ClipStart(int* start, int* paired, int* length) {
    // For example, start -3, paired 10 and length 8 become 0, 13 and 5. The length may drop to
    // zero or below, which PlatBlit checks after all the clipping.
    if (*start >= 0) return;
    *paired -= *start;
    *length += *start;
    *start = 0;
}

enum { WINDOW_COMPARE_ROWS = 8 };

// A plain copy into a window's surface: the rows above the first that changes and below the
// last are left as they are, and only the band between is copied and composed again.
static void CopyIntoWindow(PlatDC dst, int dx, int dy, int w, int h, PlatSurface s, int sx,
                           int sy) {
    // Expects what PlatBlit has already made sure of: a clipped rectangle that is not empty, equal
    // formats and two different surfaces, as memcpy must not be given overlapping memory.
    PlatSurface d = dst->surface;
    size_t bpp = size_t(d->bitsPerPixel / 8), bytes = size_t(w) * bpp;
    auto to = [&](int y) {
        return d->pixels + size_t(dy + y) * size_t(d->strideBytes) + size_t(dx) * bpp;
    };
    auto from = [&](int y) {
        return s->pixels + size_t(sy + y) * size_t(s->strideBytes) + size_t(sx) * bpp;
    };
    // Rows lying end to end are compared eight at a time first: a run of unchanged rows then
    // costs a few calls rather than one a row.
    bool endToEnd = bytes == size_t(d->strideBytes) && bytes == size_t(s->strideBytes);
    // With gaps between the rows, k is h + 1, which no run of rows can reach, so both block loops
    // are passed over and rows are compared one by one.
    const int k = endToEnd ? WINDOW_COMPARE_ROWS : h + 1;
    int first = 0, last = h - 1;
    while (first + k <= h && std::memcmp(to(first), from(first), bytes * size_t(k)) == 0)
        first += k;
    while (first < h && std::memcmp(to(first), from(first), bytes) == 0)
        ++first;
    // Nothing differs, so nothing is copied and the window is not marked as changed.
    if (first == h) return;
    // Row first is known to differ, so the search from below cannot pass it. With 20 rows end to
    // end of which 3 and 5 changed, first is 3; rows 12 to 19 match as a block, so last becomes
    // 11; the block 4 to 11 differs, and single rows then bring last to 5.
    while (last - first >= k &&
           std::memcmp(to(last - k + 1), from(last - k + 1), bytes * size_t(k)) == 0)
        last -= k;
    while (last > first && std::memcmp(to(last), from(last), bytes) == 0)
        --last;
    if (endToEnd) {
        std::memcpy(to(first), from(first), bytes * size_t(last - first + 1));
    } else {
        for (int y = first; y <= last; ++y)
            std::memcpy(to(y), from(y), bytes);
    }
    MarkIfWindow(dst, PlatRect{dx, dy + first, w, last - first + 1});
}

bool PlatBlit(PlatDC dst, int dx, int dy, int w, int h, PlatDC src, int sx, int sy, PlatRop rop) {
    if (!dst || !src || !dst->surface || !src->surface) return false;
    PlatSurface d = dst->surface, s = src->surface;
    // Clip the source rectangle, then the destination, moving the other with it.
    ClipStart(&sx, &dx, &w);
    ClipStart(&sy, &dy, &h);
    ClipStart(&dx, &sx, &w);
    ClipStart(&dy, &sy, &h);
    // The starts are 0 or more by now, so cutting the size against both surfaces is enough to keep
    // both rectangles inside.
    if (sx + w > s->width) w = s->width - sx;
    if (sy + h > s->height) h = s->height - sy;
    if (dx + w > d->width) w = d->width - dx;
    if (dy + h > d->height) h = d->height - dy;
    // An empty overlap counts as success; false is returned only for a missing context or surface.
    if (w <= 0 || h <= 0) return true;
    bool sameFormat = d->bitsPerPixel == s->bitsPerPixel;
    // Into a window, only what differs is copied; a window copied onto itself goes row by
    // row below, as it always has.
    if (rop == PLAT_ROP_COPY && sameFormat && dst->window && d != s) {
        CopyIntoWindow(dst, dx, dy, w, h, s, sx, sy);
        return true;
    }
    size_t rowBytes = size_t(w) * size_t(d->bitsPerPixel / 8);
    if (rop == PLAT_ROP_COPY && sameFormat && d != s && rowBytes == size_t(d->strideBytes) &&
        rowBytes == size_t(s->strideBytes)) {
        // Whole rows of surfaces alike lie end to end: one move.
        std::memcpy(d->pixels + size_t(dy) * rowBytes, s->pixels + size_t(sy) * rowBytes,
                    rowBytes * size_t(h));
        MarkIfWindow(dst, PlatRect{dx, dy, w, h});
        return true;
    }
    for (int y = 0; y < h; ++y) {
        if (rop == PLAT_ROP_COPY && sameFormat) {
            size_t bpp = size_t(d->bitsPerPixel / 8);
            // Source and destination may be the same surface, and memmove allows a row to be
            // shifted sideways onto itself.
            std::memmove(d->pixels + size_t(dy + y) * size_t(d->strideBytes) + size_t(dx) * bpp,
                         s->pixels + size_t(sy + y) * size_t(s->strideBytes) + size_t(sx) * bpp,
                         size_t(w) * bpp);
            continue;
        }
        for (int x = 0; x < w; ++x) {
            // The source pixel is converted before it is combined, so AND and OR work on two
            // values of the destination's layout.
            uint32_t v = Convert(GetPixel(s, sx + x, sy + y), s->bitsPerPixel, d->bitsPerPixel);
            if (rop == PLAT_ROP_AND)
                v &= GetPixel(d, dx + x, dy + y);
            else if (rop == PLAT_ROP_OR)
                v |= GetPixel(d, dx + x, dy + y);
            PutPixel(d, dx + x, dy + y, v);
        }
    }
    MarkIfWindow(dst, PlatRect{dx, dy, w, h});
    return true;
}

void PlatSurfaceFill(PlatSurface s, const PlatRect* r, PlatColor c) {
    // The edges are clipped rather than the width: x -5 with w 20 fills columns 0 to 14. A
    // rectangle wholly outside leaves an end at or before its start, and the loops do not run.
    int x0 = r->x < 0 ? 0 : r->x, y0 = r->y < 0 ? 0 : r->y;
    int x1 = r->x + r->w > s->width ? s->width : r->x + r->w;
    int y1 = r->y + r->h > s->height ? s->height : r->y + r->h;
    uint32_t v = s->bitsPerPixel == 16 ? PlatColorTo565(c) : c;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            PutPixel(s, x, y, v);
}

bool PlatFillRect(PlatDC dc, const PlatRect* rect, PlatColor color) {
    if (!dc || !dc->surface || !rect) return false;
    PlatSurfaceFill(dc->surface, rect, color);
    MarkIfWindow(dc, *rect);
    return true;
}
