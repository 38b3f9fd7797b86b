// pavonix-test: framework only
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/zel/graphics/graphics_fixture.h"
#include "zel/graphics/colours.h"
#include "zel/store/highscore.h"

namespace {

// Draws high score tables on a white buffer and checks which columns of which rows received ink.
// SetUp starts the platform, engine and fonts itself and does not call the base version, while
// TearDown stops the fonts and leaves the rest to the base class. Each test gets a default table,
// changes it where needed and has to delete it at the end.
class HighscoreDraw : public GraphicsTest {
  protected:
    void SetUp() override {
        ResetGraphicsEngine();
        StartGraphicsPlatform(nullptr, 0, true);
        StartGraphicsEngine();
        ASSERT_EQ(QVStartFonts(), 0);
        QVSetFont(QV_FONT_14_BOLD);
        FillBuffer(0xFFFF);
        // Asked for only after the engine has started, and then used as the colour of all the
        // drawings.
        black = QVRGBToIndex(0, 0, 0);
    }
    void TearDown() override {
        QVStopFonts();
        GraphicsTest::TearDown();
    }
    // The inked columns of rows top .. top + height - 1 (left > right when there are none).
    struct Ink {
        int left = 9999, right = -1;
        bool Any() const { return right >= 0; }
    };
    Ink InkIn(int top, int height, int fromX = 0, int toX = 240) {
        Ink ink;
        // The second condition keeps the scan inside the buffer's 268 rows, whatever band is asked
        // for.
        for (int y = top; y < top + height && y < 268; y++)
            for (int x = fromX; x < toX; x++)
                if (BufferPixel(x, y) != 0xFFFF) {
                    ink.left = std::min(ink.left, x);
                    ink.right = std::max(ink.right, x);
                }
        return ink;
    }
    uint8_t black = 0;
};

TEST_F(HighscoreDraw, RowsStopAtTheFirstEmptyEntry) {
    HighscoreTable* table = QVGetDefaultHighscoreTable(900);
    ASSERT_TRUE(table);
    table->entries[3].score = 0; // rows 3 and 4 are not drawn, though entry 4 has a score
    QVDrawHighscoreTable(table, -1, 45, 195, 61, 30, black);
    for (int row = 0; row < 5; row++) {
        // Rows are 30 pixels apart from y = 61, so row 2 covers 121 to 150.
        Ink ink = InkIn(61 + 30 * row, 30);
        EXPECT_EQ(ink.Any(), row < 3) << "row " << row;
        if (!ink.Any()) continue;
        EXPECT_GE(ink.left, 43) << "names start at their x (a glyph may overhang), no rank column";
        EXPECT_LE(ink.right, 195) << "scores end at their x";
        EXPECT_GE(ink.right, 185) << "scores end at their x";
    }
    EXPECT_FALSE(InkIn(0, 61).Any());
    QVDeleteHighscoreTable(table);
}

TEST_F(HighscoreDraw, RanksAreCentredOnTheirColumn) {
    HighscoreTable* table = QVGetDefaultHighscoreTable(901);
    QVDrawHighscoreTable(table, 20, 45, 195, 61, 30, black);
    for (int row = 0; row < 5; row++) {
        // Names start at x = 45, so stopping before column 40 leaves only the rank. Its ink has to
        // reach column 20 from both sides.
        Ink rank = InkIn(61 + 30 * row, 30, 0, 40);
        ASSERT_TRUE(rank.Any()) << "row " << row;
        EXPECT_LE(rank.left, 20);
        EXPECT_GE(rank.right, 20);
    }
    QVDeleteHighscoreTable(table);
}

TEST_F(HighscoreDraw, NamesWithoutTerminatorOrTableAreSafe) {
    HighscoreTable* table = QVGetDefaultHighscoreTable(902);
    // Names are not covered by the checksum, so a stored one may fill its field.
    for (int i = 0; i < QV_HIGHSCORE_NAME_CHARS; i++)
        table->entries[0].name[i] = u'W';
    // The first name has no terminator, so drawing must stop at the end of the field.
    QVDrawHighscoreTable(table, -1, 45, 195, 61, 30, black);
    EXPECT_TRUE(InkIn(61, 30).Any());
    // A null table is accepted; the test asks only that the call returns.
    QVDrawHighscoreTable(nullptr, -1, 45, 195, 61, 30, black);
    QVDeleteHighscoreTable(table);
}

} // namespace
