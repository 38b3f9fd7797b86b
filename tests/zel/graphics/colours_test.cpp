// pavonix-test: framework only
#include "zel/graphics/colours.h"

#include <gtest/gtest.h>

namespace {

struct Entry {
    int index;
    uint32_t rgb;
};

// These entries are spot checks across the table. Each is read both straight from
// g_qvSystemColours and through QVGetSystemColour, so a slip in the table or in the packing shows
// up.
TEST(SystemColours, TableLayout) {
    const Entry entries[] = {
        {0, 0xFFFFFF},   {1, 0xFFCCFF},   {5, 0xFF00FF},   {6, 0xFFFFCC},   {17, 0xFF0099},
        {18, 0xCCFFFF},  {107, 0x000099}, {108, 0xFFFF66}, {125, 0xFF0000}, {213, 0x006600},
        {214, 0x003300}, {215, 0x111111}, {220, 0x888888}, {224, 0xEEEEEE}, {225, 0xC0C0C0},
        {226, 0x800000}, {227, 0x800080}, {228, 0x008000}, {229, 0x008080}, {230, 0x000001},
        {254, 0x000001}, {255, 0x000000},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.index);
        const QVColour& c = g_qvSystemColours.entries[e.index];
        EXPECT_EQ((uint32_t(c.red) << 16) | (uint32_t(c.green) << 8) | c.blue, e.rgb);
        EXPECT_EQ(QVGetSystemColour(uint8_t(e.index)), e.rgb);
    }
}

TEST(SystemColours, CubeHasEveryLevelCombinationButBlackOnce) {
    // 215 distinct cube colours, none of them black.
    bool seen[6][6][6] = {};
    // Maps a channel to 0..5 from the bright end: 0xFF gives 0, 0xCC gives 51 / 51 = 1 and 0x00
    // gives 5. No byte value can index outside seen.
    auto level = [](uint8_t v) { return (0xFF - v) / 0x33; };
    for (int i = 0; i < 215; ++i) {
        const QVColour& c = g_qvSystemColours.entries[i];
        ASSERT_EQ((0xFF - c.red) % 0x33, 0) << i;
        bool& s = seen[level(c.red)][level(c.green)][level(c.blue)];
        EXPECT_FALSE(s) << i;
        s = true;
    }
    // Black would be level 5 in all three channels. It must be missing from the cube because index
    // 255 holds it.
    EXPECT_FALSE(seen[5][5][5]);
}

TEST(SystemColours, NearestIndex) {
    EXPECT_EQ(QVRGBToIndex(255, 255, 255), 0);
    EXPECT_EQ(QVRGBToIndex(0, 0, 0), 255);
    EXPECT_EQ(QVRGBToIndex(0, 0, 1), 230); // the first of the equal entries
    EXPECT_EQ(QVRGBToIndex(192, 192, 192), 225);
    EXPECT_EQ(QVRGBToIndex(250, 0, 5), 125); // nearest, not exact
    // Every entry finds itself, except the repeats of 00 00 01, which find the first.
    for (int i = 0; i < 256; ++i) {
        const QVColour& c = g_qvSystemColours.entries[i];
        // Entries 231 to 254 are equal to entry 230, and the search keeps the first match, so they
        // come back as 230. Black at 255 differs from them and finds itself.
        EXPECT_EQ(QVRGBToIndex(c.red, c.green, c.blue), i >= 230 && i < 255 ? 230 : i) << i;
    }
}

} // namespace
