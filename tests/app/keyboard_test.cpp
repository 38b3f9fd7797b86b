#include "app/keyboard.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/autoplay.h"
#include "app/pieces.h"
#include "tests/app/game_runner.h"
#include "zel/audio/sound_effects.h"

namespace {

// What a run ended with on the board.
struct Outcome {
    uint16_t board[APP_BOARD_CELLS];
    uint32_t score;
    bool cursorShownAtEnd;
    bool cursorShownBeforeTap;
};

std::string Repeat(const std::string& step, int n) {
    std::string s;
    for (int i = 0; i < n; i++)
        s += step + "\nwait 40\n";
    return s;
}

// The keys that make a move: the cursor starts at the top-left cell, and after the lift it
// holds the piece by its slot's top-left.
std::string KeySteps(const AppMove& m) {
    uint16_t id = AppPieceAt(m.fromRow, m.fromColumn);
    int homeRow = AppRowOfY(g_game.poslist[id].y), homeColumn = AppColumnOfX(g_game.poslist[id].x);
    std::string s = "key down\nwait 40\n"; // shows the cursor only
    s += Repeat("key down", m.fromRow) + Repeat("key right", m.fromColumn) + "key enter\nwait 40\n";
    int dr = m.toRow - homeRow, dc = m.toColumn - homeColumn;
    s += Repeat(dr < 0 ? "key up" : "key down", dr < 0 ? -dr : dr);
    s += Repeat(dc < 0 ? "key left" : "key right", dc < 0 ? -dc : dc);
    return s + "key enter\nwait 200\n";
}

// Plays one chosen move of the first level, by the stylus or by the keys, in a stylus mode.
Outcome PlayOneMove(bool keys, uint8_t mode) {
    GameRun run;
    Outcome out{};
    bool given = false;
    run.onFrame = [&](GameRun& r, int32_t) {
        if (QVGetCurrentState() == APP_STATE_TITLE) g_appPrefs.stylusMode = mode;
        if (QVGetCurrentState() != APP_STATE_PLAYING) return;
        if (!given && g_game.phase == APP_PHASE_FIRST_TAP && g_game.inputEnabled) {
            AppMove m{};
            ASSERT_TRUE(AppChooseMove(&m));
            given = true;
            std::string steps =
                keys ? KeySteps(m)
                     : TestMoveSteps(TestMove{m.fromRow, m.fromColumn, m.toRow, m.toColumn},
                                     mode == 1);
            TestGive(r, steps + "wait 100\ntap 10 10\nwait 100\nquit\n");
            return;
        }
        if (given && g_game.store.id == 0 && g_game.score > out.score) {
            std::memcpy(out.board, g_game.board, sizeof out.board);
            out.score = g_game.score;
            out.cursorShownBeforeTap = g_appKeyboard.cursorShown;
        }
        out.cursorShownAtEnd = g_appKeyboard.cursorShown;
    };
    EXPECT_EQ(TestRunGame(run, TestTempDir(), TestScriptAfterTutorial() + "wait 100000000\n"), 0);
    return out;
}

TEST(KeyboardTest, TheKeysMakeTheSameMoveAsTheStylusAndAStylusTapHidesTheCursor) {
    for (uint8_t mode : {0, 1}) {
        SCOPED_TRACE(mode ? "tap and drop" : "tap and drag");
        Outcome stylus = PlayOneMove(false, mode);
        Outcome keys = PlayOneMove(true, mode);
        EXPECT_GT(stylus.score, 0u);
        EXPECT_EQ(keys.score, stylus.score);
        EXPECT_EQ(std::memcmp(keys.board, stylus.board, sizeof keys.board), 0);
        EXPECT_TRUE(keys.cursorShownBeforeTap);
        EXPECT_FALSE(keys.cursorShownAtEnd);
        EXPECT_FALSE(stylus.cursorShownBeforeTap);
    }
}

// The piece the keyboard holds in tap-and-drag mode is drawn, in every frame, on the board in
// the slot where Enter sets it down (or at home, where Enter puts it back): after no move, after
// a move to a place it fits, and up against the top row, where it may fit nowhere.
TEST(KeyboardTest, TheLiftedPieceIsDrawnWhereEnterSetsItDown) {
    struct Place {
        int32_t x, y;
        bool operator==(const Place& o) const { return x == o.x && y == o.y; }
    };
    for (const char* moves : {"", "chosen", "key up\nwait 40\n"}) {
        SCOPED_TRACE(!*moves ? "no move" : moves[0] == 'c' ? "a chosen move" : "up to the top");
        GameRun run;
        bool given = false, dropped = false;
        Place drawn{-1, -1}, home{-1, -1};
        std::vector<PoslistEntry> before;
        int framesHeld = 0;
        run.onFrame = [&](GameRun& r, int32_t) {
            if (QVGetCurrentState() == APP_STATE_TITLE) g_appPrefs.stylusMode = 0;
            if (QVGetCurrentState() != APP_STATE_PLAYING) return;
            if (!given && g_game.phase == APP_PHASE_FIRST_TAP && g_game.inputEnabled) {
                AppMove m{};
                ASSERT_TRUE(AppChooseMove(&m));
                given = true;
                std::string steps = KeySteps(m);
                if (std::string(moves) != "chosen") {
                    // Lift the chosen piece, then make the case's moves instead.
                    const std::string lift = "key enter\nwait 40\n";
                    steps = steps.substr(0, steps.find(lift) + lift.size());
                    std::string go = moves;
                    if (!go.empty())
                        for (int i = 0; i < APP_BOARD_ROWS; i++)
                            steps += go;
                    steps += "key enter\nwait 200\n";
                }
                TestGive(r, steps + "quit\n");
                return;
            }
            const MovedPiece& s = g_game.store;
            if (given && s.id != 0 && g_game.selected) {
                if (before.empty()) {
                    before.assign(g_game.poslist, g_game.poslist + APP_POSLIST_SIZE);
                    home = {s.homeX, s.homeY};
                }
                // Where the game picture draws the piece in hand.
                drawn = g_game.snapped ? Place{s.drawX, s.drawY}
                                       : Place{g_game.stylusX - g_game.handleX,
                                               g_game.stylusY - g_game.handleY};
                EXPECT_GE(drawn.y, APP_BOARD_TOP) << "over the top line";
                framesHeld++;
            } else if (given && framesHeld > 0 && !dropped && s.id == 0) {
                dropped = true;
                // The piece's new place: an entry of the poslist that was not there before.
                Place landed = home;
                for (int i = 0; i < APP_POSLIST_SIZE; i++) {
                    const PoslistEntry& p = g_game.poslist[i];
                    if (p.mask && (i >= int(before.size()) || before[size_t(i)].mask != p.mask ||
                                   before[size_t(i)].x != p.x || before[size_t(i)].y != p.y))
                        landed = {p.x, p.y};
                }
                EXPECT_EQ(drawn.x, landed.x);
                EXPECT_EQ(drawn.y, landed.y);
            }
        };
        ASSERT_EQ(TestRunGame(run, TestTempDir(), TestScriptAfterTutorial() + "wait 100000000\n"),
                  0);
        EXPECT_GT(framesHeld, 0);
        EXPECT_TRUE(dropped);
    }
}

// On the pause screen the focus stays on a button after Enter: Enter twice on the sound button
// switches the sound off and on again.
TEST(KeyboardTest, ThePauseScreensFocusStaysAfterEnter) {
    GameRun run;
    std::vector<int32_t> modes;
    run.onFrame = [&](GameRun&, int32_t) {
        if (QVGetCurrentState() != APP_STATE_PAUSED) return;
        int32_t mode = QVGetSoundEffectMode();
        if (modes.empty() || modes.back() != mode) modes.push_back(mode);
    };
    std::string script = TestScriptAfterTutorial() +
                         "wait 1000\nkey p\nwait 300\nkey left\nwait 100\nkey enter\nwait 300\n"
                         "key enter\nwait 300\nkey enter\nwait 300\nquit\n";
    ASSERT_EQ(TestRunGame(run, TestTempDir(), script), 0);
    EXPECT_EQ(modes,
              (std::vector<int32_t>{QV_EFFECTS_ON, QV_EFFECTS_OFF, QV_EFFECTS_ON, QV_EFFECTS_OFF}));
}

TEST(KeyboardTest, TheArrowsAndEnterWorkTheTitleButtonsAndPPausesAndResumes) {
    GameRun run;
    std::string script = TestScriptAfterTutorial();
    size_t easy = script.rfind("tap 30 215\n");
    ASSERT_NE(easy, std::string::npos);
    // Right arms Easy, right again Medium, left Easy again; Enter starts it.
    script.replace(easy, 11,
                   "key right\nwait 100\nkey right\nwait 100\nkey left\nwait 100\n"
                   "key enter\nwait 1000\nkey p\nwait 500\nkey p\nwait 500\nquit\n");
    ASSERT_EQ(TestRunGame(run, TestTempDir(), script), 0);
    std::vector<int32_t> states = run.States();
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(std::vector<int32_t>(states.end() - 3, states.end()),
              (std::vector<int32_t>{APP_STATE_PLAYING, APP_STATE_PAUSED, APP_STATE_PLAYING}));
    EXPECT_EQ(g_appPrefs.difficulty, 0u);
    EXPECT_EQ(run.levels.back(), 1);
}

// F10 or Alt opens the Game menu; the arrows go round its items (over the separator) and
// across to Tools and back; Escape closes it and Enter chooses.
TEST(KeyboardTest, TheMenuBarOpensFromTheKeyboard) {
    GameRun run;
    std::string script = TestScriptAfterTutorial();
    size_t easy = script.rfind("tap 30 215\n");
    ASSERT_NE(easy, std::string::npos);
    script.replace(easy, 11,
                   "key f10\nwait 100\nkey right\nwait 100\nkey left\nwait 100\nkey escape\n"
                   "wait 100\nkey alt\nwait 100\nkey up\nwait 100\nkey up\nwait 100\n"
                   "key enter\nwait 500\nkey alt\nwait 100\nkey enter\nwait 500\nquit\n");
    ASSERT_EQ(TestRunGame(run, TestTempDir(), script), 0);
    std::vector<int32_t> states = run.States();
    ASSERT_GE(states.size(), 2u);
    // Show High Scores, then New Game.
    EXPECT_EQ(std::vector<int32_t>(states.end() - 2, states.end()),
              (std::vector<int32_t>{APP_STATE_HIGHSCORES, APP_STATE_PLAYING}));
}

} // namespace
