// The tutorial's seven steps, played through the board's stylus handler.
#include "app/game_step.h"
#include "app/level.h"
#include "app/stylus.h"
#include "app/tutorial.h"
#include "tests/app/game_fixture.h"

namespace {

class TutorialTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // The gap on rows 2 and 3, a square below it and one in the top two rows.
        TestLayBoard(TestPicture({"########BB##", "########BB##", "####..######", "####..######",
                                  "############", "############", "############", "############",
                                  "####AA######", "####AA######", "############", "############",
                                  "############", "############"}));
        QVSetCurrentState(APP_STATE_PLAYING);
        g_game.level = 1;
        g_game.energy = 2000;
        g_game.barY = 34;
        g_game.phase = APP_PHASE_TUTORIAL;
        g_game.tutorialStep = 1;
        g_game.lastBarStep = QVGetTime();
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; i++) {
            TestAdvanceClock(20);
            AppGameStep();
        }
    }
    // Frames until the tutorial reaches step (at most a minute of them).
    void FramesUntilStep(int step) {
        for (int i = 0; i < 3000 && g_game.tutorialStep != step; i++)
            Frames(1);
        ASSERT_EQ(g_game.tutorialStep, step);
    }
    void Tap(int32_t x, int32_t y) {
        AppBoardStylus(PLAT_STYLUS_DOWN, x, y);
        Frames(1);
        AppBoardStylus(PLAT_STYLUS_UP, x, y);
    }
    // Drags the piece under (x1, y1) to (x2, y2), a frame at each end.
    void Drag(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        AppBoardStylus(PLAT_STYLUS_DOWN, x1, y1);
        Frames(1);
        AppBoardStylus(PLAT_STYLUS_MOVE, x2, y2);
        Frames(1);
        AppBoardStylus(PLAT_STYLUS_UP, x2, y2);
        Frames(1);
    }
};

TEST_F(TutorialTest, TheSevenStepsRunThroughToARealGame) {
    Tap(100, 200);
    EXPECT_EQ(g_game.tutorialStep, 2);
    // The bar sets off without a countdown, costs energy over the gap and stops at y 76.
    Frames(1);
    EXPECT_EQ(g_game.barY, 34);
    FramesUntilStep(3);
    EXPECT_EQ(g_game.barY, 76);
    EXPECT_LT(g_game.energy, 2000);
    Frames(50);
    EXPECT_EQ(g_game.barY, 76);
    // The square below fills the gap.
    Drag(AppXOfColumn(4) + 7, AppYOfRow(8) + 7, AppXOfColumn(4) + 15, AppYOfRow(2) + 15);
    EXPECT_EQ(g_game.tutorialStep, 4);
    EXPECT_EQ(g_game.score, 40u);
    EXPECT_NE(AppPieceAt(2, 4), 0);
    Tap(100, 200);
    EXPECT_EQ(g_game.tutorialStep, 5);
    // The bar runs down five pixels at a time until it bites on the square's old place.
    int32_t energy = g_game.energy;
    FramesUntilStep(6);
    EXPECT_LT(g_game.energy, energy);
    EXPECT_GE(g_game.barY + 8, AppYOfRow(8));
    // The square from the top fills it.
    Drag(AppXOfColumn(8) + 7, AppYOfRow(0) + 7, AppXOfColumn(4) + 15, AppYOfRow(8) + 15);
    EXPECT_EQ(g_game.tutorialStep, 7);
    EXPECT_NE(AppPieceAt(8, 4), 0);
    Tap(100, 200);
    EXPECT_EQ(g_qvTimerBlock.requestedState, APP_STATE_PLAYING);
    EXPECT_EQ(g_game.phase, APP_PHASE_INTRO);
    EXPECT_EQ(g_game.level, 1);
    EXPECT_EQ(g_game.score, 0u);
}

TEST_F(TutorialTest, APieceFromTheTopTwoRowsSkipsToTheLastStep) {
    Tap(100, 200);
    FramesUntilStep(3);
    Drag(AppXOfColumn(8) + 7, AppYOfRow(0) + 7, AppXOfColumn(4) + 15, AppYOfRow(2) + 15);
    EXPECT_EQ(g_game.tutorialStep, 7);
    EXPECT_EQ(g_appTutorial.lesson3Marker, 1);
}

TEST_F(TutorialTest, SingleCellsAndTheGapsRowLiftNothingInLessonThree) {
    Tap(100, 200);
    FramesUntilStep(3);
    for (auto [x, y] : {std::pair{AppXOfColumn(0) + 7, AppYOfRow(6) + 7},
                        {AppXOfColumn(0) + 7, AppYOfRow(0) + 7},
                        {AppXOfColumn(8) + 7, AppYOfRow(2) + 7},
                        {AppXOfColumn(4) + 7, 80}}) {
        AppBoardStylus(PLAT_STYLUS_DOWN, x, y);
        EXPECT_EQ(g_game.selected, 0) << x << "," << y;
        EXPECT_EQ(g_game.store.id, 0);
        AppBoardStylus(PLAT_STYLUS_UP, x, y);
    }
    EXPECT_EQ(g_game.tutorialStep, 3);
    EXPECT_EQ(TestBlankCells(), 4);
}

} // namespace
