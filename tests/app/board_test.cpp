// The board's geometry, the shape table, and placing and removing pieces.
#include "tests/app/game_fixture.h"

namespace {

// Checks the board code against literal numbers: shape masks and their pixel measures, the mapping
// between pixels and cells, and pieces being placed, tested for fit and removed. A shape travels
// as a 9-bit mask, and board calls take the row before the column. Placing writes a piece id into
// the cells and fills that id's entry in g_game.poslist; removing undoes both, so the tests read
// the two together. The board has 14 rows of 12 columns, with cells 15 pixels square.
class BoardTest : public GameTest {};

struct ShapeRow {
    const char* drawing; // three rows of the 3 by 3 box, X a cell
    int cells;
    // Pixels within the 45 by 45 box. The offset centres the drawing: two cells are 30 wide, so
    // (45 - 30) / 2 gives 7. The handle need not be the centre: row 9 has it at 7, 22, the middle
    // of its left cell in the second row.
    int handleX, handleY, offsetX, offsetY;
};

// The order must match g_appBoard.shapes, since rows are compared by index.
const ShapeRow kShapeTable[APP_SHAPE_COUNT] = {
    {"XX.XX....", 4, 15, 15, 7, 7}, {"X........", 1, 7, 7, 15, 15}, {"XXXXXXXXX", 9, 22, 22, 0, 0},
    {".X.XXX.X.", 5, 22, 22, 0, 0}, {"XX.XXX.XX", 7, 22, 22, 0, 0}, {".XXXXXXX.", 7, 22, 22, 0, 0},
    {"XX.......", 2, 15, 7, 7, 15}, {"XXX......", 3, 22, 7, 0, 15}, {"XXXXXX...", 6, 22, 15, 0, 7},
    {"X..XX.X..", 4, 7, 22, 7, 0},  {"X..XXXX..", 5, 22, 22, 0, 0}, {"XX.XXXXX.", 7, 15, 22, 0, 0},
    {"X..X.....", 2, 7, 15, 15, 7}, {"X..X..X..", 3, 7, 22, 15, 0}, {"XX.XX.XX.", 6, 15, 22, 7, 0},
    {"XXX.X....", 4, 22, 7, 0, 7},  {"XXX.X..X.", 5, 22, 7, 0, 0},  {"XXXXXX.X.", 7, 22, 15, 0, 0},
    {"XX..X....", 3, 15, 15, 7, 7}, {"XX..X..X.", 4, 15, 15, 7, 0}, {"XXX..X...", 4, 30, 15, 0, 7},
    {"XX..XX...", 4, 22, 15, 0, 7}, {"XX..XX..X", 5, 30, 15, 0, 0}, {"XXX..X..X", 5, 30, 15, 0, 0},
    {"XX.X.....", 3, 15, 15, 7, 7}, {"XX.X..X..", 4, 15, 15, 7, 0}, {"XXXX.....", 4, 15, 15, 0, 7},
    {".XXXX....", 4, 22, 15, 0, 7}, {".XXXX.X..", 5, 15, 15, 0, 0}, {"XXXX..X..", 5, 15, 15, 0, 0},
    {".X.XX..X.", 4, 22, 22, 7, 0}, {".X.XXX...", 4, 22, 22, 0, 7}, {"..XXXX..X", 5, 37, 22, 0, 0},
    {".X..X.XXX", 5, 22, 37, 0, 0}, {".XXXXX.XX", 7, 30, 22, 0, 0}, {".X.XXXXXX", 7, 22, 30, 0, 0},
};

TEST_F(BoardTest, TheShapeTableMatchesItsDrawingsWithHandlesAndOffsetsInPixels) {
    for (int i = 0; i < APP_SHAPE_COUNT; i++) {
        const ShapeRow& row = kShapeTable[i];
        // The top left cell is bit 8 and the bottom right bit 0, so "XX.XX...." gives 256 + 128 +
        // 32 + 16 = 432.
        uint16_t mask = 0;
        for (int k = 0; k < 9; k++)
            if (row.drawing[k] == 'X') mask |= uint16_t(1u << (8 - k));
        const AppShape& s = g_appBoard.shapes[i];
        EXPECT_EQ(s.mask, mask) << i;
        EXPECT_EQ(AppMaskCells(s.mask), row.cells) << i;
        EXPECT_EQ(s.handleX, row.handleX) << i;
        EXPECT_EQ(s.handleY, row.handleY) << i;
        EXPECT_EQ(s.offsetX, row.offsetX) << i;
        EXPECT_EQ(s.offsetY, row.offsetY) << i;
        EXPECT_EQ(AppFindShape(mask), &s) << i; // every mask is the first of its kind
    }
    // Eight cells without the bottom right one: no row draws this, so the search must come back
    // empty.
    EXPECT_EQ(AppFindShape(0x1FE), nullptr);
}

TEST_F(BoardTest, PixelsMapToColumnsAndRowsWithTheEdgesBeyond) {
    EXPECT_EQ(AppXOfColumn(0), 50);
    EXPECT_EQ(AppXOfColumn(12), 230);
    EXPECT_EQ(AppYOfRow(0), 44);
    EXPECT_EQ(AppYOfRow(14), 254);
    // Each cell owns 15 pixels from its left edge: 64 is still column 0, 65 starts column 1.
    // Values outside are clamped to 0 and 12, where 12 is one past the last real column.
    const int columns[][2] = {{-7, 0}, {0, 0},    {49, 0},   {50, 0},   {64, 0},
                              {65, 1}, {229, 11}, {230, 12}, {240, 12}, {500, 12}};
    for (auto [x, column] : columns)
        EXPECT_EQ(AppColumnOfX(x), column) << x;
    const int rows[][2] = {{-1, 0},   {43, 0},   {44, 0},   {58, 0},  {59, 1},
                           {253, 13}, {254, 14}, {268, 14}, {900, 14}};
    for (auto [y, row] : rows)
        EXPECT_EQ(AppRowOfY(y), row) << y;
}

TEST_F(BoardTest, APieceTakesTheLowestFreeIdAndOnlyBlankCellsOnTheBoard) {
    // Fixes the shape number that the placements below record, checked as 0 further down.
    g_appBoard.lastFillShape = 0;
    EXPECT_EQ(AppPlacePiece(432, 0, 0), 1);
    EXPECT_EQ(AppPlacePiece(256, 5, 5), 2);
    // The result is the number of cells blanked, here the whole 2 by 2 square.
    EXPECT_EQ(AppRemovePiece(1), 4);
    EXPECT_EQ(AppPlacePiece(432, 12, 11), 1); // the free id again; two cells lie off the board
    EXPECT_EQ(AppPieceCells(1), 2);
    EXPECT_EQ(g_game.poslist[1].x, AppXOfColumn(11));
    EXPECT_EQ(g_game.poslist[1].y, AppYOfRow(12));
    EXPECT_EQ(g_game.poslist[1].shape, 0);
    // A moved piece keeps its shape; otherwise the fill's last shape is taken.
    g_game.store.id = 9;
    g_game.store.shape = 33;
    // 151 is the mask of table row 33, and ids 1 and 2 are in use, so the piece gets 3.
    EXPECT_EQ(AppPlacePiece(151, 0, 0), 3);
    EXPECT_EQ(g_game.poslist[3].shape, 33);
}

TEST_F(BoardTest, AShapeFitsOnlyOnBlankCellsInsideTheBoard) {
    // Only the 2 by 2 corner at the top left and the last two cells of the last column are blank.
    TestLayBoard(
        TestPicture({"..##########", "..##########", "############", "############", "############",
                     "############", "############", "############", "############", "############",
                     "############", "############", "###########.", "###########."}));
    EXPECT_TRUE(AppShapeFits(432, 0, 0));
    // One column to the right, the square's right half meets the filled column 2.
    EXPECT_FALSE(AppShapeFits(432, 0, 1));
    EXPECT_TRUE(AppShapeFits(288, 12, 11));  // two cells down the last column
    EXPECT_FALSE(AppShapeFits(432, 12, 11)); // would stick out on the right
    EXPECT_FALSE(AppShapeFits(292, 12, 11)); // would stick out at the bottom
}

TEST_F(BoardTest, RemovingAPieceBlanksItsCellsAndFreesItsEntry) {
    TestLayBoard(
        TestPicture({"AAB#########", "AABB########", "############", "############", "############",
                     "############", "############", "############", "############", "############",
                     "############", "############", "############", "############"}));
    // Ids are given out by the board, so the piece drawn as B is looked up by one of its cells.
    uint16_t b = AppPieceAt(0, 2);
    ASSERT_NE(b, 0);
    EXPECT_EQ(AppRemovePiece(b), 3);
    // A zero mask marks the entry as free.
    EXPECT_EQ(g_game.poslist[b].mask, 0);
    EXPECT_TRUE(AppCellIsBlank(0, 2));
    EXPECT_TRUE(AppCellIsBlank(1, 3));
    // The picture had no blank cells, so these three are exactly those B left.
    EXPECT_EQ(TestBlankCells(), 3);
    EXPECT_EQ(AppRemovePiece(0), 0); // blank cells belong to no piece
    EXPECT_EQ(TestBlankCells(), 3);
    // Row 14 and column 12 are the first ones outside; a lookup there answers 0, as for a blank
    // cell.
    EXPECT_EQ(AppPieceAt(14, 0), 0);
    EXPECT_EQ(AppPieceAt(0, 12), 0);
}

} // namespace
