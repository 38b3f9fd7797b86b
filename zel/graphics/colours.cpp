// The system colour table and the nearest-colour search.
#include "zel/graphics/colours.h"

// Builds the 256-entry colour table during compilation, checks sample positions of its layout, and
// serves lookups both ways: an index to a platform colour by direct read, and an RGB triple to an
// index by scanning the whole table. Both directions share the one constant table, so nothing
// needs initialising before the first call.
static constexpr uint8_t kCubeLevels[6] = {0xFF, 0xCC, 0x99, 0x66, 0x33, 0x00};
static constexpr uint8_t kGreys[10] = {0x11, 0x22, 0x44, 0x55, 0x77, 0x88, 0xAA, 0xBB, 0xDD, 0xEE};

// Built once by the compiler from the table's layout.
static constexpr QVColourTable BuildSystemColours() {
    QVColourTable t = {};
    int i = 0;
    // Two halves: blue levels FF, CC, 99, then 66, 33, 00. Within a half red changes
    // slowest, then blue, then green; the cube's black (the last of the second half) is left
    // out.
    for (int half = 0; half < 2; ++half)
        for (int r = 0; r < 6; ++r)
            for (int b = half * 3; b < half * 3 + 3; ++b)
                for (int g = 0; g < 6; ++g) {
                    // Black would be the loops' last entry, so skipping it shifts no other index.
                    // An entry's place is half * 108 + r * 18 + (b - half * 3) * 6 + g: 00 33 00
                    // gives 108 + 90 + 12 + 4 = 214, and the greys follow at 215.
                    if (r == 5 && g == 5 && b == 5) continue;
                    t.entries[i++] = QVColour{kCubeLevels[r], kCubeLevels[g], kCubeLevels[b]};
                }
    for (uint8_t grey : kGreys)
        t.entries[i++] = QVColour{grey, grey, grey};
    t.entries[i++] = QVColour{0xC0, 0xC0, 0xC0};
    t.entries[i++] = QVColour{0x80, 0x00, 0x00};
    t.entries[i++] = QVColour{0x80, 0x00, 0x80};
    t.entries[i++] = QVColour{0x00, 0x80, 0x00};
    t.entries[i++] = QVColour{0x00, 0x80, 0x80};
    // Stops with i at 255, keeping the last slot for black. The filler differs from black, so an
    // exact search for black reaches 255, while 00 00 01 yields 230.
    while (i < 255)
        t.entries[i++] = QVColour{0x00, 0x00, 0x01};
    t.entries[i] = QVColour{0x00, 0x00, 0x00};
    return t;
}

constexpr QVColourTable g_qvSystemColours = BuildSystemColours();

static constexpr bool Is(int index, uint8_t r, uint8_t g, uint8_t b) {
    return g_qvSystemColours.entries[index].red == r &&
           g_qvSystemColours.entries[index].green == g &&
           g_qvSystemColours.entries[index].blue == b;
}
static_assert(Is(0, 0xFF, 0xFF, 0xFF) && Is(1, 0xFF, 0xCC, 0xFF) && Is(6, 0xFF, 0xFF, 0xCC) &&
                  Is(18, 0xCC, 0xFF, 0xFF) && Is(108, 0xFF, 0xFF, 0x66) &&
                  Is(214, 0x00, 0x33, 0x00) && Is(215, 0x11, 0x11, 0x11) &&
                  Is(225, 0xC0, 0xC0, 0xC0) && Is(229, 0x00, 0x80, 0x80) && Is(230, 0, 0, 1) &&
                  Is(254, 0, 0, 1) && Is(255, 0, 0, 0),
              "the system colour table's layout");

PlatColor QVGetSystemColour(uint8_t index) {
    // Any uint8_t is a valid index into the 256 entries, so no range check is needed.
    const QVColour& c = g_qvSystemColours.entries[index];
    return PlatRGB(c.red, c.green, c.blue);
}

uint8_t QVRGBToIndex(uint8_t red, uint8_t green, uint8_t blue) {
    int best = 0;
    int32_t bestDistance = INT32_MAX;
    for (int i = 0; i < 256; ++i) {
        int32_t dr = int32_t(g_qvSystemColours.entries[i].red) - red;
        int32_t dg = int32_t(g_qvSystemColours.entries[i].green) - green;
        int32_t db = int32_t(g_qvSystemColours.entries[i].blue) - blue;
        // At most 3 * 255 * 255 = 195075, well within int32_t. For 80 80 80, grey 88 scores 192
        // and grey 77 scores 243, so 220 wins.
        int32_t distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return uint8_t(best);
}
