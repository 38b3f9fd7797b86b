// Lifting pieces, the slot list, snapping, setting down, points and the score popup.
#include "app/level.h"
#include "app/pieces.h"
#include "resources/pavonix_ids.h"
#include "tests/app/game_fixture.h"

namespace {

class PiecesTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        g_game.level = 1;
    }
    // The centre of a board cell in client pixels.
    static int32_t CellX(int column) { return AppXOfColumn(column) + 7; }
    static int32_t CellY(int row) { return AppYOfRow(row) + 7; }
    // Lifts the piece covering (row, column), the way a press does.
    void Lift(int row, int column) {
        ASSERT_EQ(AppSelectPiece(CellX(column), CellY(row)), 1);
        g_game.selected = 1;
    }
    void Drop(int32_t x, int32_t y) {
        QVClearSoundBuffer();
        AppDropPiece(x, y);
        g_game.selected = 0;
    }
};

const char* kRowOfGaps = "###..#######";

std::string BoardWithRow3(const char* row3) {
    std::vector<std::string> rows(APP_BOARD_ROWS, "############");
    rows[3] = row3;
    return TestPicture(rows);
}

TEST_F(PiecesTest, AMoveScoresItsCellsPlusHalfTheLevelInTens) {
    const int points[][3] = {{1, 1, 10},  {4, 1, 40},   {4, 2, 40}, {4, 3, 50},
                             {4, 11, 90}, {4, 21, 140}, {9, 1, 90}};
    for (auto [cells, level, expected] : points) {
        uint16_t mask = uint16_t(((1u << cells) - 1) << (9 - cells));
        EXPECT_EQ(AppMovePoints(mask, level), expected) << cells << " cells, level " << level;
    }
    g_game.score = 9999990;
    AppAddScore(40);
    EXPECT_EQ(g_game.score, 9999999u);
    AppAddScore(10);
    EXPECT_EQ(g_game.score, 9999999u);
}

TEST_F(PiecesTest, LiftingBlanksThePieceListsItsSlotsAndMarksItsHome) {
    TestLayBoard(BoardWithRow3(kRowOfGaps));
    EXPECT_EQ(AppSelectPiece(CellX(3), CellY(3)), 0); // a blank cell lifts nothing
    EXPECT_EQ(g_game.store.id, 0);
    QVClearSoundBuffer();
    Lift(3, 5);
    EXPECT_EQ(g_game.store.homeX, AppXOfColumn(5));
    EXPECT_EQ(g_game.store.homeY, AppYOfRow(3));
    EXPECT_EQ(g_game.store.mask, 256);
    EXPECT_EQ(g_game.handleX, 7);
    EXPECT_EQ(g_game.handleY, 7);
    EXPECT_TRUE(AppCellIsBlank(3, 5));
    EXPECT_EQ(TestQueuedSound(), 4005);
    EXPECT_TRUE(KGLIsDirty(int16_t(AppXOfColumn(5)), int16_t(AppYOfRow(3)), 45, 45));
    // The three blank cells, row by row; the list ends there.
    int slots[][2] = {{3, 3}, {3, 4}, {3, 5}};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(g_game.slots[i].used, 1);
        EXPECT_EQ(g_game.slots[i].slotRow, slots[i][0]);
        EXPECT_EQ(g_game.slots[i].slotCol, slots[i][1]);
    }
    EXPECT_EQ(g_game.slots[3].used, 0);
}

TEST_F(PiecesTest, TheSlotListStopsAtAHundredAndAPieceThatFitsNowhereGoesHome) {
    std::vector<std::string> rows(APP_BOARD_ROWS, "############");
    for (int r = 0; r < 10; r++)
        rows[r] = "............";
    TestLayBoard(TestPicture(rows));
    g_appPrefs.stylusMode = 1;
    Lift(12, 0);
    int used = 0;
    while (used < APP_SLOT_COUNT && g_game.slots[used].used)
        used++;
    EXPECT_EQ(used, 100);
    EXPECT_EQ(g_game.slots[99].slotRow, 8);
    EXPECT_EQ(g_game.slots[99].slotCol, 3);
    // Its own place lies beyond the hundredth, and the tap reaches no offered slot.
    Drop(CellX(0), CellY(12));
    EXPECT_NE(AppPieceAt(12, 0), 0);
    EXPECT_EQ(TestBlankCells(), 120);
    EXPECT_EQ(g_game.score, 0u);
    EXPECT_EQ(TestQueuedSound(), 4003);
    EXPECT_EQ(g_game.store.id, 0);
    EXPECT_EQ(g_game.slots[0].used, 0);
}

TEST_F(PiecesTest, TapAndDropShowsThePieceInThePreviewAndSetsItInTheLastSlotInReach) {
    std::vector<std::string> rows(APP_BOARD_ROWS, "############");
    rows[4] = "####..######";
    rows[5] = "####.#######";
    TestLayBoard(TestPicture(rows));
    g_appPrefs.stylusMode = 1;
    Lift(10, 10);
    EXPECT_EQ(g_game.store.drawX, 15); // the single cell's preview offset
    EXPECT_EQ(g_game.store.drawY, 15 + 223);
    // The tap lands on the covered cell (5, 5): of the slots up and left of it within four
    // handle lengths, (4, 4), (4, 5) and (5, 4), the last one row by row wins.
    Drop(CellX(5), CellY(5));
    EXPECT_NE(AppPieceAt(5, 4), 0);
    EXPECT_TRUE(AppCellIsBlank(4, 4));
    EXPECT_TRUE(AppCellIsBlank(10, 10));
    EXPECT_EQ(g_game.score, 10u);
    // A scoring drop is heard once, as the set-down.
    EXPECT_EQ(TestQueuedSounds(), std::vector<int32_t>{APP_SOUND_SET_DOWN});
}

TEST_F(PiecesTest, ADropOnThePiecesOwnPlaceScoresNothing) {
    TestLayBoard(BoardWithRow3(kRowOfGaps));
    g_appPrefs.stylusMode = 1;
    Lift(3, 5);
    Drop(CellX(5) + 1, CellY(3));
    EXPECT_NE(AppPieceAt(3, 5), 0);
    EXPECT_EQ(g_game.score, 0u);
    EXPECT_EQ(g_game.popupActive, 0);
    // Put back, not set down.
    EXPECT_EQ(TestQueuedSounds(), std::vector<int32_t>{APP_SOUND_PUT_BACK});
}

TEST_F(PiecesTest, ADraggedPieceSnapsToTheNearestSlotInReachAndScoresThere) {
    TestLayBoard(BoardWithRow3("###.########"));
    Lift(3, 5);
    AppSnapPiece(CellX(3), CellY(3));
    EXPECT_EQ(g_game.snapped, 1);
    EXPECT_EQ(g_game.store.drawX, AppXOfColumn(3));
    EXPECT_EQ(g_game.store.drawY, AppYOfRow(3));
    Drop(0, 0); // a snapped piece goes where it is shown
    EXPECT_NE(AppPieceAt(3, 3), 0);
    EXPECT_EQ(g_game.score, 10u);
    EXPECT_EQ(g_game.popupActive, 1);
    EXPECT_EQ(g_game.popupX, AppXOfColumn(3) + 7);
    EXPECT_EQ(g_game.popupY, AppYOfRow(3) + 7);
    EXPECT_EQ(TestQueuedSounds(), std::vector<int32_t>{APP_SOUND_SET_DOWN});
}

TEST_F(PiecesTest, TheHomeSlotSnapsOnlyAfterAnotherSlotInReachWasSeen) {
    struct Case {
        const char* row3; // the lifted piece is the one at column 5
        int32_t sx;
        bool snapped;
        int32_t drawX;
    };
    const Case cases[] = {
        // Home is the first slot in reach and the nearest: the piece stays under the stylus.
        {"###.########", CellX(5), false, CellX(5) - 7},
        // (3, 4) is in reach before home; home is nearer: it snaps home.
        {"####.#######", AppXOfColumn(5) + 4, true, AppXOfColumn(5)},
        // Home comes first in the scan; the nearer (3, 6) after it does not snap.
        {"######.#####", AppXOfColumn(6) + 2, false, AppXOfColumn(6) + 2 - 7},
    };
    for (const Case& c : cases) {
        TestLayBoard(BoardWithRow3(c.row3));
        Lift(3, 5);
        AppSnapPiece(c.sx, CellY(3));
        EXPECT_EQ(g_game.snapped, c.snapped) << c.row3;
        EXPECT_EQ(g_game.store.drawX, c.drawX) << c.row3;
        AppDropPiece(c.sx, CellY(3));
        g_game.selected = 0;
    }
}

TEST_F(PiecesTest, ADragLetGoOnTheNewSlotScoresAndBackHomeDoesNot) {
    // Not snapped (home came first), the drop takes the last slot in reach: (3, 6).
    TestLayBoard(BoardWithRow3("######.#####"));
    Lift(3, 5);
    AppSnapPiece(AppXOfColumn(6) + 2, CellY(3));
    ASSERT_EQ(g_game.snapped, 0);
    Drop(AppXOfColumn(6) + 2, CellY(3));
    EXPECT_NE(AppPieceAt(3, 6), 0);
    EXPECT_EQ(g_game.score, 10u);
    // Snapped back home: nothing scores.
    TestLayBoard(BoardWithRow3("####.#######"));
    g_game.score = 0;
    Lift(3, 5);
    AppSnapPiece(AppXOfColumn(5) + 4, CellY(3));
    ASSERT_EQ(g_game.snapped, 1);
    Drop(AppXOfColumn(5) + 4, CellY(3));
    EXPECT_NE(AppPieceAt(3, 5), 0);
    EXPECT_EQ(g_game.score, 0u);
}

TEST_F(PiecesTest, AReleaseBeforeTheNextSnapGoesWhereTheStylusIs) {
    TestLayBoard(BoardWithRow3("###..#######"));
    Lift(3, 5);
    AppSnapPiece(CellX(3), CellY(3));
    ASSERT_EQ(g_game.snapped, 1);
    Drop(0, 0);
    ASSERT_NE(AppPieceAt(3, 3), 0);
    // Lifted and let go within one frame: no snap has run for this piece.
    Lift(3, 6);
    Drop(AppXOfColumn(5) + 1, AppYOfRow(3) + 1);
    EXPECT_NE(AppPieceAt(3, 5), 0);
    EXPECT_TRUE(AppCellIsBlank(3, 6));
    EXPECT_EQ(g_game.score, 20u);
}

TEST_F(PiecesTest, AMoveOnlyRelocatesTheBlankCells) {
    PlatSeedRandom(3);
    AppInitialiseLevel(21, false);
    int blanks = TestBlankCells();
    for (int row = 0; row < APP_BOARD_ROWS; row++)
        for (int column = 0; column < APP_BOARD_COLS; column++) {
            if (AppCellIsBlank(row, column)) continue;
            Lift(row, column);
            Drop(CellX((column + 5) % 12), CellY((row + 3) % 14));
            ASSERT_EQ(TestBlankCells(), blanks);
        }
}

TEST_F(PiecesTest, ThePopupRisesOnePixelAFrameForTenFrames) {
    AppStartPopup(40, 100, 120);
    for (int frame = 1; frame <= 10; frame++) {
        ASSERT_EQ(g_game.popupActive, 1) << frame;
        AppStepPopup();
        EXPECT_EQ(g_game.popupY, 120 - frame);
        EXPECT_EQ(g_game.popupFrames, 10 - frame);
    }
    EXPECT_EQ(g_game.popupActive, 0);
    AppStepPopup();
    EXPECT_EQ(g_game.popupY, 110);
}

} // namespace
