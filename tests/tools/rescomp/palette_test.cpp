// Choosing palettes of 5-6-5 colours.
#include "tools/rescomp/palette.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Squared distance of the 8-bit widenings of two 5-6-5 colours.
int Distance565(uint16_t a, uint16_t b) {
    auto widen = [](uint16_t c, int k) {
        int r = c >> 11, g = (c >> 5) & 63, b = c & 31;
        return k == 0 ? (r << 3 | r >> 2) : k == 1 ? (g << 2 | g >> 4) : (b << 3 | b >> 2);
    };
    int d = 0;
    for (int k = 0; k < 3; ++k)
        d += (widen(a, k) - widen(b, k)) * (widen(a, k) - widen(b, k));
    return d;
}

TEST(RgbTo565, RoundsToTheNearestLevel) {
    EXPECT_EQ(RgbTo565(0, 0, 0), 0x0000);
    EXPECT_EQ(RgbTo565(255, 255, 255), 0xFFFF);
    EXPECT_EQ(RgbTo565(255, 0, 0), 0xF800);
    EXPECT_EQ(RgbTo565(0, 255, 0), 0x07E0);
    EXPECT_EQ(RgbTo565(0, 0, 255), 0x001F);
    EXPECT_EQ(RgbTo565(4, 2, 4), 0x0000); // below half a step
    EXPECT_EQ(RgbTo565(5, 3, 5), 0x0821); // above half a step
    // Every 5-6-5 colour widened to 8 bits comes back unchanged.
    for (int r = 0; r < 32; ++r)
        for (int g = 0; g < 64; ++g) {
            int b = (r + g) % 32;
            uint16_t c = uint16_t(r << 11 | g << 5 | b);
            EXPECT_EQ(RgbTo565(uint8_t(r << 3 | r >> 2), uint8_t(g << 2 | g >> 4),
                               uint8_t(b << 3 | b >> 2)),
                      c);
        }
}

TEST(ChoosePalette, KeepsUpTo256ColoursExactly) {
    ColorHistogram h = MakeHistogram();
    std::vector<uint16_t> colors;
    for (int i = 0; i < 256; ++i)
        colors.push_back(uint16_t(i * 251 + 7));
    for (size_t i = 0; i < colors.size(); ++i)
        for (size_t k = 0; k <= i % 5; ++k)
            CountColor(&h, colors[i]);
    Palette p = ChoosePalette(h);
    EXPECT_EQ(p.used, 256);
    std::vector<uint8_t> map = MapToPalette(p, h);
    for (uint16_t c : colors)
        EXPECT_EQ(p.colors[map[c]], c);

    ColorHistogram one = MakeHistogram();
    CountColor(&one, 0x1234);
    Palette single = ChoosePalette(one);
    EXPECT_EQ(single.used, 1);
    EXPECT_EQ(single.colors[0], 0x1234);
    EXPECT_EQ(single.colors[1], 0);
}

TEST(ChoosePalette, ReducesManyColoursWithLittleError) {
    // Smooth gradients in every direction plus a few heavily used colours.
    ColorHistogram h = MakeHistogram();
    std::mt19937 rng(11);
    for (int i = 0; i < 20000; ++i)
        CountColor(&h, RgbTo565(uint8_t(rng()), uint8_t(rng()), uint8_t(rng() % 128)));
    const uint16_t heavy[] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x8410};
    for (uint16_t c : heavy)
        for (int k = 0; k < 50000; ++k)
            CountColor(&h, c);
    Palette p = ChoosePalette(h);
    EXPECT_EQ(p.used, 256);
    std::vector<uint8_t> map = MapToPalette(p, h);
    for (uint16_t c : heavy)
        EXPECT_EQ(p.colors[map[c]], c) << std::hex << c;
    double total = 0, weight = 0;
    for (uint32_t c = 0; c < 65536; ++c) {
        if (!h.count[c]) continue;
        total += double(h.count[c]) * Distance565(uint16_t(c), p.colors[map[c]]);
        weight += h.count[c];
    }
    // An 8-bit error of about 12 per channel on average for random colours in 256 entries.
    EXPECT_LT(total / weight, 3 * 12 * 12);
    // Each colour maps to its nearest entry.
    for (uint32_t c = 0; c < 65536; c += 97) {
        if (!h.count[c]) continue;
        int best = Distance565(uint16_t(c), p.colors[map[c]]);
        for (int i = 0; i < p.used; ++i)
            EXPECT_LE(best, Distance565(uint16_t(c), p.colors[i]));
    }
}

} // namespace
