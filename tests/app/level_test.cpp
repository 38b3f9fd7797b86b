// Setting up a game and its levels: the fill, the carve and its budget, the tutorial board.
#include "app/hooks.h"
#include "app/level.h"
#include "tests/app/game_fixture.h"

namespace {

class LevelTest : public GameTest {};

// Adds up what AppCellIsBlank returns, so the count is right only while that is 0 or 1.
int BlankCellsInRow(int row) {
    int n = 0;
    for (int c = 0; c < APP_BOARD_COLS; c++)
        n += AppCellIsBlank(row, c);
    return n;
}

// The highest shape number on the board.
int HighestShape(void) {
    // Stays -1 when no entry is in use. Shape 0 is a real shape, so 0 could not mark an empty
    // board. Id 0 is skipped, and a zero mask marks an unused entry.
    int highest = -1;
    for (int id = 1; id < APP_POSLIST_SIZE; id++)
        if (g_game.poslist[id].mask) highest = std::max<int>(highest, g_game.poslist[id].shape);
    return highest;
}

TEST_F(LevelTest, TheCarveBudgetGrowsWithTheLevel) {
    // The pairs follow 9 + level / 2, rounded down, but at least 10: level 1 would give 9 and is
    // raised to 10, level 21 gives 9 + 10 = 19.
    const int budgets[][2] = {{1, 10}, {3, 10}, {4, 11}, {5, 11}, {6, 12}, {11, 14}, {21, 19}};
    for (auto [level, budget] : budgets)
        EXPECT_EQ(AppCarveBudget(level, false), budget) << level;
    EXPECT_EQ(AppCarveBudget(21, true), 1);
}

TEST_F(LevelTest, ANewGameStartsAtItsDifficultysLevelWithTheBudgetCarvedBelowRowZero) {
    const int starts[][3] = {{0, 1, 10}, {1, 11, 14}, {2, 21, 19}};
    for (auto [difficulty, level, budget] : starts)
        for (uint32_t seed : {1u, 7u, 99u, 12345u}) {
            // Seeded before each game, so the seed printed on failure replays the same board. The
            // exact budget also depends on the fill: a board of squares alone stops short of it,
            // at 8 of 10.
            PlatSeedRandom(seed);
            g_appPrefs.difficulty = uint32_t(difficulty);
            AppNewGame(false);
            EXPECT_EQ(g_game.level, level);
            EXPECT_EQ(g_game.energy, 2000);
            EXPECT_EQ(g_game.score, 0u);
            EXPECT_EQ(g_game.phase, APP_PHASE_INTRO); // the first level of a game has its intro
            EXPECT_EQ(g_game.barY, 34);
            EXPECT_EQ(g_qvTimerBlock.requestedState, APP_STATE_PLAYING);
            EXPECT_EQ(TestBlankCells(), budget) << "seed " << seed;
            EXPECT_EQ(BlankCellsInRow(0), 0);
            EXPECT_LE(HighestShape(), level) << "shapes come from the first level + 1";
        }
}

TEST_F(LevelTest, AnEasyGameHasOnlySquaresAndSingleCells) {
    for (uint32_t seed = 1; seed < 20; seed++) {
        PlatSeedRandom(seed);
        AppNewGame(false);
        for (int id = 1; id < APP_POSLIST_SIZE; id++) {
            const PoslistEntry& p = g_game.poslist[id];
            if (!p.mask) continue;
            EXPECT_TRUE(p.shape == 0 || p.shape == 1) << p.shape;
            EXPECT_EQ(p.mask, g_appBoard.shapes[p.shape].mask);
        }
    }
}

TEST_F(LevelTest, HighLevelsDrawFromThirtyFiveShapesAndNeverTheLast) {
    bool sawShape34 = false;
    for (uint32_t seed = 1; seed < 40; seed++) {
        PlatSeedRandom(seed);
        // Seeds 1, 2 and 3 give levels 54, 74 and 34, and so on in turn. At 34, level + 1 first
        // reaches 35 shapes, numbered 0 to 34.
        AppInitialiseLevel(34 + int(seed % 3) * 20, false);
        EXPECT_LE(HighestShape(), 34);
        sawShape34 |= HighestShape() == 34;
        for (int id = 1; id < APP_POSLIST_SIZE; id++)
            EXPECT_NE(g_game.poslist[id].mask, 191);
        EXPECT_EQ(BlankCellsInRow(0), 0);
    }
    // Gathered over all the seeds, since one board need not hold shape 34. Without it, a draw that
    // stopped at 33 would pass the upper bound too.
    EXPECT_TRUE(sawShape34);
}

TEST_F(LevelTest, TheFillCoversEveryCellWithPiecesThatMatchTheirShapes) {
    PlatSeedRandom(5);
    // Fills without carving, so any blank cell here is a gap left by the fill itself.
    AppFillBoard(21);
    EXPECT_EQ(TestBlankCells(), 0);
    int cells = 0;
    for (int id = 1; id < APP_POSLIST_SIZE; id++) {
        const PoslistEntry& p = g_game.poslist[id];
        if (!p.mask) continue;
        EXPECT_EQ(AppPieceCells(uint16_t(id)), AppMaskCells(p.mask));
        cells += AppPieceCells(uint16_t(id));
    }
    EXPECT_EQ(cells, APP_BOARD_CELLS);
}

TEST_F(LevelTest, CarvingGivesUpWhenNoPieceFitsWhatIsLeftOfTheBudget) {
    // Squares only: two of them use 8 of the 10 cells, and then nothing fits the last 2.
    const char* names = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOP";
    std::vector<std::string> rows(APP_BOARD_ROWS, std::string(APP_BOARD_COLS, ' '));
    for (int r = 0; r < APP_BOARD_ROWS; r++)
        for (int c = 0; c < APP_BOARD_COLS; c++)
            rows[r][c] = names[r / 2 * 6 + c / 2];
    TestLayBoard(TestPicture(rows));
    EXPECT_EQ(AppCarveBoard(1, false), 8);
    EXPECT_EQ(TestBlankCells(), 8);
    EXPECT_EQ(BlankCellsInRow(0), 0); // squares whose slot is on row 0 are never taken
    // The squares on row 0 also cover row 1, so sparing them leaves both rows full.
    EXPECT_EQ(BlankCellsInRow(1), 0);
}

TEST_F(LevelTest, TheFirstGameAfterInstallingIsTheTutorialWhateverTheDifficulty) {
    AppOnFirstRun();
    g_appPrefs.difficulty = 2;
    AppNewGame(false);
    EXPECT_EQ(g_game.level, 1);
    EXPECT_EQ(g_game.phase, APP_PHASE_TUTORIAL);
    EXPECT_EQ(g_game.tutorialStep, 1);
    // One blank area: a 4-cell piece taken from row 2.
    EXPECT_EQ(TestBlankCells(), 4);
    EXPECT_GE(BlankCellsInRow(2), 1);
    // The first game uses up the mark, so the next one starts at level 21, as difficulty 2 asks.
    EXPECT_EQ(g_appLevel.startTutorialNext, 0);
    AppNewGame(false);
    EXPECT_EQ(g_game.level, 21);
    EXPECT_EQ(g_game.phase, APP_PHASE_INTRO);
}

TEST_F(LevelTest, ANewGameKeepsTheRunningMarkAndLaterLevelsSkipTheIntro) {
    g_game.programRunning = 1;
    AppNewGame(false);
    EXPECT_EQ(g_game.programRunning, 1);
    g_game.score = 500;
    AppInitialiseLevel(2, false);
    EXPECT_EQ(g_game.phase, APP_PHASE_FIRST_TAP);
    EXPECT_EQ(g_game.reserved8444, 2);
    // Compares with the clock read now, so it holds only if the time has not moved on since the
    // level was set up.
    EXPECT_EQ(g_game.lastBarStep, QVGetTime());
}

} // namespace
