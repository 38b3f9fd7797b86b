// Palettes of 5-6-5 colours for the indexed picture formats: at most 256 colours chosen for a
// whole blob set or PLN image.
#pragma once

#include <cstdint>
#include <vector>

// Counts of each 5-6-5 colour, indexed by the colour value.
struct ColorHistogram {
    std::vector<uint32_t> count; // 65536 entries
};

struct Palette {
    uint16_t colors[256];
    int used; // entries in use; the rest are 0
};

ColorHistogram MakeHistogram();
void CountColor(ColorHistogram* h, uint16_t color);

// 8-bit channels to 5-6-5, rounding to the nearest level.
uint16_t RgbTo565(uint8_t r, uint8_t g, uint8_t b);

// The palette for the counted colours: exactly those colours when there are at most 256,
// otherwise 256 chosen by median cut over the counts and refined by k-means.
Palette ChoosePalette(const ColorHistogram& h);

// For every 5-6-5 colour with a non-zero count, the index of the nearest palette entry
// (65536 entries; uncounted colours map to 0).
std::vector<uint8_t> MapToPalette(const Palette& palette, const ColorHistogram& h);
