// The application states as a player meets them: the whole program run headless on the
// virtual clock, with scripted stylus, keys and window focus.
#include <gtest/gtest.h>

#include <cstring>

#include "app/bar.h"
#include "app/game_record.h"
#include "app/level.h"
#include "app/pieces.h"
#include "app/states.h"
#include "platform/plat_msgbox.h"
#include "tests/app/game_runner.h"
#include "zel/graphics/planes.h"
#include "zel/store/kgl_highscore.h"
#include "zel/store/preferences.h"

namespace {

// Runs the whole program through TestRunGame and judges each run by what GameRun recorded (states,
// phases, levels) and by what g_game holds at the end. A fixed script is enough where the input is
// known beforehand. Where it depends on the board or the phase, an onFrame callback watches g_game
// and hands over more script lines with TestGive. Such a run starts from a script ending in a wait
// far longer than the play, and the quit given by the callback ends it. Callbacks latch or set a
// time before which they stay idle, so that one situation is not answered again on the next frame.
const char* kTapEasy = "tap 30 215\n";
const char* kTapHelp = "tap 200 215\n";
const char* kTapScreen = "tap 120 140\n";

class StatesTest : public ::testing::Test {
  protected:
    // The test framework builds a new fixture for each test, so tests do not see one another's
    // saves, while two runs inside one test share this folder and the second starts from what the
    // first stored.
    std::string home = TestTempDir();
};

// Reads the saved game from the home folder.
Game SavedGame(const std::string& home) {
    // Zeroed first, so that a file of the wrong length fails the size check below and gives back
    // an empty record instead of a half-filled one.
    Game saved{};
    std::string bytes = TestReadFile(home + "/ga-DATA.ADF");
    EXPECT_EQ(bytes.size(), sizeof saved);
    // The file is the raw bytes of a Game, so it is copied only when the lengths agree; a shorter
    // one would be read past its end.
    if (bytes.size() == sizeof saved) std::memcpy(&saved, bytes.data(), sizeof saved);
    return saved;
}

TEST_F(StatesTest, TheFirstRunStartsAtTheTitleAndItsFirstGameIsTheTutorial) {
    GameRun run;
    ASSERT_EQ(TestRunGame(run, home, std::string("seed 3\nwait 1000\n") + kTapEasy + "wait 500\n"),
              0);
    EXPECT_EQ(run.States(), (std::vector<int32_t>{APP_STATE_TITLE, APP_STATE_PLAYING}));
    EXPECT_EQ(g_game.level, 1);
    EXPECT_EQ(g_game.phase, APP_PHASE_TUTORIAL);
}

TEST_F(StatesTest, TheUntouchedTitleAlternatesWithTheHighScoresEveryTenSeconds) {
    GameRun run;
    // At about ten seconds a screen, 45 seconds hold four changes, near 10, 20, 30 and 40 seconds,
    // which makes five entries with the first title.
    ASSERT_EQ(TestRunGame(run, home, "wait 45000\n"), 0);
    ASSERT_EQ(run.States(),
              (std::vector<int32_t>{APP_STATE_TITLE, APP_STATE_HIGHSCORES, APP_STATE_TITLE,
                                    APP_STATE_HIGHSCORES, APP_STATE_TITLE}));
    for (size_t i = 1; i < run.entered.size(); i++) {
        // Entry times count hundredths of a second, unlike the milliseconds of the script: a gap
        // of 1000 is ten seconds.
        uint32_t gap = run.entered[i].time - run.entered[i - 1].time;
        EXPECT_GE(gap, 900u); // whole seconds: between 9 and 10, and a frame of 200 ms
        EXPECT_LE(gap, 1020u);
    }
    // A press on the high score screen goes back to the title at once.
    GameRun again;
    // The title's turn lasts at most 10.2 seconds by the limits above, so after 10.5 seconds the
    // tap lands on the high score screen.
    ASSERT_EQ(TestRunGame(again, home, std::string("wait 10500\n") + kTapScreen + "wait 300\n"), 0);
    ASSERT_EQ(again.States(),
              (std::vector<int32_t>{APP_STATE_TITLE, APP_STATE_HIGHSCORES, APP_STATE_TITLE}));
    // Under one second, so it was the tap that changed the screen and not the end of its turn.
    EXPECT_LT(again.entered[2].time - again.entered[1].time, 100u);
}

// Plays the tutorial to its end with the stylus, following what the game shows.
void PlayTutorial(GameRun& run, int32_t) {
    static uint32_t busyUntil;
    // The static outlives a run, and the run before left it at UINT32_MAX; without this reset on
    // the first frame the next seed's tutorial would never be played.
    if (run.frames == 1) busyUntil = 0;
    if (QVGetCurrentState() != APP_STATE_PLAYING || HeadlessNow() < busyUntil) return;
    if (!g_game.inputEnabled && g_game.phase == APP_PHASE_TUTORIAL) return;
    // The phase has left the tutorial, so the real game has begun. The half second before the quit
    // lets it pass from its intro to waiting for the first tap, the last phase the test expects.
    if (g_game.phase != APP_PHASE_TUTORIAL) {
        TestGive(run, "wait 500\nquit\n");
        // No later time reaches this value, so the check at the top returns for the rest of the
        // run and quit is given once.
        busyUntil = UINT32_MAX;
        return;
    }
    TestMove m;
    // Steps 1, 4 and 7 go on with a tap and steps 3 and 6 with a move; steps 2 and 5 pass by
    // themselves and fall to the default.
    switch (g_game.tutorialStep) {
    case 1:
    case 4:
    case 7:
        TestGive(run, "wait 300\n" + std::string(kTapScreen));
        break;
    case 3:
        // A piece from below the gap into it.
        ASSERT_TRUE(TestFindFillMove(3, &m));
        TestGive(run, "wait 300\n" + TestMoveSteps(m, false));
        break;
    case 6:
        // Then one of two or more cells into the blank area it left.
        ASSERT_TRUE(TestFindFillMove(0, &m));
        TestGive(run, "wait 300\n" + TestMoveSteps(m, false));
        break;
    default:
        return; // the bar is moving
    }
    // Covers the 300 ms wait and the input after it. A tap given at 5000 ms keeps this function
    // idle until 6000, when the step should have changed; without the pause the following frames
    // would give the same tap again.
    busyUntil = HeadlessNow() + 1000;
}

TEST_F(StatesTest, TheTutorialCanBePlayedToItsEndAndThenARealGameStarts) {
    for (uint32_t seed : {3u, 11u, 42u}) {
        GameRun run;
        run.onFrame = PlayTutorial;
        // A new folder for each seed, so no run finds the saved game or settings of the seed
        // before.
        std::string dir = TestTempDir();
        std::string script = "seed " + std::to_string(seed) + "\nwait 1000\n" + kTapHelp;
        ASSERT_EQ(TestRunGame(run, dir, script + "wait 100000000\n"), 0);
        // The real game follows inside the playing state: it shows as a change of phase, not as
        // another entry of the state.
        EXPECT_EQ(run.States(), (std::vector<int32_t>{APP_STATE_TITLE, APP_STATE_PLAYING})) << seed;
        // The real game that follows begins with its intro.
        EXPECT_EQ(run.phases,
                  (std::vector<uint8_t>{APP_PHASE_TUTORIAL, APP_PHASE_INTRO, APP_PHASE_FIRST_TAP}))
            << seed;
        EXPECT_EQ(g_game.level, 1) << seed;
        EXPECT_EQ(run.tutorialSteps, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7})) << seed;
        EXPECT_EQ(g_game.score, 0u) << seed;
        EXPECT_EQ(g_game.energy, 2000) << seed;
    }
}

std::string AfterTutorial(void) {
    return TestScriptAfterTutorial();
}

TEST_F(StatesTest, AbandoningWithYesGoesThroughTheGameOverScreenWithNoScore) {
    GameRun run;
    uint32_t scored = 0, bestScore = 0;
    run.onFrame = [&](GameRun& r, int32_t) {
        static bool given;
        // The lambda's static would keep its value if the test were repeated in the same process,
        // so the first frame clears it.
        if (r.frames == 1) given = false;
        // Keeps the highest score of the run, because g_game.score is back at zero when the run
        // ends and could not show that there were points to lose.
        if (g_game.score > bestScore) bestScore = g_game.score;
        if (given || QVGetCurrentState() != APP_STATE_PLAYING || g_appLevel.startTutorialNext)
            return;
        // The script after the tutorial already takes one game through to the high scores and back
        // to the title, which is six entries with the first title and game. Fewer entries mean
        // that this is not yet the game to abandon.
        if (g_game.phase != APP_PHASE_FIRST_TAP || !g_game.inputEnabled || r.entered.size() < 6)
            return;
        TestMove m;
        ASSERT_TRUE(TestFindMove(&m));
        // A move comes first to earn points. Escape turns the first question down, enter accepts
        // the one after it, and the tap two seconds later moves on from the game-over screen.
        TestGive(r, TestMoveSteps(m, false) + "wait 200\nkey e\nwait 100\nkey escape\nwait 200\n" +
                        "key a\nwait 100\nkey enter\nwait 2000\n" + kTapScreen +
                        "wait 1000\nquit\n");
        given = true;
        scored = 1;
    };
    ASSERT_EQ(TestRunGame(run, home, AfterTutorial() + "wait 100000000\n"), 0);
    ASSERT_EQ(scored, 1u);
    EXPECT_GT(bestScore, 0u); // 'e' and No left the points alone
    EXPECT_EQ(run.States(),
              (std::vector<int32_t>{APP_STATE_TITLE, APP_STATE_PLAYING, APP_STATE_GAME_OVER,
                                    APP_STATE_ENTER_HIGHSCORE, APP_STATE_HIGHSCORES,
                                    APP_STATE_TITLE, APP_STATE_PLAYING, APP_STATE_GAME_OVER,
                                    APP_STATE_ENTER_HIGHSCORE, APP_STATE_HIGHSCORES}));
    EXPECT_EQ(g_game.score, 0u);
}

TEST_F(StatesTest, LeavingTheWindowPausesAndSavesAndARestartResumesTheSameGamePaused) {
    GameRun run;
    Game atPause{};
    bool paused = false;
    run.onFrame = [&](GameRun&, int32_t) {
        // Leaving makes the state current at once, without entry actions.
        if (paused || QVGetCurrentState() != APP_STATE_PAUSED) return;
        // Latched, so the file is read on the first paused frame, before the focus returns and
        // before the shut-down writes the game again.
        paused = true;
        // Saved as it left: still marked running, so a crash now would not resume it.
        Game saved = SavedGame(home);
        EXPECT_EQ(saved.programRunning, 1);
        EXPECT_EQ(std::memcmp(saved.board, g_game.board, sizeof saved.board), 0);
        // Kept for the second run, which must come back with this board, bar and tutorial step.
        atPause = g_game;
    };
    std::string script = std::string("seed 4\nwait 1000\n") + kTapEasy + "wait 2000\n" +
                         kTapScreen + "wait 3000\nfocus out\nwait 2000\nfocus in\nwait 1000\n";
    ASSERT_EQ(TestRunGame(run, home, script), 0);
    ASSERT_TRUE(paused);
    // Getting the focus back does not resume the game; it stays paused until the player acts.
    EXPECT_EQ(QVGetCurrentState(), APP_STATE_PAUSED);
    // An orderly end clears the mark that was still 1 in the file written on leaving.
    EXPECT_EQ(SavedGame(home).programRunning, 0);

    GameRun again;
    int32_t firstBar = -1, firstState = 0;
    again.onFrame = [&](GameRun& r, int32_t) {
        // The first frame is kept apart from the end of the run, so a bar that jumped on loading
        // and one that crept during the three seconds would both be noticed.
        if (r.frames != 1) return;
        firstBar = g_game.barY;
        firstState = QVGetCurrentState();
    };
    ASSERT_EQ(TestRunGame(again, home, "wait 3000\n"), 0);
    EXPECT_EQ(firstState, APP_STATE_PAUSED);
    // The program starts in the paused state without entering it, so nothing is recorded, not even
    // the title.
    EXPECT_TRUE(again.States().empty());
    EXPECT_EQ(std::memcmp(g_game.board, atPause.board, sizeof atPause.board), 0);
    EXPECT_EQ(firstBar, atPause.barY);
    EXPECT_EQ(g_game.barY, atPause.barY);
    EXPECT_EQ(g_game.tutorialStep, atPause.tutorialStep);
}

TEST_F(StatesTest, AGameLeftByACrashComesBackPausedAndTheStartSaysSo) {
    GameRun run;
    ASSERT_EQ(TestRunGame(run, home,
                          std::string("seed 4\nwait 1000\n") + kTapEasy +
                              "wait 500\nfocus out\nwait 500\n"),
              0);
    // The saved game written on leaving still carries the running mark: as if the program had
    // been ended there, without its shut-down.
    Game left = SavedGame(home);
    // The run above ended in order and so cleared the mark; setting it makes the file look like
    // one left by a program that was cut off.
    left.programRunning = 1;
    // Changing the mark changes the bytes the checksum is taken over, so it is computed again
    // before the file is written back.
    left.checksum = QVComputeChecksum(&left, sizeof left);
    TestWriteFile(home + "/ga-DATA.ADF", std::string(reinterpret_cast<char*>(&left), sizeof left));
    GameRun again;
    // The enter key answers the box shown during the start, which would otherwise hold up the run.
    ASSERT_EQ(TestRunGame(again, home, "key enter\nwait 1000\n"), 0);
    // Left paused, it is paused from the start (no state to enter).
    EXPECT_EQ(QVGetCurrentState(), APP_STATE_PAUSED);
    EXPECT_FALSE(again.Passed(APP_STATE_TITLE));
    EXPECT_EQ(g_game.score, left.score);
    ASSERT_EQ(PlatMessageBoxCount(), 1);
    EXPECT_NE(std::u16string(PlatMessageBoxAt(0)->text).find(u"resumed as it was last saved"),
              std::u16string::npos);
}

// Taps the board whenever a level waits for its first tap; makes no move.
void OnlyFirstTaps(GameRun& run, int32_t) {
    static uint32_t busyUntil;
    if (run.frames == 1) busyUntil = 0;
    // The high score screen after the real game, which ran out of energy.
    if (QVGetCurrentState() == APP_STATE_HIGHSCORES && g_game.phase == APP_PHASE_ENERGY_OUT &&
        busyUntil != UINT32_MAX) {
        // Handled before the check for the playing state, which would return here. The energy-out
        // phase tells this table from one shown after a game that ended otherwise.
        TestGive(run, "wait 500\nquit\n");
        busyUntil = UINT32_MAX;
    }
    if (QVGetCurrentState() != APP_STATE_PLAYING || HeadlessNow() < busyUntil) return;
    if (g_game.phase == APP_PHASE_FIRST_TAP && g_game.inputEnabled) {
        TestGive(run, "wait 200\n" + std::string(kTapScreen));
        // One tap a second at most, so frames that still show the waiting phase do not pile up
        // further taps.
        busyUntil = HeadlessNow() + 1000;
    }
}

TEST_F(StatesTest, RunningOutOfEnergyLeadsThroughGameOverAndTheScoreToTheHighScores) {
    GameRun run;
    run.onFrame = OnlyFirstTaps;
    ASSERT_EQ(TestRunGame(run, home, AfterTutorial() + "wait 100000000\n"), 0);
    std::vector<int32_t> states = run.States();
    ASSERT_GE(states.size(), 4u);
    // Only the last four entries are compared, since the script after the tutorial enters states
    // of its own before them.
    EXPECT_EQ(std::vector<int32_t>(states.end() - 4, states.end()),
              (std::vector<int32_t>{APP_STATE_PLAYING, APP_STATE_GAME_OVER,
                                    APP_STATE_ENTER_HIGHSCORE, APP_STATE_HIGHSCORES}));
    EXPECT_EQ(g_game.energy, 0);
    EXPECT_EQ(g_game.phase, APP_PHASE_ENERGY_OUT);
    // The game-over screen waits its ten seconds when nobody taps.
    const GameRun::Entered* over = &run.entered[run.entered.size() - 3];
    // The entry third from the end is the game-over screen and the next is the name entry; 900 is
    // nine seconds, the least that a ten-second wait in whole seconds can take.
    EXPECT_GE(run.entered[run.entered.size() - 2].time - over->time, 900u);
}

// Two games whose scores head the Easy table: after each, the high score screen marks the new
// entry with a rim that blinks, on its row alone; the second game's name box offers the name
// typed after the first. The title's own turn to show the table marks nothing.
TEST_F(StatesTest, TheNewHighScoreIsMarkedAndTheNextNameBoxOffersTheLastName) {
    GameRun run;
    int games = 0;
    uint32_t tapAfter = 0;
    bool given[2] = {};
    // Counts of frames: lit by game and row with the rim showing, unlit by game with the top row's
    // rim off, and litLater for a rim on a table not reached from the name entry.
    int lit[2][5] = {}, unlit[2] = {}, litLater = 0;
    std::vector<HighscoreEntry> table;
    auto pixel = [](int x, int y) {
        const Plane& b = g_qvGraphics.bufferPlane;
        // The pitch is the step from one row to the next in words, which need not equal the width.
        return QVPlaneWords(&b, 0)[size_t(y) * b.pitch + size_t(x)];
    };
    run.onFrame = [&](GameRun& r, int32_t state) {
        int32_t now = QVGetCurrentState();
        // The argument is the state entered on this frame, unlike the current state, so a game
        // counts once and not on each of its frames.
        if (state == APP_STATE_PLAYING && g_game.phase != APP_PHASE_TUTORIAL) games++;
        if (now == APP_STATE_PLAYING && games > 0 && g_game.phase != APP_PHASE_TUTORIAL) {
            // The first game is raised to 9100 and the second to 9200, so the second goes in above
            // the first and both new entries appear in the top row.
            uint32_t target = 9000u + 100u * uint32_t(games);
            if (g_game.score < target) g_game.score = target;
            // With one unit of energy left the level ends soon after its first tap, without any
            // play.
            if (g_game.phase == APP_PHASE_FIRST_TAP && g_game.inputEnabled) g_game.energy = 1;
            if (g_game.phase == APP_PHASE_FIRST_TAP && HeadlessNow() >= tapAfter) {
                TestGive(r, "wait 100\n" + std::string(kTapScreen));
                tapAfter = HeadlessNow() + 1000;
            }
        }
        // The range check on games has to come before given[games - 1], which has room for two
        // games.
        if (now == APP_STATE_GAME_OVER && games >= 1 && games <= 2 && !given[games - 1]) {
            given[games - 1] = true;
            // Only the length matters: twelve backspaces empty the box before Kim is typed. The
            // second game types nothing and takes the name as offered.
            std::string name = games == 1 ? std::string(12, 'x') : "";
            std::string typing;
            for (size_t i = 0; i < name.size(); i++)
                typing += "key back\n";
            if (games == 1) typing += "key K\nkey i\nkey m\n";
            // After the first game three seconds show the blinking, then the taps start the second
            // one. After the second, 3 and 23 seconds are enough for the table, the title and the
            // title's own turn of the table, which comes after about 20.
            TestGive(r, "wait 300\n" + std::string(kTapScreen) + "wait 500\n" + typing +
                            "key enter\nwait 3000\n" +
                            (games == 1 ? std::string(kTapScreen) + "wait 1000\n" + kTapEasy
                                        : "wait 23000\nquit\n"));
        }
        if (now == APP_STATE_HIGHSCORES && games == 2)
            if (const HighscoreTable* easy = KGLGetHighscoreTable(0))
                table.assign(easy->entries, easy->entries + 2);
        if (now == APP_STATE_HIGHSCORES && games >= 1) {
            // True only if the name entry came directly before this table; the title's turn has
            // the title there instead.
            bool before = r.entered.back().state == APP_STATE_HIGHSCORES && r.entered.size() >= 2 &&
                          r.entered[r.entered.size() - 2].state == APP_STATE_ENTER_HIGHSCORE;
            for (int row = 0; row < 5; row++) {
                // Rows lie 30 pixels apart, so row 2 is sampled at y 116. A rim shows as a
                // difference between the point at x 26 and the one beside it at x 20.
                bool on = pixel(26, 56 + 30 * row) != pixel(20, 56 + 30 * row);
                if (before && on) lit[games - 1][row]++;
                if (!before && on) litLater++;
            }
            if (before && pixel(26, 56) == pixel(20, 56)) unlit[games - 1]++;
        }
    };
    ASSERT_EQ(TestRunGame(run, home, AfterTutorial() + "wait 100000000\n"), 0);
    ASSERT_EQ(games, 2);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].score, 9200u);
    EXPECT_EQ(std::u16string(table[0].name), u"Kim");
    EXPECT_EQ(table[1].score, 9100u);
    EXPECT_EQ(std::u16string(table[1].name), u"Kim");
    for (int g = 0; g < 2; g++) {
        SCOPED_TRACE(g);
        EXPECT_GT(lit[g][0], 0) << "the new entry's rim never showed";
        EXPECT_GT(unlit[g], 0) << "the new entry's rim never blinked";
        for (int row = 1; row < 5; row++)
            EXPECT_EQ(lit[g][row], 0) << row;
    }
    EXPECT_EQ(litLater, 0);
}

// Makes the best move every second and taps to start each level.
void PlayWell(GameRun& run, bool tapAndDrop, int levels) {
    static uint32_t busyUntil;
    if (run.frames == 1) busyUntil = 0;
    // Set again on each frame, so the mode holds whatever the start loaded from the preferences.
    if (tapAndDrop) g_appPrefs.stylusMode = 1;
    if (QVGetCurrentState() != APP_STATE_PLAYING || HeadlessNow() < busyUntil) return;
    if (!g_game.inputEnabled || g_game.phase == APP_PHASE_TUTORIAL) return;
    if (g_game.level > levels || g_game.phase == APP_PHASE_ENERGY_OUT) {
        TestGive(run, "wait 100\nquit\n");
        busyUntil = UINT32_MAX;
        return;
    }
    TestMove m;
    if (g_game.phase == APP_PHASE_FIRST_TAP || g_game.phase == APP_PHASE_RUNNING) {
        // A move also starts a waiting level, so the plain tap is needed only when no move is
        // found. In a running level without a move nothing is given.
        if (TestFindMove(&m))
            TestGive(run, TestMoveSteps(m, tapAndDrop));
        else if (g_game.phase == APP_PHASE_FIRST_TAP)
            TestGive(run, kTapScreen);
        // The pause is 700 ms whether or not a move was found, so the search is not repeated on
        // each frame.
        busyUntil = HeadlessNow() + 700;
    }
}

TEST_F(StatesTest, ALevelClearedEarlyPaysItsBonusAndTheNextStartsWithoutTheIntroInBothModes) {
    for (bool tapAndDrop : {false, true}) {
        GameRun run;
        uint32_t scoreBeforeBonus = 0, bonus = 0;
        run.onFrame = [&](GameRun& r, int32_t) {
            // Latched by the bonus itself: the first frame of the completed phase that shows one
            // is kept, together with the score at that moment.
            if (g_game.phase == APP_PHASE_COMPLETE && bonus == 0) {
                bonus = uint32_t(g_game.bonusPoints);
                scoreBeforeBonus = g_game.score;
                EXPECT_LT(g_game.barY, APP_BAR_LAST_Y) << "cleared before the bottom";
            }
            PlayWell(r, tapAndDrop, 1);
        };
        ASSERT_EQ(TestRunGame(run, TestTempDir(), AfterTutorial() + "wait 100000000\n"), 0);
        EXPECT_EQ(run.levels.back(), 2) << tapAndDrop;
        EXPECT_GT(bonus, 0u) << tapAndDrop;
        EXPECT_EQ(g_game.level, 2);
        // Level 1 began with its intro; level 2, after points were scored, does not.
        std::vector<uint8_t> expected = {APP_PHASE_INTRO, APP_PHASE_FIRST_TAP, APP_PHASE_RUNNING,
                                         APP_PHASE_COMPLETE, APP_PHASE_FIRST_TAP};
        // The last five phases cover level 1 from its intro and the start of level 2; a second
        // intro would stand before the last entry.
        EXPECT_EQ(std::vector<uint8_t>(run.phases.end() - 5, run.phases.end()), expected)
            << tapAndDrop;
        EXPECT_GE(g_game.score, scoreBeforeBonus + bonus) << tapAndDrop;
    }
}

TEST_F(StatesTest, TimeSpentPausedDoesNotMoveTheBar) {
    GameRun run;
    int32_t barAtPause = -1, barAtResume = -1;
    run.onFrame = [&](GameRun&, int32_t s) {
        if (QVGetCurrentState() == APP_STATE_PAUSED && barAtPause < 0) barAtPause = g_game.barY;
        // The argument is the state entered on this frame, so this is the bar as play starts
        // again, before it can move much.
        if (s == APP_STATE_PLAYING && barAtPause >= 0 && barAtResume < 0) barAtResume = g_game.barY;
    };
    std::string script = AfterTutorial() + "wait 3000\n" + kTapScreen +
                         "wait 6000\nfocus out\nwait 100\nfocus in\nwait 8000\n" +
                         "tap 95 124\nwait 300\n";
    ASSERT_EQ(TestRunGame(run, home, script), 0);
    // Also fails if no pause was seen, since the value would still be -1.
    ASSERT_GE(barAtPause, 40);
    // More than eight seconds pass in the pause, and the bar may differ by one step at most.
    EXPECT_LE(barAtResume - barAtPause, 1);
}

} // namespace

TEST_F(StatesTest, LosingTheFocusShowsThePauseScreenAtOnce) {
    GameRun run;
    std::string out = home + "/away.png", back = home + "/back.png", play = home + "/play.png";
    std::string script = std::string("seed 4\nwait 1000\n") + kTapEasy + "wait 2000\n" +
                         kTapScreen + "wait 1500\nshot " + play + "\nfocus out\nwait 500\nshot " +
                         out + "\nfocus in\nwait 500\nshot " + back + "\nquit\n";
    ASSERT_EQ(TestRunGame(run, home, script), 0);
    int w = 0, h = 0;
    std::vector<uint8_t> playing, away, again;
    ASSERT_TRUE(TestReadPng(play, &w, &h, &playing));
    ASSERT_TRUE(TestReadPng(out, &w, &h, &away));
    ASSERT_TRUE(TestReadPng(back, &w, &h, &again));
    ASSERT_EQ(w, 240);
    // The board's area while away is the pause screen the returning player sees, not the game.
    auto board = [&](const std::vector<uint8_t>& rgb) {
        std::vector<uint8_t> part;
        // The picture is of the whole screen, where the game's window begins 26 rows down. A pixel
        // takes three bytes, so row y starts at y * w * 3.
        for (int y = 26 + APP_BOARD_TOP; y < 26 + APP_BOARD_BOTTOM; y++)
            part.insert(part.end(), rgb.begin() + (y * w + APP_BOARD_LEFT) * 3,
                        rgb.begin() + (y * w + APP_BOARD_RIGHT) * 3);
        return part;
    };
    EXPECT_TRUE(board(away) == board(again));
    // Shows that the match above means something: the board in play does not look like the pause
    // screen.
    EXPECT_FALSE(board(away) == board(playing));
}
