// Runs the whole program headless in this process and watches it frame by frame; a small
// player that finds good moves and makes them with the stylus, through the headless script.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/bar.h"
#include "app/board.h"
#include "app/config.h"
#include "app/game_record.h"
#include "app/hooks.h"
#include "app/records.h"
#include "app/states.h"
#include "platform/backends/headless/headless.h"
#include "platform/plat_registry.h"
#include "tests/support/test_support.h"
#include "zel/core/qv_app.h"
#include "zel/core/state.h"
#include "zel/shell/records.h"

// What a run saw, and the script it would take to see it again.
struct GameRun {
    struct Entered {
        uint32_t time; // centiseconds
        int32_t state;
    };
    std::vector<Entered> entered;
    std::vector<uint8_t> phases;        // every phase a frame of play ended in, without repeats
    std::vector<uint16_t> levels;       // every level played, in order
    std::vector<int32_t> tutorialSteps; // every tutorial step shown, in order
    int frames = 0;
    int frameLimit = 60000; // twenty minutes of play; then the run is ended
    // Called after every frame, with the state adopted in it (0 when none).
    std::function<void(GameRun&, int32_t newState)> onFrame;
    std::string script;      // the steps given, with the waits between them
    uint32_t scriptTime = 0; // when the last given step ends
    uint32_t startTime = 0;

    bool Passed(int32_t state) const {
        for (const Entered& e : entered)
            if (e.state == state) return true;
        return false;
    }
    std::vector<int32_t> States(void) const {
        std::vector<int32_t> s;
        for (const Entered& e : entered)
            s.push_back(e.state);
        return s;
    }
};

// Where the headless clock starts, in milliseconds.
const uint32_t kTestClockStart = 100000;

inline GameRun*& TestCurrentRun(void) {
    static GameRun* run;
    return run;
}

inline void TestWatchFrame(int32_t newState) {
    GameRun& run = *TestCurrentRun();
    run.frames++;
    if (newState) run.entered.push_back({QVGetTime(), newState});
    if (QVGetCurrentState() == APP_STATE_PLAYING) {
        if (run.phases.empty() || run.phases.back() != g_game.phase)
            run.phases.push_back(g_game.phase);
        if (run.levels.empty() || run.levels.back() != g_game.level)
            run.levels.push_back(g_game.level);
        if (g_game.phase == APP_PHASE_TUTORIAL &&
            (run.tutorialSteps.empty() || run.tutorialSteps.back() != g_game.tutorialStep))
            run.tutorialSteps.push_back(g_game.tutorialStep);
    }
    if (run.frames == run.frameLimit) {
        ADD_FAILURE() << "the run did not end by itself";
        HeadlessLoadScript("quit\n");
        return;
    }
    if (run.frames < run.frameLimit && run.onFrame) run.onFrame(run, newState);
}

// Gives the program these script steps now (they replace whatever was left of the script);
// the program then waits for the next ones. Steps given at once must all be done before the
// next are given; each step's time is kept in run.script.
inline void TestGive(GameRun& run, const std::string& steps) {
    uint32_t now = HeadlessNow();
    EXPECT_GE(now, run.scriptTime) << "steps given before the last ones were done";
    if (now > run.scriptTime) run.script += "wait " + std::to_string(now - run.scriptTime) + "\n";
    run.script += steps;
    uint32_t waits = 0;
    for (size_t at = steps.find("wait "); at != std::string::npos; at = steps.find("wait ", at + 1))
        if (at == 0 || steps[at - 1] == '\n') waits += uint32_t(std::atoi(steps.c_str() + at + 5));
    run.scriptTime = (now > run.scriptTime ? now : run.scriptTime) + waits;
    HeadlessLoadScript((steps + "wait 100000000\n").c_str());
}

// Stores the game's preferences in the home folder, as a run before would have left them.
inline void TestStorePrefs(const std::string& home, const AppPrefs& prefs) {
    TestStartPlatform(home);
    PlatKey key;
    ASSERT_EQ(PlatRegOpenKey(PLAT_REG_CURRENT_USER, u"Software\\Qorvell\\Pavonix", true, &key), 0);
    PlatRegSetValue(key, u"pr-saved#0", PLAT_REG_BINARY, &prefs, sizeof prefs);
    PlatRegCloseKey(key);
}

// Runs the program with the script in the home folder; a script that gives no quit of its
// own runs until run.onFrame gives one. Returns the exit code.
inline int TestRunGame(GameRun& run, const std::string& home, const std::string& script,
                       std::vector<std::string> extra = {}) {
    QVResetFramework();
    AppResetGame();
    std::string path = home + "/script.txt";
    TestWriteFile(path, script);
    TestCurrentRun() = &run;
    g_appFrameWatcher = TestWatchFrame;
    // The script as a replay of this run would give it: without the long wait at its end
    // that keeps the program going for the steps given while it runs.
    const std::string hold = "wait 100000000\n";
    run.script = script;
    if (run.script.size() >= hold.size() &&
        run.script.compare(run.script.size() - hold.size(), hold.size(), hold) == 0)
        run.script.erase(run.script.size() - hold.size());
    run.scriptTime = kTestClockStart;
    for (size_t at = run.script.find("wait "); at != std::string::npos;
         at = run.script.find("wait ", at + 1))
        if (at == 0 || run.script[at - 1] == '\n')
            run.scriptTime += uint32_t(std::atoi(run.script.c_str() + at + 5));
    std::vector<std::string> args = {"--headless", "--home", home, "--script", path};
    args.insert(args.end(), extra.begin(), extra.end());
    int code = TestRunProgram(g_appHooks, args);
    g_appFrameWatcher = nullptr;
    TestCurrentRun() = nullptr;
    return code;
}

// A move the player would make: the piece covering one cell to a slot.
struct TestMove {
    int fromRow, fromColumn;
    int toRow, toColumn;
};

// Blank cells at or below the bar's row, on a board.
inline int TestBlanksUnderBar(const uint16_t* board, int barRow) {
    int n = 0;
    for (int r = barRow; r < APP_BOARD_ROWS; r++)
        for (int c = 0; c < APP_BOARD_COLS; c++)
            n += board[r * APP_BOARD_COLS + c] == 0;
    return n;
}

// The move that leaves the fewest blank cells from the bar's row down (ties: the one that
// lifts blank cells highest), or false when no move helps.
inline bool TestFindMove(TestMove* best) {
    int barRow = g_game.barY < APP_BOARD_TOP ? 0 : AppRowOfY(g_game.barY);
    int before = TestBlanksUnderBar(g_game.board, barRow);
    int bestGain = 0, bestLift = 0;
    bool found = false;
    for (int id = 1; id < APP_POSLIST_SIZE; id++) {
        const PoslistEntry& p = g_game.poslist[id];
        if (!p.mask) continue;
        uint16_t board[APP_BOARD_CELLS];
        int sourceRows = 0, fromRow = -1, fromColumn = -1;
        for (int i = 0; i < APP_BOARD_CELLS; i++) {
            board[i] = g_game.board[i] == id ? 0 : g_game.board[i];
            if (g_game.board[i] != id) continue;
            sourceRows += i / APP_BOARD_COLS;
            if (fromRow < 0) fromRow = i / APP_BOARD_COLS, fromColumn = i % APP_BOARD_COLS;
        }
        int homeRow = AppRowOfY(p.y), homeColumn = AppColumnOfX(p.x);
        for (int r = 0; r < APP_BOARD_ROWS; r++)
            for (int c = 0; c < APP_BOARD_COLS; c++) {
                if (r == homeRow && c == homeColumn) continue;
                bool fits = true;
                int targetRows = 0;
                uint16_t after[APP_BOARD_CELLS];
                std::copy(board, board + APP_BOARD_CELLS, after);
                for (int k = 0; k < 9 && fits; k++) {
                    if (!(p.mask & (1u << (8 - k)))) continue;
                    int rr = r + k / 3, cc = c + k % 3;
                    fits = rr < APP_BOARD_ROWS && cc < APP_BOARD_COLS && !after[rr * 12 + cc];
                    if (fits) after[rr * 12 + cc] = uint16_t(id), targetRows += rr;
                }
                if (!fits) continue;
                int gain = before - TestBlanksUnderBar(after, barRow);
                int lift = targetRows - sourceRows;
                if (gain < 0 || (gain == 0 && lift <= 0)) continue;
                if (found && (gain < bestGain || (gain == bestGain && lift <= bestLift))) continue;
                *best = TestMove{fromRow, fromColumn, r, c};
                bestGain = gain;
                bestLift = lift;
                found = true;
            }
    }
    return found;
}

// The move of a piece of two or more cells, lifted from row minRow or below, that covers the
// most blank cells (at least two), or false.
inline bool TestFindFillMove(int minRow, TestMove* best) {
    int bestFilled = 1;
    bool found = false;
    for (int id = 1; id < APP_POSLIST_SIZE; id++) {
        const PoslistEntry& p = g_game.poslist[id];
        if (!p.mask || AppMaskCells(p.mask) < 2 || AppRowOfY(p.y) < minRow) continue;
        int fromRow = -1, fromColumn = -1;
        for (int i = 0; i < APP_BOARD_CELLS && fromRow < 0; i++)
            if (g_game.board[i] == id)
                fromRow = i / APP_BOARD_COLS, fromColumn = i % APP_BOARD_COLS;
        for (int r = 0; r < APP_BOARD_ROWS; r++)
            for (int c = 0; c < APP_BOARD_COLS; c++) {
                int filled = 0;
                bool fits = true;
                for (int k = 0; k < 9 && fits; k++) {
                    if (!(p.mask & (1u << (8 - k)))) continue;
                    int rr = r + k / 3, cc = c + k % 3;
                    uint16_t under = rr < APP_BOARD_ROWS && cc < APP_BOARD_COLS
                                         ? g_game.board[rr * APP_BOARD_COLS + cc]
                                         : uint16_t(0xFFFF);
                    fits = under == 0 || under == id;
                    filled += under == 0;
                }
                if (!fits || filled <= bestFilled) continue;
                *best = TestMove{fromRow, fromColumn, r, c};
                bestFilled = filled;
                found = true;
            }
    }
    return found;
}

// A script that leaves the player in a real Easy game, the tutorial having been left once.
inline std::string TestScriptAfterTutorial(void) {
    const char* tapEasy = "tap 30 215\n";
    const char* tapHelp = "tap 200 215\n";
    const char* tapScreen = "tap 120 140\n";
    return std::string("seed 9\nwait 1000\n") + tapHelp + "wait 500\nkey a\nwait 100\nkey enter\n" +
           "wait 500\n" + tapScreen + "wait 500\n" + tapScreen + "wait 500\n" + tapScreen +
           "wait 500\n" + tapEasy + "wait 100\n";
}

// A Hard game in tap-and-drop mode (stored in the home folder's preferences), the tutorial
// left, with its first piece lifted: the 2 by 3 piece at the board's top-left, which fits in
// a blank place that a hover at (96, 210) reaches.
inline std::string TestScriptPieceInHand(const std::string& home) {
    AppPrefs prefs{};
    prefs.gameOverPace = 1;
    prefs.stylusMode = 1;
    TestStorePrefs(home, prefs);
    return "seed 8\nwait 1000\ntap 30 215\nwait 800\nkey a\nwait 300\nkey enter\nwait 800\n"
           "tap 120 140\nwait 800\ntap 120 140\nwait 800\ntap 150 215\nwait 180\ntap 57 51\n"
           "wait 100\n";
}

// The script steps that make a move in the given stylus mode.
inline std::string TestMoveSteps(const TestMove& m, bool tapAndDrop) {
    auto at = [](int x, int y) { return std::to_string(x) + " " + std::to_string(y); };
    std::string from = at(AppXOfColumn(m.fromColumn) + 7, AppYOfRow(m.fromRow) + 7);
    std::string to = at(AppXOfColumn(m.toColumn) + 1, AppYOfRow(m.toRow) + 1);
    if (tapAndDrop) return "tap " + from + "\nwait 100\ntap " + to + "\nwait 100\n";
    return "down " + from + "\nwait 40\nmove " + to + "\nwait 60\nup " + to + "\nwait 100\n";
}
