// The system colour table: every fill and text colour of the engine is an index 0..255 into
// it.
#pragma once

#include <cstdint>

#include "platform/plat_types.h"

struct QVColour {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// 0..214: the 6 x 6 x 6 cube over FF, CC, 99, 66, 33, 00 without black, blue levels FF..99
// first, then 66..00; red slowest, then blue, green fastest. 215..224: greys 11, 22, 44, 55,
// 77, 88, AA, BB, DD, EE. 225: C0C0C0, 226: 800000, 227: 800080, 228: 008000, 229: 008080,
// 230..254: 000001, 255: black.
struct QVColourTable {
    QVColour entries[256];
};
extern const QVColourTable g_qvSystemColours;

// The table's colour as a platform colour (0x00RRGGBB).
PlatColor QVGetSystemColour(uint8_t index);
// The nearest entry by squared distance; a tie keeps the lower index.
uint8_t QVRGBToIndex(uint8_t red, uint8_t green, uint8_t blue);
