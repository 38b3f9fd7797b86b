// Software pixel primitives. Nothing in the game calls them; they keep the engine's other
// depths and its tint copy.
#include "zel/graphics/pixels.h"

#include "zel/graphics/planes.h"
#include "zel/graphics/screen_mode.h"

// The drawing plane's memory: words, and how many of them.
struct QVPixelTarget {
    uint16_t* words;
    // The bound for the plot functions, in words; Plot8 doubles it to count bytes.
    size_t count;
    size_t pitch;
};

// Must succeed before the target is used: on failure pitch and count are left unset. QVPlaneWords
// has checked that the surface holds pitch x height words, which is what makes count a valid
// bound.
static bool Target(QVPixelTarget* t) {
    const Plane* plane = QVGetDrawingPlane();
    t->words = QVPlaneWords(plane, 0);
    if (!t->words) return false;
    t->pitch = plane->pitch;
    t->count = size_t(plane->pitch) * size_t(plane->height);
    return true;
}

static void Plot16(const QVPixelTarget& t, int x, int y, uint16_t value) {
    if (x < 0 || y < 0) return;
    // The bound is on the index, not on x: with pitch 100, the point (100, 2) gives index 300 and
    // lands at the start of row 3.
    size_t at = size_t(y) * t.pitch + size_t(x);
    if (at < t.count) t.words[at] = value;
}

static void Plot8(const QVPixelTarget& t, int x, int y, uint16_t value) {
    if (x < 0 || y < 0) return;
    // The row length is doubled because pitch counts words while pixels here are bytes: with pitch
    // 100, the point (5, 1) is byte 205. Only the low byte of the value is stored.
    size_t at = size_t(y) * t.pitch * 2 + size_t(x);
    if (at < t.count * 2) reinterpret_cast<uint8_t*>(t.words)[at] = uint8_t(value);
}

static void Plot2(const QVPixelTarget& t, int x, int y, uint16_t value) {
    if (x < 0 || y < 0) return;
    size_t at = size_t(y) * t.pitch + size_t(x) / 8;
    if (at >= t.count) return;
    // Pixel x = 10 is in word 1 of its row with shift 14 - 2 * 2 = 10, so bits 10 and 11 are
    // replaced and the other seven pixels are kept. Values above 3 become 3, which stops them
    // spilling into a neighbour.
    int shift = 14 - 2 * (x % 8);
    uint16_t bits = uint16_t(value > 3 ? 3 : value);
    t.words[at] = uint16_t((t.words[at] & ~(3u << shift)) | (unsigned(bits) << shift));
}

void QVPlotPixel(int16_t x, int16_t y, uint16_t value) {
    QVPixelTarget t;
    if (!Target(&t)) return;
    // The application's depth, not the surface's, picks the layout; at other depths nothing is
    // drawn.
    switch (QVGetDepth()) {
    case 16:
        Plot16(t, x, y, value);
        break;
    case 8:
        Plot8(t, x, y, value);
        break;
    case 2:
        Plot2(t, x, y, value);
        break;
    default:
        break;
    }
}

// Entries are drawn in order, so the later of two at the same place wins. A count of zero or less
// draws nothing.
void QVPlotPixels(const QVPixelEntry* list, int16_t count) {
    for (int16_t i = 0; i < count; ++i)
        QVPlotPixel(list[i].x, list[i].y, list[i].value);
}

// A line is either level (y1 == y2) or upright (at x1), drawn from its first end to its second.
static void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t value,
                     void (*plot)(const QVPixelTarget&, int, int, uint16_t)) {
    QVPixelTarget t;
    if (!Target(&t)) return;
    // Equal end points draw one pixel, and ends in the wrong order draw none. The counters are int
    // because a 16-bit one could never pass an end of 32767.
    if (y1 == y2) {
        for (int x = x1; x <= x2; ++x)
            plot(t, x, y1, value);
    } else {
        for (int y = y1; y <= y2; ++y)
            plot(t, x1, y, value);
    }
}

// The pixel layout is fixed by the function called; unlike QVPlotPixel, neither line function asks
// for the application's depth.
void QVDrawLine2BPP(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t value) {
    DrawLine(x1, y1, x2, y2, value, Plot2);
}

void QVDrawLine8BPP(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t value) {
    DrawLine(x1, y1, x2, y2, value, Plot8);
}

void QVCopyPlane8(const Plane* src, Plane* dst, int16_t sx, int16_t sy, int16_t w, int16_t h,
                  int16_t dx, int16_t dy, const uint8_t table[256]) {
    // Clipping moves both starts together: dx = -3, sx = 0 and w = 10 become dx = 0, sx = 3 and w
    // = 7, if neither plane's far edge cuts it further.
    if (QVClipCopy(src, dst, &sx, &sy, &dx, &dy, &w, &h) == QV_CLIP_NOTHING) return;
    const uint8_t* image = reinterpret_cast<const uint8_t*>(QVPlaneWords(src, 0));
    const uint8_t* mask = reinterpret_cast<const uint8_t*>(QVPlaneWords(src, 1));
    uint8_t* to = reinterpret_cast<uint8_t*>(QVPlaneWords(dst, 0));
    // Clipping can leave a width or height of zero or less, so the final rectangle is checked
    // against both planes before memory is touched.
    if (!image || !to || !QVCopyFits(src, dst, sx, sy, dx, dy, w, h)) return;
    size_t srcRow = size_t(src->pitch) * 2, dstRow = size_t(dst->pitch) * 2;
    size_t from = size_t(sy) * srcRow + size_t(sx), at = size_t(dy) * dstRow + size_t(dx);
    for (int row = 0; row < h; ++row, from += srcRow, at += dstRow) {
        // A source without a readable mask is copied whole. A source byte cannot exceed 255, so it
        // always indexes within the table.
        for (int i = 0; i < w; ++i)
            if (!mask || mask[from + i]) to[at + i] = table[image[from + i]];
    }
}

// Keeps a shifted channel within 8 bits, so it cannot run into its neighbours when the pixel is
// packed again.
static inline int Clamp255(int v) {
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

void QVCopyPlaneTinted16(const Plane* src, Plane* dst, int16_t sx, int16_t sy, int16_t w, int16_t h,
                         int16_t dx, int16_t dy, int16_t red, int16_t green, int16_t blue) {
    if (QVClipCopy(src, dst, &sx, &sy, &dx, &dy, &w, &h) == QV_CLIP_NOTHING) return;
    const uint16_t* image = QVPlaneWords(src, 0);
    const uint16_t* mask = QVPlaneWords(src, 1);
    uint16_t* to = QVPlaneWords(dst, 0);
    if (!image || !to || !QVCopyFits(src, dst, sx, sy, dx, dy, w, h)) return;
    size_t from = size_t(sy) * src->pitch + size_t(sx), at = size_t(dy) * dst->pitch + size_t(dx);
    for (int row = 0; row < h; ++row, from += src->pitch, at += dst->pitch) {
        for (int i = 0; i < w; ++i) {
            // With a mask only the opaque pixels (mask word 0, as everywhere in the engine)
            // are written; the transparent ones keep the destination.
            if (mask && mask[from + i] != 0) continue;
            uint16_t p = image[from + i];
            // Channels are widened to 8 bits with their low bits zero, shifted, then cut back to
            // 5-6-5. Pixel 0x8410 widens to 128, 128, 128; offsets +20, -200 and +3 give 148, 0
            // and 131, which pack to 0x9010. The blue offset is lost because it is smaller than
            // blue's step of 8.
            int r = Clamp255(((p >> 8) & 0xF8) + red);
            int g = Clamp255(((p >> 3) & 0xFC) + green);
            int b = Clamp255(((p << 3) & 0xFF) + blue);
            to[at + i] = uint16_t(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
        }
    }
}
