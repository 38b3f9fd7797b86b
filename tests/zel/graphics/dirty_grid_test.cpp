// pavonix-test: framework only
#include "zel/graphics/dirty_grid.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/zel/graphics/graphics_fixture.h"

namespace {

// The grid after KGLStartIncremental, with the first frame's full redraw ended.
class DirtyGrid : public GraphicsTest {
  protected:
    // Starting the grid leaves a full redraw pending, and marking does nothing during one.
    // KGLEndFrame clears it so that each test starts with an empty grid that accepts marks.
    void SetUp() override {
        GraphicsTest::SetUp();
        ASSERT_EQ(KGLStartIncremental(), 0);
        KGLEndFrame();
    }
    // Each row is one word with a bit per column, column 0 in the lowest bit.
    bool Cell(int column, int row) { return (g_kglIncremental.dirtyRows[row] >> column) & 1; }
    // Looks at all 32 bits although only 20 columns are in use, so a stray mark past the last
    // column would be seen. Cells come out row by row, and expected lists must use the same order.
    std::vector<std::pair<int, int>> DirtyCells(void) {
        std::vector<std::pair<int, int>> cells;
        for (int r = 0; r < 20; ++r)
            for (int c = 0; c < 32; ++c)
                if (Cell(c, r)) cells.push_back({c, r});
        return cells;
    }
    std::vector<std::vector<int>> Rects(void) {
        std::vector<std::vector<int>> out;
        for (int i = 0; i < g_kglIncremental.rectCount; ++i) {
            const QVRect& r = g_kglIncremental.dirtyRects[i];
            out.push_back({r.x, r.y, r.width, r.height});
        }
        return out;
    }
};

TEST_F(DirtyGrid, StartComputesCellsAndAsksForAFullRedraw) {
    KGLResetIncremental();
    EXPECT_EQ(KGLStartIncremental(), 0);
    EXPECT_EQ(g_kglIncremental.screenWidth, 240);
    EXPECT_EQ(g_kglIncremental.screenHeight, 268);
    EXPECT_EQ(g_kglIncremental.cellWidth, 12);
    // The 268 pixel rows do not divide evenly by 20, so the height is rounded up: 20 cells of 13
    // would cover only 260 rows, while 20 of 14 reach 280.
    EXPECT_EQ(g_kglIncremental.cellHeight, 14);
    EXPECT_EQ(KGLIsFullRedraw(), 1);
    EXPECT_EQ(KGLStopIncremental(), 0);
}

TEST_F(DirtyGrid, Marking) {
    typedef std::vector<std::pair<int, int>> Cells;
    struct Case {
        int x, y, w, h;
        Cells cells;
    } cases[] = {
        {0, 0, 1, 1, {{0, 0}}},
        {11, 13, 2, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {-30, 0, 40, 1, {{0, 0}}},                  // x + w - 1 = 9: column 0
        {230, 260, 100, 100, {{19, 18}, {19, 19}}}, // beyond the screen: column and row 19
        {-5, -5, 1, 1, {{0, 0}}},
        {0, 0, 0, 5, {}}, // empty rectangles mark nothing
        {0, 0, 5, -1, {}},
    };
    // Coordinates outside the screen are pulled to the nearest edge cell, so even the rectangle at
    // (-5, -5) marks cell (0, 0). The 2 x 2 rectangle at (11, 13) crosses both a column and a row
    // boundary and marks four cells.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // Clears the previous case's marks, which would otherwise add up.
        KGLEndFrame();
        KGLMarkDirty(int16_t(c.x), int16_t(c.y), int16_t(c.w), int16_t(c.h));
        EXPECT_EQ(DirtyCells(), c.cells);
    }
    KGLEndFrame();
    QVRect r = {24, 56, 1, 1};
    KGLMarkDirtyRect(&r);
    EXPECT_EQ(DirtyCells(), (Cells{{2, 4}}));
}

TEST_F(DirtyGrid, Testing) {
    KGLMarkDirty(30, 60, 1, 1); // cell (2, 4)
    EXPECT_EQ(KGLIsDirty(24, 56, 12, 14), 1);
    EXPECT_EQ(KGLIsDirty(0, 0, 24, 56), 0);
    EXPECT_EQ(KGLIsDirty(36, 56, 12, 14), 0);
    // Pixel rows 50 to 59 miss the marked pixel at row 60 but reach grid row 4, which starts at
    // 56. The answer is per cell, not per pixel.
    EXPECT_EQ(KGLIsDirty(0, 50, 240, 10), 1);
    EXPECT_EQ(KGLIsDirty(30, 60, 0, 0), 0);
    QVRect r = {35, 69, 1, 1};
    EXPECT_EQ(KGLIsDirtyRect(&r), 1);
    // With a full redraw pending every rectangle is dirty, and marking does nothing.
    KGLSetFullRedraw();
    EXPECT_EQ(KGLIsDirty(200, 200, 1, 1), 1);
    KGLMarkDirty(200, 200, 1, 1);
    // 200 / 12 = 16 and 200 / 14 = 14 is the cell the call would have marked.
    EXPECT_FALSE(Cell(16, 14));
}

TEST_F(DirtyGrid, BuildingRectangles) {
    typedef std::vector<std::vector<int>> R;
    // Columns 2 and 7 of row 4: one rectangle, columns 3..6 marked as well.
    KGLMarkDirty(24, 56, 1, 1);
    KGLMarkDirty(84, 56, 1, 1);
    KGLCalculateDirtyRects();
    EXPECT_EQ(Rects(), (R{{24, 56, 72, 14}}));
    // A row yields one rectangle from its first to its last marked column, here (7 - 2 + 1) * 12 =
    // 72 pixels wide. The gap is marked too, so KGLIsDirty agrees with the area that will be
    // redrawn.
    for (int c = 2; c <= 7; ++c)
        EXPECT_TRUE(Cell(c, 4)) << c;
    EXPECT_EQ(KGLIsDirty(50, 60, 1, 1), 1);

    // Rows 4 and 5 with the same span merge; rows 4 and 6 do not; nor do different spans.
    struct Case {
        // {2, 7, 4} marks pixels 24 to 95 across, starting at pixel row 56. Only neighbouring rows
        // with the same first and last column join into a taller rectangle.
        std::vector<std::vector<int>> marks; // column from, column to, row
        R rects;
    } cases[] = {
        {{{2, 7, 4}, {2, 7, 5}}, {{24, 56, 72, 28}}},
        {{{2, 7, 4}, {2, 7, 6}}, {{24, 56, 72, 14}, {24, 84, 72, 14}}},
        {{{2, 7, 4}, {2, 8, 5}}, {{24, 56, 72, 14}, {24, 70, 84, 14}}},
        {{{0, 19, 0}, {0, 19, 1}, {0, 19, 2}, {5, 5, 3}}, {{0, 0, 240, 42}, {60, 42, 12, 14}}},
        {{{3, 3, 19}}, {{36, 266, 12, 14}}}, // the last row reaches pixel row 279
        {{}, {}},
    };
    for (const Case& c : cases) {
        KGLEndFrame();
        for (const auto& m : c.marks)
            KGLMarkDirty(int16_t(m[0] * 12), int16_t(m[2] * 14), int16_t((m[1] - m[0] + 1) * 12),
                         14);
        KGLCalculateDirtyRects();
        EXPECT_EQ(Rects(), c.rects);
    }
}

TEST_F(DirtyGrid, FullRedrawLeavesTheListAlone) {
    KGLMarkDirty(0, 0, 1, 1);
    KGLCalculateDirtyRects();
    ASSERT_EQ(g_kglIncremental.rectCount, 1);
    KGLSetFullRedraw();
    KGLCalculateDirtyRects();
    EXPECT_EQ(g_kglIncremental.rectCount, 1);
    // Ending the frame drops both the pending full redraw and the marks.
    KGLEndFrame();
    EXPECT_EQ(KGLIsFullRedraw(), 0);
    EXPECT_TRUE(DirtyCells().empty());
}

TEST_F(DirtyGrid, UsingTheListRestoresFillsAndPresents) {
    ASSERT_EQ(QVCreatePlane(3, 240, 268, 0), 0);
    Plane* background = QVGetPlane(3, 0);
    uint16_t* bg = QVPlaneWords(background, 0);
    for (int i = 0; i < 240 * 268; ++i)
        bg[i] = 0x0F0F;
    // The buffer gets a value different from the background plane's, so a pixel shows whether it
    // was restored or left alone.
    FillBuffer(0x1111);
    KGLMarkDirty(30, 60, 1, 1); // cell (2, 4): pixels 24..35 x 56..69
    KGLCalculateDirtyRects();
    EXPECT_EQ(KGLDrawPlaneToDirtyRects(3), 0);
    EXPECT_EQ(BufferPixel(24, 56), 0x0F0F);
    EXPECT_EQ(BufferPixel(35, 69), 0x0F0F);
    EXPECT_EQ(BufferPixel(36, 69), 0x1111);
    EXPECT_EQ(BufferPixel(23, 56), 0x1111);
    EXPECT_EQ(KGLDrawPlaneToDirtyRects(9), QV_GFX_NO_PLANE);

    // Colour index 255 is black, stored as 0x0000. The pixel at column 36 lies just outside the
    // cell and must keep its value.
    KGLFillDirtyRects(255);
    EXPECT_EQ(BufferPixel(24, 56), 0x0000);
    EXPECT_EQ(BufferPixel(36, 56), 0x1111);

    EXPECT_EQ(KGLShowDirtyRects(), 0);
    const uint16_t* screen = PlatComposeScreen();
    // The window sits below the navigation bar, so buffer row 56 appears on screen row 56 + 26 =
    // 82.
    EXPECT_EQ(screen[(56 + 26) * 240 + 24], 0x0000);
    EXPECT_EQ(screen[(56 + 26) * 240 + 36], 0xFFFF); // the window's own white

    // With a full redraw each acts on the whole plane.
    KGLSetFullRedraw();
    EXPECT_EQ(KGLDrawPlaneToDirtyRects(3), 0);
    // This is the last pixel of the plane, far from the marked cell, so it changes only if the
    // whole plane was drawn.
    EXPECT_EQ(BufferPixel(239, 267), 0x0F0F);
    KGLFillDirtyRects(0);
    EXPECT_EQ(BufferPixel(239, 267), 0xFFFF);
    KGLShowDirtyRects();
    EXPECT_EQ(PlatComposeScreen()[(267 + 26) * 240 + 239], 0xFFFF);
}

TEST_F(DirtyGrid, NothingMarkedBeforeTheGridExists) {
    // Without a started grid, marking has no effect and nothing tests as dirty.
    KGLResetIncremental();
    KGLMarkDirty(10, 10, 5, 5);
    EXPECT_EQ(KGLIsDirty(10, 10, 5, 5), 0);
    EXPECT_TRUE(DirtyCells().empty());
}

TEST_F(DirtyGrid, ScreenFromTheGameLayer) {
    EXPECT_EQ(KGLStartScreen(240, 268, 16), 0);
    EXPECT_EQ(g_qvGraphics.bufferPlane.width, 240);
    // This plane exists only to show that KGLStopScreen releases planes as well as the buffer.
    ASSERT_EQ(QVCreatePlane(2, 4, 4, 0), 0);
    EXPECT_EQ(KGLStopScreen(), 0);
    EXPECT_EQ(QVGetPlane(2, 0), nullptr);
    // The failure is switched on after the first start and stop, so it reaches only the second
    // start, which must pass the error on.
    PlatTestSetFailures(PLAT_FAIL_CREATE_SURFACE);
    EXPECT_EQ(KGLStartScreen(240, 268, 16), QV_GFX_NO_SURFACE);
}

} // namespace
