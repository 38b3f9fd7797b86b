// Software pixel primitives on the drawing plane's memory: single pixels, pixel lists,
// horizontal and vertical lines, an 8-bit copy through a translation table and a tinted
// 16-bit copy. Pixels and lines follow the application depth (16, 8 or 2 bits); at depth 8 a
// row is pitch x 2 bytes, at depth 2 eight pixels share a word, the leftmost in its top bits.
#pragma once

#include <cstdint>

#include "zel/graphics/graphics.h"

struct QVPixelEntry {
    int16_t x;
    int16_t y;
    uint16_t value;
};

// None of these clip to the plane; a pixel outside the plane's memory is not written.
void QVPlotPixel(int16_t x, int16_t y, uint16_t value);
void QVPlotPixels(const QVPixelEntry* list, int16_t count);
// Both end points included; x2 >= x1 and y2 >= y1. y1 == y2 draws a row, else a column.
void QVDrawLine2BPP(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t value);
void QVDrawLine8BPP(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t value);

// Copies between 8-bit planes through table; with a source mask (one byte a pixel) only
// where the mask byte is non-zero.
void QVCopyPlane8(const Plane* src, Plane* dst, int16_t sx, int16_t sy, int16_t w, int16_t h,
                  int16_t dx, int16_t dy, const uint8_t table[256]);
// Copies a 16-bit plane with each 8-bit channel shifted by an offset and clamped to 0..255.
void QVCopyPlaneTinted16(const Plane* src, Plane* dst, int16_t sx, int16_t sy, int16_t w, int16_t h,
                         int16_t dx, int16_t dy, int16_t red, int16_t green, int16_t blue);
