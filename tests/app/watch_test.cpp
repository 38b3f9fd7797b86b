// Watching a replay: the game's own screen shows what the game showed, the strip's buttons and
// keys work, and a game in progress is kept, paused, and given back as it was.
#include "app/watch.h"

#include <gtest/gtest.h>

#include "app/replay_player.h"
#include "app/score_focus.h"
#include "platform/host/host.h"
#include "platform/plat_msgbox.h"
#include "platform/plat_program.h"
#include "platform/plat_text.h"
#include "tests/app/replay_fixture.h"
#include "zel/graphics/graphics.h"
#include "zel/graphics/planes.h"

namespace {

uint64_t FrameHash(void) {
    const Plane& b = g_qvGraphics.bufferPlane;
    const uint16_t* words = QVPlaneWords(&b, 0);
    uint64_t h = 1469598103934665603ull;
    if (!words) return 0;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(words);
    for (size_t i = 0; i < size_t(b.pitch) * size_t(b.height) * 2; i++)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

struct Entered {
    int32_t state;
    uint64_t hash;
    bool operator==(const Entered& o) const { return state == o.state && hash == o.hash; }
};

// Buttons of the strip, in the main window's pixels (the strip lies over the left column).
const char kPlay[] = "tap 20 42\n";
const char kSpeed8[] = "tap 34 88\n";
const char kRestart[] = "tap 20 110\n";
const char kLeave[] = "tap 20 160\n";

// An Easy game autoplayed to its end; its replay, and the frames that entered a state during
// it (from its start to the game-over screen).
struct Original {
    std::string home;
    TestReplay replay;
    std::vector<Entered> entered;
};

const Original& PlayedGame(void) {
    static Original o;
    if (!o.replay.bytes.empty()) return o;
    o.home = TestTempDir();
    TestReplayKeeper keeper;
    keeper.home = o.home;
    GameRun run;
    run.frameLimit = 1000000;
    bool inGame = false, quitting = false, paused = false;
    uint16_t level = 0;
    run.onFrame = [&](GameRun& r, int32_t state) {
        if (state == APP_STATE_PLAYING && g_game.phase != APP_PHASE_TUTORIAL) inGame = true;
        // Every state entered and every level begun, from the game's start to its end.
        if ((state || g_game.level != level) && inGame && keeper.kept.empty())
            o.entered.push_back({state, FrameHash()});
        level = g_game.level;
        // Once, a while into the game: the window left and come back to, the game resumed.
        if (!paused && inGame && g_game.level == 3 && QVGetCurrentState() == APP_STATE_PLAYING) {
            paused = true;
            TestGive(r, "focus out\nwait 2000\nfocus in\nwait 500\ntap 95 124\nwait 300\n"
                        "autoplay 100000000\n");
        }
        keeper.OnFrame();
        // On, past the new high score's name, to its table.
        if (!quitting && !keeper.kept.empty() && state == APP_STATE_HIGHSCORES) {
            quitting = true;
            TestGive(r, "quit\n");
        }
    };
    TestRunGame(run, o.home, TestScriptAfterTutorial() + "autoplay 100000000\n");
    if (!keeper.kept.empty()) o.replay = keeper.kept[0];
    return o;
}

// Runs the program on a script with a replay file named on its command line.
std::vector<Entered> Watch(const std::string& script, const std::string& replay, GameRun* seen) {
    std::string home = TestTempDir();
    TestWriteFile(home + "/game.pvr", replay);
    std::vector<Entered> entered;
    GameRun run;
    run.frameLimit = 1000000;
    uint16_t level = 0;
    run.onFrame = [&](GameRun&, int32_t state) {
        if ((state || g_game.level != level) && AppWatching())
            entered.push_back({state, FrameHash()});
        level = g_game.level;
    };
    EXPECT_EQ(TestRunGame(run, home, script, {home + "/game.pvr"}), 0);
    *seen = run;
    return entered;
}

TEST(WatchTest, TheReplayShowsTheFramesTheGameShowed) {
    const Original& o = PlayedGame();
    ASSERT_FALSE(o.replay.bytes.empty());
    ASSERT_GE(o.entered.size(), 6u);
    EXPECT_EQ(o.entered.front().state, APP_STATE_PLAYING);
    EXPECT_EQ(o.entered.back().state, APP_STATE_GAME_OVER);
    int resumed = 0;
    for (const Entered& e : o.entered)
        resumed += e.state == APP_STATE_PLAYING;
    EXPECT_EQ(resumed, 2) << "the start, and the resume after the window came back";
    GameRun run;
    // At eight times the speed, played to its end.
    std::vector<Entered> watched =
        Watch(std::string("wait 1000\n") + kSpeed8 + "wait 200000\n" + kLeave + "wait 500\nquit\n",
              o.replay.bytes, &run);
    EXPECT_EQ(watched, o.entered) << "a state entered in a frame unlike the game's";
}

TEST(WatchTest, TheStripPausesSpeedsUpRestartsAndLeaves) {
    const Original& o = PlayedGame();
    ASSERT_FALSE(o.replay.bytes.empty());
    struct Seen {
        uint32_t frames = 0; // replayed frames
        int starts = 0;      // the game's start entered
        bool left = false;   // back on the program's own screens after the watch
    };
    auto run = [&](const std::string& script) {
        Seen s;
        std::string home = TestTempDir();
        TestWriteFile(home + "/game.pvr", o.replay.bytes);
        GameRun r;
        r.frameLimit = 1000000;
        bool watched = false;
        r.onFrame = [&](GameRun&, int32_t state) {
            if (AppWatching()) {
                watched = true;
                s.frames++;
                if (state == APP_STATE_PLAYING && g_game.level == 1 && g_appPlayer.frames < 5)
                    s.starts++;
            } else if (watched) {
                s.left = true;
            }
        };
        EXPECT_EQ(TestRunGame(r, home, script, {home + "/game.pvr"}), 0);
        return s;
    };
    // Ten seconds at 1x, then ten paused: no frame of the replay while paused.
    // The watch begins at the program's first frame.
    Seen normal = run("wait 1000\nwait 10000\nquit\n");
    Seen paused = run(std::string("wait 1000\n") + kPlay + "wait 10000\nquit\n");
    EXPECT_GT(normal.frames, 100u);
    // The keys do what the buttons do: P pauses, 8 goes eight times as fast.
    Seen keyPaused = run("wait 1000\nkey p\nwait 10000\nquit\n");
    EXPECT_LT(keyPaused.frames, normal.frames / 5);
    Seen fast = run(std::string("wait 1000\n") + kSpeed8 + "wait 10000\nquit\n");
    Seen keyFast = run("wait 1000\nkey 8\nwait 10000\nquit\n");
    EXPECT_LT(paused.frames, normal.frames / 5);
    EXPECT_GT(fast.frames, normal.frames * 4);
    EXPECT_GT(keyFast.frames, normal.frames * 4);
    // The arrows go from button to button (1x, the speed it plays at, is passed over) and
    // Enter presses one: a gamepad's d-pad and A.
    Seen arrows = run("wait 1000\nkey right\nkey right\nkey enter\nwait 10000\nquit\n");
    EXPECT_GT(arrows.frames, normal.frames * 3) << "4x";
    EXPECT_LT(arrows.frames, fast.frames);
    // Restart goes back to the game's start; Leave, and Escape, end the watch.
    Seen again = run(std::string("wait 5000\n") + kRestart + "wait 2000\nquit\n");
    EXPECT_EQ(again.starts, 2);
    Seen left = run(std::string("wait 2000\n") + kLeave + "wait 2000\nquit\n");
    EXPECT_TRUE(left.left);
    Seen escaped = run("wait 2000\nkey escape\nwait 2000\nquit\n");
    EXPECT_TRUE(escaped.left);
}

TEST(WatchTest, AGameInProgressIsPausedKeptAndGivenBack) {
    const Original& o = PlayedGame();
    ASSERT_FALSE(o.replay.bytes.empty());
    std::string home = TestTempDir();
    std::string replay = home + "/other.pvr";
    TestWriteFile(replay, o.replay.bytes);
    TestReplayKeeper keeper;
    keeper.home = home;
    GameRun run;
    run.frameLimit = 1000000;
    enum { PLAYING, WATCHING, BACK } step = PLAYING;
    static Game before;
    uint32_t score = 0;
    int frames = 0;
    bool quitting = false;
    run.onFrame = [&](GameRun& r, int32_t) {
        keeper.OnFrame();
        frames++;
        if (step == PLAYING && g_game.score > 0 && QVGetCurrentState() == APP_STATE_PLAYING &&
            frames > 2000) {
            // A second copy of the program asks this one to show a replay.
            ASSERT_TRUE(PlatHostAskOtherCopyToOpen(PlatConfigFolder(), replay.c_str()));
            step = WATCHING;
            return;
        }
        if (step == WATCHING && AppWatching() && g_appPlayer.frames == 1) {
            EXPECT_EQ(g_appWatch.currentState, APP_STATE_PAUSED) << "the game was paused first";
            std::memcpy(&before, g_appWatch.kept, sizeof before); // the game record comes first
            TestGive(r, "wait 3000\nkey escape\nwait 1000\n");
        }
        if (step == WATCHING && !AppWatching() && g_appPlayer.frames == 0 &&
            QVGetCurrentState() == APP_STATE_PAUSED && HeadlessNow() > r.scriptTime) {
            step = BACK;
            score = g_game.score;
            EXPECT_EQ(std::memcmp(&g_game, &before, sizeof before), 0) << "given back as it was";
            // Resumed from the pause screen and played to the end.
            TestGive(r, "tap 95 124\nwait 500\nautoplay 100000000\n");
        }
        if (!quitting && !keeper.kept.empty()) {
            quitting = true;
            TestGive(r, "quit\n");
        }
    };
    ASSERT_EQ(TestRunGame(run, home, TestScriptAfterTutorial() + "autoplay 100000000\n"), 0);
    ASSERT_EQ(step, BACK);
    EXPECT_GT(score, 0u);
    ASSERT_EQ(keeper.kept.size(), 1u);
    EXPECT_GE(keeper.kept[0].header.score, score) << "the same game went on";
    EXPECT_EQ(TestVerify(keeper.kept[0].bytes, home), 0)
        << "its replay still comes to what it records";
}

TEST(WatchTest, AHighScoreEntryWithAReplayIsWatchedFromItsTable) {
    // The game made the Easy table's best entry; the next start shows the table after the
    // title, where a tap on that entry watches its replay.
    const Original& o = PlayedGame();
    ASSERT_FALSE(o.replay.bytes.empty());
    bool watched = false;
    int32_t after = 0;
    GameRun run;
    run.onFrame = [&](GameRun&, int32_t) {
        if (watched && !AppWatching() && !after) after = QVGetCurrentState();
        watched = watched || AppWatching();
    };
    // The title gives way to the high scores after ten seconds.
    TestRunGame(run, o.home, "wait 11500\ntap 100 100\nwait 3000\nkey escape\nwait 1000\nquit\n");
    EXPECT_TRUE(watched);
    EXPECT_EQ(after, APP_STATE_HIGHSCORES) << "leaving returns to the table";
    // From the keyboard: the arrows choose the entry, Enter watches it.
    watched = false;
    TestRunGame(run, o.home, "wait 11500\nkey down\nwait 300\nkey enter\nwait 3000\nquit\n");
    EXPECT_TRUE(watched);
}

// Export: the replay's file in the pictures folder, named after its game; a second export
// beside the first.
TEST(WatchTest, ExportPutsTheReplayInThePicturesFolder) {
    const Original& o = PlayedGame();
    ASSERT_FALSE(o.replay.bytes.empty());
    std::string pictures = TestTempDir();
    setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    GameRun run;
    const char kExport[] = "tap 20 136\nwait 500\nkey enter\nwait 500\n";
    Watch(std::string("wait 1000\n") + kExport + kExport + "quit\n", o.replay.bytes, &run);
    unsetenv("XDG_PICTURES_DIR");
    std::string name = "pavonix-easy-stage-" + std::to_string(o.replay.header.level) + "-" +
                       std::to_string(o.replay.header.score);
    EXPECT_EQ(TestReadFile(pictures + "/Pavonix/" + name + ".pvr"), o.replay.bytes);
    EXPECT_EQ(TestReadFile(pictures + "/Pavonix/" + name + "-2.pvr"), o.replay.bytes);
    bool told = false;
    for (int i = 0; i < PlatMessageBoxCount(); i++) {
        char text[600];
        PlatUtf16To8(text, sizeof text, PlatMessageBoxAt(i)->text);
        told = told ||
               std::string(text).find(pictures + "/Pavonix/" + name + ".pvr") != std::string::npos;
    }
    EXPECT_TRUE(told) << "the box says where it went";
}

// A file that is no replay this program can show is refused in a box that says why; another
// version's names both versions.
TEST(WatchTest, AFileThatCannotBeShownIsSaidInABox) {
    const Original& o = PlayedGame();
    ASSERT_FALSE(o.replay.bytes.empty());
    AppReplayHeader header;
    std::vector<AppReplayEvent> events = TestReplayEvents(o.replay.bytes, &header);
    AppReplaySetVersion(&header, "0.9.1");
    struct Case {
        std::string bytes;
        const char* says;
    } cases[] = {
        {"seed 5\nwait 100\n", "is not a Pavonix replay"},
        {o.replay.bytes.substr(0, 300), "is a damaged replay"},
        {TestWriteReplay(header, events), "recorded by Pavonix 0.9.1"},
    };
    for (const Case& c : cases) {
        GameRun run;
        bool watched = false;
        std::string home = TestTempDir();
        TestWriteFile(home + "/game.pvr", c.bytes);
        run.onFrame = [&](GameRun&, int32_t) { watched = watched || AppWatching(); };
        TestRunGame(run, home, "wait 1000\nkey enter\nwait 500\nquit\n", {home + "/game.pvr"});
        EXPECT_FALSE(watched) << c.says;
        std::string shown;
        for (int i = 0; i < PlatMessageBoxCount(); i++) {
            char text[600];
            PlatUtf16To8(text, sizeof text, PlatMessageBoxAt(i)->text);
            shown += text;
        }
        EXPECT_NE(shown.find(c.says), std::string::npos) << shown;
        if (std::string(c.says).find("0.9.1") != std::string::npos) {
            EXPECT_NE(shown.find(std::string("this is Pavonix ") + PAVONIX_VERSION),
                      std::string::npos)
                << shown;
        }
    }
}

} // namespace
