// The shade tiles of blank cells: shadows from the covered neighbours to the left, above and
// above-left, the board's edges counting as covered.
#include "app/shading.h"
#include "tests/app/game_fixture.h"

namespace {

class ShadingTest : public GameTest {};

const ShadeTile& Tile(int row, int column) {
    return g_game.shade[row * APP_BOARD_COLS + column];
}

TEST_F(ShadingTest, EachBlankCellShowsTheShadowsOfItsCoveredNeighbours) {
    TestLayBoard(
        TestPicture({"..##########", "..#.#..#####", "####..######", "############", "#..#########",
                     "#...########", "##.#########", "############", "############", "############",
                     "############", "############", "############", "###########."}));
    AppRecomputeShadeTiles();
    struct Case {
        int row, column, kind, tile;
    };
    const Case cases[] = {
        {0, 0, 7, 3}, // the corner: every neighbour is off the board
        {0, 1, 6, 6}, // above the top edge; blank to the left
        {1, 0, 5, 5}, // left of the left edge; blank above
        {1, 1, 0, 0}, // blank all round
        {6, 2, 1, 1}, // covered on the left only
        {5, 3, 2, 2}, // covered above only
        {2, 4, 3, 3}, // covered above and on the left
        {2, 5, 4, 4}, // covered above-left only
        {5, 1, 5, 5}, // covered above-left and on the left
        {1, 6, 6, 6}, // covered above-left and above
        {1, 3, 7, 3}, // covered all round: the same picture as above and left
        {13, 11, 7, 3},
    };
    for (const Case& c : cases) {
        const ShadeTile& t = Tile(c.row, c.column);
        EXPECT_EQ(t.visible, 1) << c.row << "," << c.column;
        EXPECT_EQ(t.kind, c.kind) << c.row << "," << c.column;
        EXPECT_EQ(t.tile, c.tile) << c.row << "," << c.column;
        EXPECT_EQ(t.fixed, 22);
        EXPECT_EQ(t.width, 15);
        EXPECT_EQ(t.x, AppXOfColumn(c.column));
        EXPECT_EQ(t.y, AppYOfRow(c.row));
    }
    EXPECT_EQ(Tile(5, 5).visible, 0); // covered cells are not visited
}

TEST_F(ShadingTest, WithShadingOffEveryBlankCellGetsThePlainTileAndIsMarked) {
    TestLayBoard(
        TestPicture({"############", "#.##########", "############", "############", "############",
                     "############", "############", "############", "############", "############",
                     "############", "############", "############", "##########.."}));
    g_appPrefs.shadingOff = 1;
    KGLEndFrame();
    AppRecomputeShadeTiles();
    for (auto [row, column] : {std::pair{1, 1}, {13, 10}, {13, 11}}) {
        EXPECT_EQ(Tile(row, column).kind, 0);
        EXPECT_EQ(Tile(row, column).tile, 0);
        EXPECT_TRUE(KGLIsDirty(int16_t(AppXOfColumn(column)), int16_t(AppYOfRow(row)), 15, 15));
    }
    EXPECT_FALSE(KGLIsDirty(130, 150, 10, 10));
}

// A bar step recomputes every tile: only a tile that changed is worth redrawing, whether the
// board, the setting or the tile record itself moved on since the last recomputation.
TEST_F(ShadingTest, RecomputingMarksOnlyTheTilesThatChange) {
    TestLayBoard(
        TestPicture({"############", "#.###..#####", "############", "############", "############",
                     "#########.##", "############", "############", "############", "############",
                     "############", "############", "############", "############"}));
    AppRecomputeShadeTiles();
    // Blank cells far enough apart that one's tile lies in no grid cell of another's.
    const int watched[3][2] = {{1, 1}, {1, 6}, {5, 9}};
    struct Change {
        const char* what;
        void (*apply)();
        bool marked[3];
    };
    const Change changes[] = {
        {"nothing", [] {}, {false, false, false}},
        {"a tile record spoilt",
         [] { g_game.shade[5 * APP_BOARD_COLS + 9].x += 1; },
         {false, false, true}},
        {"the left neighbour covered",
         [] { g_game.board[1 * APP_BOARD_COLS + 5] = 99; },
         {false, true, false}},
        {"the setting", [] { g_appPrefs.shadingOff = 1; }, {true, true, true}},
    };
    for (const Change& c : changes) {
        KGLEndFrame();
        c.apply();
        AppRecomputeShadeTiles();
        for (int i = 0; i < 3; i++) {
            int row = watched[i][0], column = watched[i][1];
            EXPECT_EQ(KGLIsDirty(int16_t(AppXOfColumn(column)), int16_t(AppYOfRow(row)), 15, 15) !=
                          0,
                      c.marked[i])
                << c.what << ": " << row << "," << column;
        }
    }
    EXPECT_EQ(Tile(5, 9).x, AppXOfColumn(9));
    EXPECT_EQ(Tile(1, 6).kind, 0); // the plain tile once shading is off
}

} // namespace
