// The ghost of the piece in hand in tap-and-drop mode: where it goes, what it redraws, when it
// goes away, and what it is made from.
#include "app/drop_preview.h"

#include <array>

#include "app/commands.h"
#include "app/keyboard.h"
#include "app/pieces.h"
#include "app/screens.h"
#include "app/shading.h"
#include "app/stylus.h"
#include "tests/app/game_fixture.h"
#include "tests/app/game_runner.h"
#include "tests/zel/graphics/graphics_fixture.h"
#include "zel/graphics/blob_sets.h"

namespace {

const PlatStylusAction UP = PLAT_STYLUS_UP, DOWN = PLAT_STYLUS_DOWN;
const uint16_t SQUARE = 0x1B0; // the 2 by 2 piece lifted in every case

struct Cell {
    int row, column;
    bool operator==(const Cell& o) const { return row == o.row && column == o.column; }
    bool operator!=(const Cell& o) const { return !(*this == o); }
};
const Cell NONE = {-1, -1};

class DropPreviewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        StartGraphicsPlatform(nullptr, 0, true);
        g_qvAppConfig.blobSlotCount = APP_BLOB_SLOTS;
        StartGraphicsEngine();
        TestResetGameRecords();
        for (int16_t set = 1; set <= 20; set++)
            ASSERT_EQ(QVLoadBlobSet(set, 0), 0) << set;
        ASSERT_EQ(QVLoadPlane(APP_GAME_PLANE), 0);
        QVSetCurrentState(APP_STATE_PLAYING);
        // The square A in a blank strip, and blank 2 by 2 corners top-left and bottom-right.
        std::vector<std::string> rows(APP_BOARD_ROWS, "############");
        rows[0] = rows[1] = "..##########";
        rows[5] = rows[6] = "#AA...######";
        rows[12] = rows[13] = "##########..";
        TestLayBoard(TestPicture(rows));
        g_game.level = 1;
        g_game.energy = 2000;
        g_game.barY = 30; // above the board, out of the way
        g_game.phase = APP_PHASE_RUNNING;
        g_game.inputEnabled = 1;
        g_appPrefs.stylusMode = 1;
        g_appPrefs.shadingOff = 1;
        AppRecomputeShadeTiles();
        Redraw();
    }
    void TearDown() override {
        QVSetSoundBufferLength(0);
        ResetGraphicsEngine();
    }
    static void Tap(int32_t x, int32_t y) {
        AppBoardStylus(DOWN, x, y);
        AppBoardStylus(UP, x, y);
    }
    // The square lifted, as a tap on it does.
    static void Lift(void) {
        Tap(AppXOfColumn(1) + 1, AppYOfRow(5) + 1);
        ASSERT_EQ(g_game.selected, 1);
    }
    // The pointer hovering there, as the main window hears of it.
    static void Hover(int32_t x, int32_t y) {
        AppOnMessage(QVGetMainWindow(), PLAT_MSG_STYLUS_MOVE, 0, PLAT_POINT_PARAM(x, y));
    }
    // The keyboard's cursor shown on the cell, as the first arrow key shows it.
    static void ShowCursorAt(int row, int column) {
        g_appKeyboard.row = int8_t(row), g_appKeyboard.column = int8_t(column);
        AppKeyboardKey(PLAT_KEY_UP, 0);
        ASSERT_EQ(g_appKeyboard.cursorShown, 1);
        ASSERT_EQ(g_appKeyboard.row, row);
    }
    static Cell Ghost(void) {
        const AppDropPreview& p = g_appDropPreview;
        return p.shown ? Cell{p.row, p.column} : NONE;
    }
    // Where the square lies on the board.
    static Cell Square(void) {
        for (int id = 1; id < APP_POSLIST_SIZE; id++)
            if (g_game.poslist[id].mask == SQUARE)
                return {AppRowOfY(g_game.poslist[id].y), AppColumnOfX(g_game.poslist[id].x)};
        return NONE;
    }
    static void Redraw(void) {
        KGLSetFullRedraw();
        AppDrawGameScreen();
    }
    // The screen as the player sees it: the game's client area.
    static std::vector<uint16_t> Screen(void) {
        const uint16_t* s = PlatComposeScreen() + PLAT_SCREEN_WIDTH * PLAT_NAV_BAR_HEIGHT;
        return std::vector<uint16_t>(s, s + APP_SCREEN_WIDTH * APP_SCREEN_HEIGHT);
    }
    // The board's part of a screen.
    static std::vector<uint16_t> BoardOf(const std::vector<uint16_t>& screen) {
        std::vector<uint16_t> board;
        for (int y = APP_BOARD_TOP; y < APP_BOARD_BOTTOM; y++)
            board.insert(board.end(), screen.begin() + y * APP_SCREEN_WIDTH + APP_BOARD_LEFT,
                         screen.begin() + y * APP_SCREEN_WIDTH + APP_BOARD_RIGHT);
        return board;
    }
    // The screen after a frame drawn afresh, for comparison with what the frames left.
    static std::vector<uint16_t> ScreenRedrawn(void) {
        Redraw();
        return Screen();
    }
    // The dirty grid's rows after marking the square's cells at each of the places.
    static std::array<uint32_t, KGL_GRID_SIZE> GridOf(std::vector<Cell> places) {
        std::array<uint32_t, KGL_GRID_SIZE> saved, grid;
        std::copy(g_kglIncremental.dirtyRows, g_kglIncremental.dirtyRows + KGL_GRID_SIZE,
                  saved.begin());
        KGLEndFrame();
        for (Cell c : places)
            for (int k : {0, 1, 3, 4})
                KGLMarkDirty(int16_t(AppXOfColumn(c.column + k % 3)),
                             int16_t(AppYOfRow(c.row + k / 3)), 15, 15);
        std::copy(g_kglIncremental.dirtyRows, g_kglIncremental.dirtyRows + KGL_GRID_SIZE,
                  grid.begin());
        std::copy(saved.begin(), saved.end(), g_kglIncremental.dirtyRows);
        return grid;
    }
    static std::array<uint32_t, KGL_GRID_SIZE> Grid(void) {
        std::array<uint32_t, KGL_GRID_SIZE> grid;
        std::copy(g_kglIncremental.dirtyRows, g_kglIncremental.dirtyRows + KGL_GRID_SIZE,
                  grid.begin());
        return grid;
    }
};

// The ghost shows the slot the tap at the pointer sets the square down in: the last slot, row
// by row, whose corner lies up and left of the point within four handle lengths (here 60
// pixels); nothing where no slot is in reach, and a tap there puts the square back. Off the
// board (its first pixel column and row included) the ghost goes.
TEST_F(DropPreviewTest, TheGhostLiesWhereTheNextTapSetsThePieceDown) {
    struct Case {
        int32_t x, y;
        Cell ghost;
        bool onBoard;
    };
    const Case cases[] = {
        {66, 120, {5, 1}, true},    // its own place: a put-back, shown as one
        {96, 120, {5, 3}, true},    //
        {111, 120, {5, 4}, true},   // several in reach: the last one
        {170, 179, {5, 4}, true},   // the far corner of its reach
        {171, 120, NONE, true},     // just beyond it
        {120, 200, NONE, true},     // over pieces, nothing in reach
        {51, 45, {0, 0}, true},     // the board's top-left pixel that counts
        {229, 253, {12, 10}, true}, // and its bottom-right one
        {229, 45, NONE, true},      // a corner with no slot
        {50, 45, NONE, false},      // the board's first column
        {51, 44, NONE, false},      // and its first row
        {230, 253, NONE, false},    // right of the board
        {229, 254, NONE, false},    // below it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        SetUp();
        Lift();
        Hover(c.x, c.y);
        AppDrawGameScreen();
        EXPECT_EQ(Ghost(), c.ghost);
        if (!c.onBoard) continue;
        Tap(c.x, c.y);
        const Cell home = {5, 1};
        EXPECT_EQ(Square(), c.ghost == NONE ? home : c.ghost);
        AppDrawGameScreen();
        EXPECT_EQ(Ghost(), NONE);
    }
}

TEST_F(DropPreviewTest, TheKeyboardCursorLeadsTheGhostUntilTheNextHover) {
    Lift();
    ShowCursorAt(5, 3); // Enter would tap just inside (5, 3)
    AppUpdateDropPreview();
    EXPECT_EQ(Ghost(), (Cell{5, 3}));
    Hover(111, 120);
    AppUpdateDropPreview();
    EXPECT_EQ(Ghost(), (Cell{5, 4}));
    AppKeyboardKey(PLAT_KEY_LEFT, 0); // the cursor moves to (5, 2) and leads again
    AppDrawGameScreen();
    EXPECT_EQ(Ghost(), (Cell{5, 2}));
    // Each keeps its own picture.
    const Blob* cursor = QVGetBlob(uint16_t(g_appKeyboard.cursorBlob));
    EXPECT_EQ(cursor->width, APP_CELL_SIZE);
    EXPECT_EQ(QVGetBlob(APP_GHOST_BLOB)->width, APP_PIECE_BOX);
    Hover(10, 120); // off the board: the mouse has it, and shows nothing
    AppUpdateDropPreview();
    EXPECT_EQ(Ghost(), NONE);
}

// A board at rest draws a frame every quarter of a second; a hover with a piece in hand brings
// the quick pace back, so that the ghost keeps up with the pointer.
TEST_F(DropPreviewTest, AHoverWithAPieceInHandKeepsTheFramesQuick) {
    auto rest = [] {
        g_appStateTiming.idleFrames = 1000;
        AppUpdateFramePace();
        return g_qvTimerBlock.frameInterval;
    };
    int16_t atRest = rest();
    Hover(111, 120);
    EXPECT_EQ(g_qvTimerBlock.frameInterval, atRest) << "nothing in hand";
    Lift();
    rest();
    Hover(96, 120);
    EXPECT_LT(g_qvTimerBlock.frameInterval, atRest);
    rest();
    ShowCursorAt(5, 3);
    EXPECT_LT(g_qvTimerBlock.frameInterval, atRest) << "the cursor";
}

// Moving, the ghost marks only its own cells where it was and where it goes; the frame then
// shows what a frame drawn afresh shows, however the dirty grid cuts through it (it is added
// onto the blank cells, so a pixel given it twice would show).
TEST_F(DropPreviewTest, TheGhostIsRedrawnOnlyInItsCellsAndExactlyOnce) {
    Lift();
    Hover(66, 120);
    AppDrawGameScreen();
    ASSERT_EQ(Ghost(), (Cell{5, 1}));
    std::vector<uint16_t> before = Screen();
    EXPECT_EQ(before, ScreenRedrawn());
    Hover(111, 120);
    AppUpdateDropPreview();
    EXPECT_EQ(Grid(), GridOf({{5, 1}, {5, 4}}));
    AppDrawGameScreen();
    std::vector<uint16_t> after = Screen();
    auto inCells = [](int x, int y, Cell c) {
        return x >= AppXOfColumn(c.column) && x < AppXOfColumn(c.column + 2) &&
               y >= AppYOfRow(c.row) && y < AppYOfRow(c.row + 2);
    };
    int changed = 0;
    for (int y = 0; y < APP_SCREEN_HEIGHT; y++)
        for (int x = 0; x < APP_SCREEN_WIDTH; x++) {
            size_t i = size_t(y) * APP_SCREEN_WIDTH + size_t(x);
            if (after[i] == before[i]) continue;
            changed++;
            EXPECT_TRUE(inCells(x, y, {5, 1}) || inCells(x, y, {5, 4})) << x << "," << y;
        }
    EXPECT_GT(changed, 2 * 30 * 30 / 2);
    EXPECT_EQ(after, ScreenRedrawn());
    // Marks that cut the ghost at the grid's 12 by 14 cells, frame after frame: the back
    // buffer holds each of its pixels with the ghost once or (where a blank cell was drawn
    // again whole) without it, never with it twice.
    auto box = [] {
        std::vector<uint16_t> b;
        for (int y = AppYOfRow(5); y < AppYOfRow(7); y++)
            for (int x = AppXOfColumn(4); x < AppXOfColumn(6); x++)
                b.push_back(BufferPixel(x, y));
        return b;
    };
    std::vector<uint16_t> with = box();
    g_appDropPreview.hovering = 0;
    Redraw();
    std::vector<uint16_t> without = box();
    Hover(111, 120);
    Redraw();
    for (QVRect r : {QVRect{113, 121, 2, 2}, QVRect{125, 140, 10, 3}, QVRect{110, 119, 16, 2},
                     QVRect{113, 121, 2, 2}, QVRect{131, 146, 2, 2}}) {
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y);
        KGLMarkDirty(r.x, r.y, r.width, r.height);
        AppDrawGameScreen();
        EXPECT_EQ(Screen(), after);
        std::vector<uint16_t> now = box();
        for (size_t i = 0; i < now.size(); i++)
            EXPECT_TRUE(now[i] == with[i] || now[i] == without[i]) << "pixel " << i;
    }
}

TEST_F(DropPreviewTest, TheGhostGoesWhenThePieceIsSetDownOrPutBack) {
    struct Case {
        const char* what;
        int32_t x, y;
        bool keyboard; // the cursor shows the place; the tap is the one Enter or Escape makes
        Cell ghost, square;
    };
    const Case cases[] = {
        {"set down", 111, 120, false, {5, 4}, {5, 4}},
        {"put back in its place", 66, 120, false, {5, 1}, {5, 1}},
        {"set down by the keys", 0, 0, true, {5, 3}, {5, 3}},
        {"put back by Escape", 0, 0, true, {5, 3}, {5, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Lift();
        if (c.keyboard) {
            ShowCursorAt(5, 3);
        } else {
            Hover(c.x, c.y);
        }
        AppDrawGameScreen();
        ASSERT_EQ(Ghost(), c.ghost);
        Tap(AppXOfColumn(c.square.column) + 1, AppYOfRow(c.square.row) + 1);
        EXPECT_EQ(Square(), c.square);
        AppDrawGameScreen();
        EXPECT_EQ(Ghost(), NONE);
        // Nothing of it left on the board. (The score the drop earned is drawn by the next
        // game step, which this test does not run, so only the board is compared.)
        std::vector<uint16_t> shown = BoardOf(Screen());
        EXPECT_EQ(shown, BoardOf(ScreenRedrawn()));
    }
}

TEST_F(DropPreviewTest, NoGhostInDragModeOrWithoutAHover) {
    auto check = [](const char* what) {
        SCOPED_TRACE(what);
        KGLEndFrame();
        AppUpdateDropPreview();
        EXPECT_EQ(Ghost(), NONE);
        EXPECT_EQ(Grid(), GridOf({})); // and nothing marked for it
    };
    Lift(); // by taps alone, as on a touch screen
    check("tap and drop, no hover");
    AppOnMessage(QVGetMainWindow(), PLAT_MSG_STYLUS_MOVE, PLAT_MK_LBUTTON,
                 PLAT_POINT_PARAM(111, 120));
    check("a move with the button down is no hover");
    SetUp();
    g_appPrefs.stylusMode = 0;
    AppBoardStylus(DOWN, AppXOfColumn(1) + 1, AppYOfRow(5) + 1);
    ASSERT_EQ(g_game.selected, 1);
    Hover(111, 120);
    check("tap and drag, hovering");
    ShowCursorAt(5, 3);
    check("tap and drag, the cursor shown");
}

// The ghost is the piece's own picture, its colour-blind one in that mode, at half strength,
// with every other pixel of its outside edge light: the cells under it show through.
TEST_F(DropPreviewTest, TheGhostIsAHalfStrengthCopyOfThePiecesPictureWithADottedRim) {
    auto picture = [](uint16_t blob) {
        FillBuffer(0);
        QVDrawBlob(blob, 0, 0);
        std::vector<uint16_t> p;
        for (int y = 0; y < APP_PIECE_BOX; y++)
            for (int x = 0; x < APP_PIECE_BOX; x++)
                p.push_back(BufferPixel(x, y));
        return p;
    };
    std::vector<uint16_t> ghosts[2];
    for (uint8_t colourBlind : {0, 1}) {
        SCOPED_TRACE(int(colourBlind));
        SetUp();
        g_appPrefs.colourBlind = colourBlind;
        Lift();
        Hover(111, 120);
        AppDrawGameScreen();
        ASSERT_EQ(Ghost(), (Cell{5, 4}));
        uint16_t blob = uint16_t((colourBlind ? 87 : 47) + g_game.store.shape);
        EXPECT_EQ(g_appDropPreview.ghostOf, blob);
        std::vector<uint16_t> piece = picture(blob), ghost = picture(APP_GHOST_BLOB);
        int rim = 0;
        for (int y = 0; y < APP_PIECE_BOX; y++)
            for (int x = 0; x < APP_PIECE_BOX; x++) {
                size_t i = size_t(y * APP_PIECE_BOX + x);
                bool inside = x < 30 && y < 30;
                bool outsideEdge = inside && (x == 0 || y == 0 || x == 29 || y == 29);
                uint16_t half = uint16_t((piece[i] >> 1) & 0x7BEF);
                if (!inside) {
                    EXPECT_EQ(ghost[i], 0) << x << "," << y;
                } else if (outsideEdge && (x + y) % 2 == 0) {
                    rim += ghost[i] != half;
                } else {
                    EXPECT_EQ(ghost[i], half) << x << "," << y;
                }
            }
        EXPECT_EQ(rim, 58); // of the 116 pixels round the square
        ghosts[colourBlind] = ghost;
    }
    EXPECT_NE(ghosts[0], ghosts[1]);
}

// The whole program: the mouse's hovers reach the game as the platform reports them, and the
// ghost goes when the pointer leaves the board, for the space below it, the menu bar or no
// window at all.
TEST(DropPreviewProgramTest, TheGhostFollowsTheMouseAndGoesWhenItLeavesTheBoard) {
    std::string home = TestTempDir();
    std::vector<int> seen; // each change: 1 the ghost shown, 0 gone
    Cell last = NONE;
    GameRun run;
    run.onFrame = [&](GameRun&, int32_t) {
        int shown = g_appDropPreview.shown;
        if (seen.empty() ? shown != 0 : seen.back() != shown) seen.push_back(shown);
        if (shown) last = {g_appDropPreview.row, g_appDropPreview.column};
    };
    // Each step waits for a frame to show it: frames come less often while the board is still.
    std::string script = TestScriptPieceInHand(home) +
                         "move 96 210\nwait 300\n"  // over a place where the piece fits
                         "move 120 262\nwait 300\n" // below the board
                         "move 96 210\nwait 300\n"  //
                         "move 120 290\nwait 300\n" // over the menu bar
                         "move 96 210\nwait 300\n"  //
                         "move -1 -27\nwait 300\n"  // off the screen, as when leaving the window
                         "move 96 210\nwait 300\n"  //
                         "tap 96 210\nwait 300\nquit\n"; // and set it down there
    ASSERT_EQ(TestRunGame(run, home, script), 0);
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 1, 0, 1, 0, 1, 0}));
    ASSERT_NE(last, NONE);
    EXPECT_NE(AppPieceAt(last.row, last.column), 0);
    EXPECT_GT(g_game.score, 0u);
}

} // namespace
