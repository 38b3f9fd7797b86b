#include "app/autoplay.h"
#include "app/config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define PAVONIX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PAVONIX_ASAN 1
#endif
#endif
#ifdef PAVONIX_ASAN
// The address sanitizer's runtime counts what is allocated through it (its interface header
// does not come with every compiler package).
extern "C" size_t __sanitizer_get_current_allocated_bytes(void);
#else
#include <malloc.h>
#endif

#include "app/pieces.h"
#include "platform/plat_program.h"
#include "tests/app/game_fixture.h"
#include "tests/app/game_runner.h"
#include "zel/store/kgl_highscore.h"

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
    g_game.barY = AppYOfRow(2);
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
    if (QVGetCurrentState() == APP_STATE_TITLE) g_appPrefs.stylusMode = c.stylusMode;
    const AppAutoplay& a = g_appAutoplay;
    bool running = g_game.phase == APP_PHASE_RUNNING;
    if (c.pending && QVGetCurrentState() == APP_STATE_PLAYING &&
        (running || g_game.phase == APP_PHASE_COMPLETE)) {
        // The slot's top-left cell may lie outside the mask: the piece is found by its slot.
        bool found = false;
        for (int i = 1; i < APP_POSLIST_SIZE; i++) {
            const PoslistEntry& p = g_game.poslist[i];
            if (p.mask == c.mask && p.x == AppXOfColumn(c.move.toColumn) &&
                p.y == AppYOfRow(c.move.toRow))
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
        if (movesAfter < 0 && g_game.score > 0 && QVGetCurrentState() == APP_STATE_PLAYING) {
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

// The bytes the process has allocated and not freed.
size_t HeapInUse(void) {
#ifdef PAVONIX_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

struct Soak {
    uint32_t start = 0; // centiseconds
    size_t atMinute5 = 0, atMinute30 = 0;
    int games = 0;
    uint32_t best = 0;
    uint32_t score = 0;
    uint16_t level = 0;
    uint16_t board[APP_BOARD_CELLS] = {};
};
Soak* s_soak;

// Watches without keeping anything that grows, so that the heap is the program's alone.
void WatchSoak(int32_t newState) {
    Soak& k = *s_soak;
    uint32_t now = QVGetTime();
    if (!k.start && PlatAutoplayOn()) k.start = now;
    if (newState == APP_STATE_GAME_OVER) k.games++;
    if (g_game.score > k.best) k.best = g_game.score;
    k.score = g_game.score;
    k.level = g_game.level;
    std::memcpy(k.board, g_game.board, sizeof k.board);
    if (!k.start) return;
    if (!k.atMinute5 && now - k.start >= 5 * 6000) k.atMinute5 = HeapInUse();
    if (!k.atMinute30 && now - k.start >= 30 * 6000 - 100) k.atMinute30 = HeapInUse();
}

// Half an hour of play at each difficulty, sound on: game after game to the end, the new
// high score's box answered, the screens between left; then the store is read back.
TEST(AutoplayGameTest, HalfAnHourAtEachDifficultyRunsInFlatMemoryAndStoresWhole) {
    const char* difficultyTaps[] = {"tap 30 215\n", "tap 88 215\n", "tap 148 215\n"};
    for (int difficulty = 0; difficulty < 3; difficulty++) {
        SCOPED_TRACE("difficulty " + std::to_string(difficulty));
        std::string home = TestTempDir();
        std::string script = TestScriptAfterTutorial();
        size_t easy = script.rfind("tap 30 215\n");
        ASSERT_NE(easy, std::string::npos);
        script.replace(easy, 11, difficultyTaps[difficulty]);
        script += "autoplay 1800000\nquit\n";
        TestWriteFile(home + "/script.txt", script);
        Soak soak;
        s_soak = &soak;
        AppResetGame();
        g_appFrameWatcher = WatchSoak;
        int code = TestRunProgram(g_appHooks,
                                  {"--headless", "--home", home, "--script", home + "/script.txt"});
        g_appFrameWatcher = nullptr;
        EXPECT_EQ(code, 0);
        EXPECT_GE(soak.games, 2) << "whole games, one after another";
        ASSERT_GT(soak.atMinute5, 0u);
        ASSERT_GT(soak.atMinute30, 0u);
        // A leak of a block a game or a level would show here; a little slack for the host's
        // own buffers.
        EXPECT_LE(soak.atMinute30, soak.atMinute5 + 16384)
            << "minute 5: " << soak.atMinute5 << " bytes, minute 30: " << soak.atMinute30;

        // Started again: the game as it was left, and the best score in its table.
        Soak again;
        s_soak = &again;
        TestWriteFile(home + "/again.txt", "wait 300\nquit\n");
        AppResetGame();
        g_appFrameWatcher = [](int32_t) {
            Soak& k = *s_soak;
            if (k.level) return;
            k.score = g_game.score;
            k.level = g_game.level;
            std::memcpy(k.board, g_game.board, sizeof k.board);
            HighscoreTable* t = KGLGetHighscoreTable(int16_t(g_appPrefs.difficulty));
            k.best = t && t->entryCount ? t->entries[0].score : 0;
        };
        EXPECT_EQ(TestRunProgram(g_appHooks,
                                 {"--headless", "--home", home, "--script", home + "/again.txt"}),
                  0);
        g_appFrameWatcher = nullptr;
        uint32_t tableBest = again.best;
        EXPECT_EQ(again.score, soak.score);
        EXPECT_EQ(again.level, soak.level);
        EXPECT_EQ(std::memcmp(again.board, soak.board, sizeof soak.board), 0);
        EXPECT_GE(tableBest, soak.best);
    }
}

} // namespace
