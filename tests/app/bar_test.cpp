// The bar's sweep and hit test, energy, the end of a level and the intro.
#include "app/game_step.h"
#include "app/level.h"
#include "app/pieces.h"
#include "tests/app/game_fixture.h"

namespace {

class BarTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        TestLayBoard(Full());
        g_game.level = 1;
        g_game.energy = 2000;
        g_game.barY = 34;
        QVSetCurrentState(APP_STATE_PLAYING);
    }
    // Covered but for one cell in the last row, so that the level is not over at once.
    static std::string Full(void) {
        std::vector<std::string> rows(APP_BOARD_ROWS, "############");
        rows[13] = "###########.";
        return TestPicture(rows);
    }
    // A running level whose countdown is over.
    void Running(void) {
        g_game.phase = APP_PHASE_RUNNING;
        g_appBar.countdownStarted = 1;
        g_game.countdownStart = QVGetTime() - 300;
        g_game.lastBarStep = QVGetTime();
    }
    // Runs frames of game logic `gap` ms apart for `ms` in all.
    void Play(uint32_t ms, uint32_t gap) {
        for (uint32_t t = 0; t < ms; t += gap) {
            TestAdvanceClock(gap);
            AppGameStep();
        }
    }
};

TEST_F(BarTest, TheBarMovesAPixelATenthOfASecondWhateverTheFrameRate) {
    for (uint32_t gap : {20u, 30u, 70u, 250u}) {
        SetUp();
        Running();
        uint32_t frames = (3000 + gap - 1) / gap;
        Play(frames * gap, gap);
        EXPECT_EQ(g_game.barY, 34 + 30) << gap << " ms frames";
    }
}

TEST_F(BarTest, TheBarStandsStillDuringTheCountdownAndOwesNothingAfterIt) {
    g_game.phase = APP_PHASE_RUNNING;
    g_game.lastBarStep = QVGetTime() - 5000; // a long wait before the first tap
    Play(2980, 20);
    EXPECT_EQ(g_game.barY, 34);
    EXPECT_EQ(g_appBar.countdownStarted, 1);
    // The countdown ends 3 s after the first frame, at 3020 ms; a pixel a tenth from then.
    Play(1000, 20);
    EXPECT_EQ(g_game.barY, 34 + 9);
}

TEST_F(BarTest, EachBlankColumnUnderTheBarCostsOneTwoOrThreeByDifficulty) {
    std::vector<std::string> rows(APP_BOARD_ROWS, "############");
    rows[3] = ".####.######";
    for (int difficulty = 0; difficulty < 3; difficulty++) {
        TestLayBoard(TestPicture(rows));
        g_appPrefs.difficulty = uint32_t(difficulty);
        g_game.energy = 1000;
        g_game.barY = AppYOfRow(3) + 2; // both test rows lie in row 3
        AppBarHitTest();
        EXPECT_EQ(g_game.energy, 1000 - 2 * (difficulty + 1)) << difficulty;
    }
    // The lower test row alone reaches row 3 too.
    g_game.energy = 1000;
    g_game.barY = AppYOfRow(3) - 8;
    AppBarHitTest();
    EXPECT_EQ(g_game.energy, 1000 - 6);
}

TEST_F(BarTest, EnergyComesBackOnEverySecondTestWithoutAHitUpToTheFull) {
    g_game.barY = AppYOfRow(5);
    g_game.energy = 1990;
    for (int i = 0; i < 8; i++)
        AppBarHitTest();
    EXPECT_EQ(g_game.energy, 1994);
    for (int i = 0; i < 40; i++)
        AppBarHitTest();
    EXPECT_EQ(g_game.energy, 2000);
}

TEST_F(BarTest, TheHitTestLooksAtNothingBelowTheBoard) {
    TestLayBoard(TestPicture(std::vector<std::string>(APP_BOARD_ROWS, "############")));
    for (int32_t y : {247, 250, 251, 253, 254, 260, 300}) {
        g_game.barY = y;
        g_game.energy = 1000;
        AppBarHitTest();
        EXPECT_GE(g_game.energy, 1000) << y; // the full board has no blank cell, on or off it
    }
}

TEST_F(BarTest, RunningOutOfEnergyEndsTheGameASecondLater) {
    std::vector<std::string> rows(APP_BOARD_ROWS, "............");
    TestLayBoard(TestPicture(rows));
    Running();
    g_game.barY = AppYOfRow(2);
    g_game.energy = 5;
    Play(40, 20);
    EXPECT_EQ(g_game.phase, APP_PHASE_ENERGY_OUT);
    EXPECT_EQ(g_game.inputEnabled, 0);
    int32_t bar = g_game.barY;
    Play(960, 20);
    EXPECT_NE(g_qvTimerBlock.requestedState, APP_STATE_GAME_OVER);
    Play(100, 20);
    EXPECT_EQ(g_qvTimerBlock.requestedState, APP_STATE_GAME_OVER);
    EXPECT_EQ(g_game.barY, bar); // no further bar movement
    EXPECT_EQ(g_game.energy, 0);
}

TEST_F(BarTest, ClearingEverythingBelowTheBarEndsTheLevelWithABonus) {
    struct Case {
        int level;
        int row;
        int energy;
        int bonus;
        int saved;
    };
    const Case cases[] = {{1, 4, 1400, 100, 30}, {21, 0, 1800, 280, 10}, {11, 13, 0, 15, 5}};
    for (const Case& c : cases) {
        std::vector<std::string> rows(APP_BOARD_ROWS, "############");
        if (c.row > 0) rows[c.row - 1] = "#####..#####"; // blank only above the bar
        TestLayBoard(TestPicture(rows));
        Running();
        g_appBar.recoveryToggle = 1; // no energy comes back in this frame
        g_game.level = uint16_t(c.level);
        g_game.energy = c.energy;
        g_game.barY = AppYOfRow(c.row) + 5;
        AppGameStep();
        EXPECT_EQ(g_game.phase, APP_PHASE_COMPLETE) << c.level;
        EXPECT_EQ(g_game.bonusPoints, c.bonus) << c.level;
        EXPECT_EQ(g_game.percentSaved, c.saved) << c.level;
    }
}

TEST_F(BarTest, TheLevelEndRunRefillsEnergyAddsTheBonusOnceAndStartsTheNextLevel) {
    Running();
    g_game.phase = APP_PHASE_COMPLETE;
    g_game.score = 1000;
    g_game.bonusPoints = 100;
    g_game.energy = 1000;
    g_game.barY = 200;
    Play(20, 20);
    EXPECT_EQ(g_game.barY, 205);
    EXPECT_EQ(g_game.energy, 1050);
    Play(11 * 20, 20); // past the bottom
    EXPECT_GT(g_game.barY, 251);
    EXPECT_EQ(g_game.score, 1100u);
    Play(1900, 20);
    EXPECT_EQ(g_game.level, 1);
    EXPECT_EQ(g_game.score, 1100u);
    Play(200, 20);
    EXPECT_EQ(g_game.level, 2);
    EXPECT_EQ(g_game.score, 1100u);
    EXPECT_EQ(g_game.phase,
              APP_PHASE_FIRST_TAP); // a scoring game starts the level without the intro
    EXPECT_EQ(g_game.barY, 34);
    EXPECT_EQ(g_game.energy, 1000 + 11 * 50);
}

TEST_F(BarTest, TheBarReachingTheBottomEndsTheLevel) {
    std::vector<std::string> rows(APP_BOARD_ROWS, "############");
    rows[13] = "#.##########";
    TestLayBoard(TestPicture(rows));
    Running();
    g_game.barY = 251;
    Play(100, 20);
    EXPECT_EQ(g_game.phase, APP_PHASE_COMPLETE);
    EXPECT_EQ(g_game.barY, 252);
}

TEST_F(BarTest, TheIntroDipsTheBarThreePixelsThenWaitsForTheFirstTap) {
    g_game.phase = APP_PHASE_INTRO;
    std::vector<int32_t> path;
    for (int i = 0; i < 10 && g_game.phase == APP_PHASE_INTRO; i++) {
        TestAdvanceClock(20);
        AppGameStep();
        path.push_back(g_game.barY);
    }
    EXPECT_EQ(path, (std::vector<int32_t>{35, 36, 37, 36, 35, 34}));
    EXPECT_EQ(g_game.phase, APP_PHASE_FIRST_TAP);
    EXPECT_EQ(g_game.inputEnabled, 0);
    AppGameStep();
    EXPECT_EQ(g_game.inputEnabled, 1);
}

TEST_F(BarTest, AFrameMarksTheTopLineNumbersAndTheBarWhereItMoves) {
    Running();
    g_game.barY = 100;
    KGLEndFrame();
    TestAdvanceClock(100);
    AppGameStep();
    EXPECT_TRUE(KGLIsDirty(31, 15, 63, 12));
    EXPECT_TRUE(KGLIsDirty(138, 15, 18, 12));
    EXPECT_TRUE(KGLIsDirty(206, 15, 18, 12));
    EXPECT_TRUE(KGLIsDirty(0, 100, 240, 15));
    EXPECT_TRUE(KGLIsDirty(0, 101, 240, 15));
    EXPECT_FALSE(KGLIsDirty(0, 200, 240, 15));
}

} // namespace
