#include "app/autoplay.h"

#include <gtest/gtest.h>

#include "app/pieces.h"
#include "platform/plat_program.h"
#include "tests/app/game_fixture.h"
#include "tests/app/game_runner.h"

namespace {

class AutoplayTest : public GameTest {};

// A 2 by 2 piece A at the top-left, single cells everywhere else but a 2 by 2 gap on rows 10
// and 11 and one blank cell at the bottom-left.
const char* const kGaps = "AA##########\n"
                          "AA##########\n"
                          "############\n"
                          "############\n"
                          "############\n"
                          "############\n"
                          "############\n"
                          "############\n"
                          "############\n"
                          "############\n"
                          "####..######\n"
                          "####..######\n"
                          "############\n"
                          ".###########\n";

TEST_F(AutoplayTest, AMoveIsLegalOnlyWhereTheGameOffersThePieceASlot) {
    TestLayBoard(kGaps);
    struct Case {
        AppMove move;
        bool legal;
        const char* what;
    } cases[] = {
        {{0, 0, 10, 4}, true, "the square into the square gap"},
        {{1, 1, 10, 4}, true, "lifted by another of its cells"},
        {{0, 0, 0, 0}, false, "its own place"},
        {{0, 0, 12, 0}, false, "where it does not fit"},
        {{0, 0, 13, 11}, false, "partly off the board"},
        {{0, 2, 13, 0}, true, "a single cell into the blank cell"},
        {{13, 0, 0, 2}, false, "from a blank cell"},
        {{14, 0, 13, 0}, false, "from below the board"},
        {{0, -1, 13, 0}, false, "from left of the board"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppMoveIsLegal(c.move), c.legal) << c.what;

    // Rows 5 to 13 blank: the single cell at the top-left is offered its own place and the
    // first 99 blank cells, not the hundredth.
    std::vector<std::string> rows(14, "............");
    for (int r = 0; r < 5; r++)
        rows[r] = "############";
    TestLayBoard(TestPicture(rows));
    EXPECT_TRUE(AppMoveIsLegal({0, 0, 13, 2}));
    EXPECT_FALSE(AppMoveIsLegal({0, 0, 13, 3}));
}

TEST_F(AutoplayTest, TheChosenMoveCarriesTheMostBlankCellsUpAndNoneWhenNothingImproves) {
    TestLayBoard(kGaps);
    g_game.barY = 34; // above the board
    AppMove m{};
    ASSERT_TRUE(AppChooseMove(&m));
    // The square fills the square gap: four blank cells lifted nine or ten rows, more than a
    // single cell into the bottom row.
    EXPECT_EQ(AppPieceAt(m.fromRow, m.fromColumn), AppPieceAt(0, 0));
    EXPECT_EQ(m.toRow, 10);
    EXPECT_EQ(m.toColumn, 4);
    EXPECT_TRUE(AppMoveIsLegal(m));

    // With every blank cell above the bar, no move is worth making.
    std::vector<std::string> rows(14, "############");
    rows[0] = "..##..######";
    rows[13] = "AA##########";
    rows[12] = "AA##########";
    TestLayBoard(TestPicture(rows));
    g_game.barY = GetY(2);
    EXPECT_FALSE(AppChooseMove(&m));
}

// Watches the autoplayer's moves: each must land where it was aimed and score as the
// player's would.
struct MoveCheck {
    AppAutoplayGesture lastGesture = APP_GESTURE_NONE;
    bool pending = false;
    AppMove move{};
    uint16_t mask = 0;
    uint32_t scoreBefore = 0;
    int made = 0, landed = 0;
    uint8_t stylusMode = 0;
};

void CheckMoves(MoveCheck& c, GameRun&) {
    if (QVGetCurrentState() == StateTitle) g_appPrefs.stylusMode = c.stylusMode;
    const AppAutoplay& a = g_appAutoplay;
    bool running = g_game.phase == APP_PHASE_RUNNING;
    if (c.pending && QVGetCurrentState() == StatePlaying &&
        (running || g_game.phase == APP_PHASE_COMPLETE)) {
        // The slot's top-left cell may lie outside the mask: the piece is found by its slot.
        bool found = false;
        for (int i = 1; i < APP_POSLIST_SIZE; i++) {
            const PoslistEntry& p = g_game.poslist[i];
            if (p.mask == c.mask && p.x == GetX(c.move.toColumn) && p.y == GetY(c.move.toRow))
                found = true;
        }
        EXPECT_TRUE(found) << "a move did not land in its slot";
        if (running) {
            EXPECT_EQ(g_game.score - c.scoreBefore, uint32_t(AppMovePoints(c.mask, g_game.level)));
        }
        c.landed += found;
    }
    c.pending = false;
    if (c.lastGesture == APP_GESTURE_NONE && a.gesture == APP_GESTURE_LIFTED) c.made++;
    if (c.lastGesture == APP_GESTURE_LIFTED && a.gesture == APP_GESTURE_NONE &&
        g_game.phase == APP_PHASE_RUNNING) {
        c.pending = true;
        c.move = a.move;
        c.mask = g_game.store.mask;
        c.scoreBefore = g_game.score;
    }
    c.lastGesture = a.gesture;
}

TEST(AutoplayGameTest, PlaysWholeLevelsWithTheStylusInBothModes) {
    for (uint8_t mode : {0, 1}) {
        SCOPED_TRACE(mode ? "tap and drop" : "tap and drag");
        GameRun run;
        MoveCheck check;
        check.stylusMode = mode;
        run.onFrame = [&](GameRun& r, int32_t) { CheckMoves(check, r); };
        std::string home = TestTempDir();
        ASSERT_EQ(TestRunGame(run, home, TestScriptAfterTutorial() + "autoplay 60000\nquit\n"), 0);
        EXPECT_GT(check.landed, 20);
        EXPECT_GE(check.landed, check.made - 2); // the last ones may fall at a level's end
        EXPECT_GE(run.levels.size(), size_t(3)) << "cleared at least two levels in a minute";
        EXPECT_FALSE(PlatAutoplayOn());
    }
}

TEST(AutoplayGameTest, TheFirstKeyOfThePlayersHandsTheGameBack) {
    GameRun run;
    int movesAfter = -1;
    AppAutoplayGesture last = APP_GESTURE_NONE;
    run.onFrame = [&](GameRun& r, int32_t) {
        if (movesAfter < 0 && g_game.score > 0 && QVGetCurrentState() == StatePlaying) {
            TestGive(r, "key x\nwait 5000\nquit\n");
            movesAfter = 0;
        }
        if (movesAfter >= 0 && last == APP_GESTURE_NONE && g_appAutoplay.gesture) movesAfter++;
        last = g_appAutoplay.gesture;
    };
    std::string home = TestTempDir();
    ASSERT_EQ(TestRunGame(run, home, TestScriptAfterTutorial() + "autoplay 60000\nquit\n"), 0);
    EXPECT_EQ(movesAfter, 0);
    EXPECT_FALSE(PlatAutoplayOn());
}

} // namespace
