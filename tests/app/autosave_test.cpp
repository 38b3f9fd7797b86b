// The game in progress under faults: the real program killed in the middle of a game, its
// saved game unwritable, a box about that open over play.
#include "app/autosave.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>

#include "app/game_record.h"
#include "app/saved_state.h"
#include "platform/plat_msgbox.h"
#include "platform/plat_test.h"
#include "tests/app/game_runner.h"
#include "tests/support/ui_fixture.h"
#include "tests/zel/store/store_test_support.h"

namespace {

// Where the headless clock starts, in centiseconds.
const uint32_t kClockStart = kTestClockStart / 10;

Game StoredGame(const std::string& home) {
    Game saved{};
    std::string bytes = TestReadFile(home + "/ga-DATA.ADF");
    EXPECT_EQ(bytes.size(), sizeof saved);
    if (bytes.size() == sizeof saved) std::memcpy(&saved, bytes.data(), sizeof saved);
    EXPECT_EQ(QVComputeChecksum(&saved, sizeof saved), saved.checksum) << "a whole record";
    return saved;
}

// The state the stores hold: the timer block's current state.
int32_t StoredState(const std::string& home) {
    StoreStart(home);
    std::vector<uint8_t> timer;
    if (!StoreGetValue(u"QV-unsaved#0", &timer) || timer.size() != 12) return -1;
    int32_t state;
    std::memcpy(&state, timer.data() + 4, 4);
    return state;
}

// A home whose first run is over, so that the next game is no tutorial.
std::string HomePastTheFirstRun(void) {
    std::string home = TestTempDir();
    TestWriteFile(home + "/first.txt", "wait 300\nquit\n");
    EXPECT_EQ(
        TestRunPavonix({"--headless", "--home", home, "--script", home + "/first.txt"}).exitCode,
        0);
    return home;
}

// Starts an Easy game and lets it play itself for ms of the virtual clock; then the program
// waits for more of its script. Returns the clock then, in centiseconds.
uint32_t PlayUntilKnownMoment(TestChild* child, const std::string& marker, uint32_t ms) {
    EXPECT_TRUE(TestSay(child, "wait 1000\ntap 30 215\nwait 800\nautoplay " + std::to_string(ms) +
                                   "\nshot " + marker + "\n"));
    EXPECT_TRUE(TestWaitForFile(marker)) << TestChildOutput(*child);
    return kClockStart + (1000 + 800 + ms) / 10;
}

// A start that answers the box it may open, then quits in order.
TestRunResult LookAgain(const std::string& home) {
    TestWriteFile(home + "/again.txt", "key enter\nwait 500\nquit\n");
    return TestRunPavonix({"--headless", "--home", home, "--script", home + "/again.txt"});
}

const char kResumed[] =
    "Pavonix did not end normally last time: your game was resumed as it was last saved, paused.";

// Killed in the middle of a game, at a moment the test knows: the next start resumes that
// game, paused, at most ten seconds of play behind, and says so.
TEST(AutosaveProgram, AKillInTheMiddleOfAGameLosesAtMostTenSecondsOfPlay) {
    for (uint32_t ms : {4000u, 27000u, 61500u}) {
        SCOPED_TRACE(ms);
        std::string home = HomePastTheFirstRun();
        TestChild child =
            TestStartPavonix({"--headless", "--home", home, "--seed", "7", "--script", "-"});
        uint32_t killedAt =
            PlayUntilKnownMoment(&child, TestTempDir() + "/marker" + std::to_string(ms), ms);
        int status = TestEndChild(&child, SIGKILL);
        ASSERT_TRUE(WIFSIGNALED(status));

        Game stored = StoredGame(home);
        EXPECT_EQ(stored.programRunning, 1);
        EXPECT_GT(stored.level, 0);
        // The bar's clock is the time of the last frame of play the record holds.
        EXPECT_LE(stored.lastBarStep, killedAt);
        EXPECT_GE(stored.lastBarStep + 1000, killedAt);
        EXPECT_EQ(StoredState(home), APP_STATE_PLAYING);

        TestRunResult again = LookAgain(home);
        EXPECT_EQ(again.exitCode, 0);
        EXPECT_NE(again.output.find(kResumed), std::string::npos) << again.output;
        Game resumed = StoredGame(home);
        EXPECT_EQ(resumed.programRunning, 0);
        EXPECT_EQ(resumed.score, stored.score);
        EXPECT_EQ(resumed.level, stored.level);
        EXPECT_EQ(std::memcmp(resumed.board, stored.board, sizeof stored.board), 0);
        EXPECT_EQ(StoredState(home), APP_STATE_PAUSED);
    }
}

// A box opening over play (here the question whether to abandon the game) stores the game:
// killed while it is open, the next start finds the game as the box found it.
TEST(AutosaveProgram, ABoxOverPlayStoresTheGame) {
    std::string home = HomePastTheFirstRun();
    TestChild child = TestStartPavonix({"--headless", "--home", home, "--script", "-"});
    uint32_t boxAt = PlayUntilKnownMoment(&child, TestTempDir() + "/m1.png", 6000);
    std::string marker = TestTempDir() + "/m2.png";
    TestSay(&child, "key a\nwait 3000\nshot " + marker + "\n");
    ASSERT_TRUE(TestWaitForFile(marker));
    ASSERT_TRUE(WIFSIGNALED(TestEndChild(&child, SIGKILL)));
    EXPECT_NE(TestChildOutput(child).find("Do you want to abandon the current game?"),
              std::string::npos);
    Game stored = StoredGame(home);
    // The last bar step before the box, not one of ten seconds before.
    EXPECT_LE(stored.lastBarStep, boxAt);
    EXPECT_GE(stored.lastBarStep + 20, boxAt);
}

// The first start, killed after the tutorial was left and an option changed: both are kept.
TEST(AutosaveProgram, AKilledFirstSessionKeepsTheTutorialLeftAndTheOptions) {
    std::string home = TestTempDir();
    TestChild child = TestStartPavonix({"--headless", "--home", home, "--script", "-"});
    std::string marker = TestTempDir() + "/marker.png";
    // The tutorial is the first game: it is left; then the colour-blind pieces are chosen.
    TestSay(&child, "wait 1000\ntap 30 215\nwait 800\nkey a\nwait 300\nkey enter\nwait 800\n"
                    "tap 120 140\nwait 800\ntap 120 140\nwait 800\n"
                    "menu Tools Options\nwait 200\nkey ~\nkey tab\nkey tab\nkey down\n"
                    "tap 225 -13\nwait 300\nshot " +
                        marker + "\n");
    ASSERT_TRUE(TestWaitForFile(marker)) << TestChildOutput(child);
    ASSERT_TRUE(WIFSIGNALED(TestEndChild(&child, SIGKILL)));

    StoreStart(home);
    std::vector<uint8_t> prefs, settings;
    ASSERT_TRUE(StoreGetValue(u"pr-saved#0", &prefs));
    ASSERT_EQ(prefs.size(), sizeof(AppPrefs));
    EXPECT_EQ(prefs[offsetof(AppPrefs, colourBlind)], 1);
    ASSERT_TRUE(StoreGetValue(u"QV-saved#0", &settings));
    EXPECT_EQ(settings[176], 1) << "the first-run mark";
    // The next new game is no tutorial.
    GameRun run;
    ASSERT_EQ(TestRunGame(run, home, "wait 1000\ntap 30 215\nwait 2000\nquit\n"), 0);
    EXPECT_TRUE(run.Passed(APP_STATE_PLAYING));
    EXPECT_NE(g_game.phase, APP_PHASE_TUTORIAL);
    EXPECT_EQ(g_appPrefs.colourBlind, 1);
}

void LimitFileSize(void) {
    // The saved game (8532 bytes) no longer fits; the settings file (with the player's record,
    // some 8 KB) does. Writes past the limit fail as on a full disk, instead of ending the
    // program.
    rlimit limit{8500, 8500};
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, SIG_IGN);
}

// Stores that fail in the middle of a game (the player is told, the game goes on), then a
// kill: the next start resumes the game as it was last stored.
TEST(AutosaveProgram, AfterStoresFailedTheNextStartResumesTheLastStoredGame) {
    std::string home = HomePastTheFirstRun();
    TestChild child = TestStartPavonix({"--headless", "--home", home, "--script", "-"});
    PlayUntilKnownMoment(&child, TestTempDir() + "/m1.png", 15000);
    ASSERT_TRUE(WIFSIGNALED(TestEndChild(&child, SIGKILL)));
    Game lastStored = StoredGame(home);

    TestChild full =
        TestStartPavonix({"--headless", "--home", home, "--script", "-"}, LimitFileSize);
    // The resumed game is played on: every store of it fails. The screenshot at the end cannot
    // be written either: its report marks the moment.
    std::string marker = TestTempDir() + "/m2.png";
    TestSay(&full,
            "key enter\nwait 500\ntap 117 68\nwait 300\nautoplay 25000\nshot " + marker + "\n");
    ASSERT_TRUE(TestWaitForOutput(full, "cannot write " + marker)) << TestChildOutput(full);
    ASSERT_TRUE(WIFSIGNALED(TestEndChild(&full, SIGKILL)));
    std::string told = TestChildOutput(full);
    EXPECT_NE(told.find("message box \"Pavonix\": Pavonix could not save the saved game (" + home +
                        "/ga-DATA.ADF: File too large)"),
              std::string::npos)
        << told;

    TestRunResult again = LookAgain(home);
    EXPECT_NE(again.output.find(kResumed), std::string::npos) << again.output;
    Game resumed = StoredGame(home);
    EXPECT_EQ(resumed.score, lastStored.score);
    EXPECT_EQ(std::memcmp(resumed.board, lastStored.board, sizeof resumed.board), 0);
}

// The box about a failed store opens over play with the game held: the bar and the energy do
// not move while it is open, twenty seconds of the clock.
TEST(Autosave, TheBoxAboutAFailedStoreHoldsTheGame) {
    std::string home = HomePastTheFirstRun();
    GameRun run;
    int32_t lastBar = 0, lastEnergy = 0, barMoved = -1, energyLost = -1;
    bool tapped = false, failing = false;
    run.onFrame = [&](GameRun& r, int32_t) {
        if (QVGetCurrentState() != APP_STATE_PLAYING) return;
        if (!tapped && g_game.phase == APP_PHASE_FIRST_TAP && g_game.inputEnabled) {
            tapped = true;
            TestGive(r, "wait 100\ntap 120 140\n");
        }
        if (g_game.phase != APP_PHASE_RUNNING) return;
        if (!failing) {
            failing = true;
            PlatTestSetFailures(PLAT_FAIL_FILE_WRITE);
            // Within ten seconds a store fails and its box opens, inside a frame of play.
            TestGive(r, "wait 30000\nkey enter\nwait 1000\nquit\n");
        }
        if (PlatMessageBoxCount() == 0) {
            lastBar = g_game.barY;
            lastEnergy = g_game.energy;
        } else if (barMoved < 0 && !TestFindWindow(u"PlatMessageBox")) {
            // The first frame after the box was answered.
            barMoved = g_game.barY - lastBar;
            energyLost = lastEnergy - g_game.energy;
        }
    };
    ASSERT_EQ(TestRunGame(run, home, "wait 1000\ntap 30 215\nwait 100000000\n"), 0);
    PlatTestSetFailures(0);
    ASSERT_EQ(PlatMessageBoxCount(), 1);
    EXPECT_GE(barMoved, 0);
    EXPECT_LE(barMoved, 3) << "the bar ran on behind the box";
    EXPECT_LE(energyLost, 20) << "the energy ran down behind the box";
}

// The start of each stage is stored at once: the frame that began a stage leaves it in the
// saved game.
TEST(Autosave, EachStageStartIsStored) {
    std::string home = HomePastTheFirstRun();
    GameRun run;
    uint16_t level = 0;
    int stages = 0, storedAtOnce = 0;
    run.onFrame = [&](GameRun&, int32_t) {
        if (QVGetCurrentState() != APP_STATE_PLAYING) return;
        if (level && g_game.level != level) {
            ++stages;
            std::string bytes = TestReadFile(home + "/ga-DATA.ADF");
            Game stored;
            if (bytes.size() == sizeof stored) {
                std::memcpy(&stored, bytes.data(), sizeof stored);
                storedAtOnce += stored.level == g_game.level;
            }
        }
        level = g_game.level;
    };
    ASSERT_EQ(
        TestRunGame(run, home, "seed 9\nwait 1000\ntap 30 215\nwait 800\nautoplay 240000\nquit\n"),
        0);
    EXPECT_GE(stages, 2);
    EXPECT_EQ(storedAtOnce, stages);
}

} // namespace
