// Replays recorded as the games are played, then verified from their files with
// --verify-replay: autoplayed games at every difficulty in both stylus modes come to what
// their replays record, and a replay changed in any way is never taken for a true one.
#include "app/verify.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/replay_player.h"
#include "tests/app/replay_fixture.h"

namespace {

// Indexed by difficulty, 0 to 2. Entry 0 is the very tap PlayGames looks for in the script, so at
// difficulty 0 the replacement leaves the script as it was.
const char* const kDifficultyTaps[] = {"tap 30 215\n", "tap 88 215\n", "tap 148 215\n"};

// Autoplayed games at a difficulty and stylus mode, one after another, until `games` ended.
std::vector<TestReplay> PlayGames(int difficulty, uint32_t stylusMode, size_t games,
                                  std::string* home) {
    *home = TestTempDir();
    AppPrefs prefs{};
    prefs.gameOverPace = 1;
    prefs.stylusMode = stylusMode;
    TestStorePrefs(*home, prefs);
    std::string script = TestScriptAfterTutorial();
    // Only the last such tap is swapped, since the same text may stand earlier in the script. The
    // 11 is the length of "tap 30 215\n" with its newline, and replace throws if the script holds
    // no such tap.
    script.replace(script.rfind("tap 30 215\n"), 11, kDifficultyTaps[difficulty]);
    script += "autoplay 100000000\n";
    TestReplayKeeper keeper;
    keeper.home = *home;
    GameRun run;
    run.frameLimit = 2000000;
    bool quitting = false;
    // The keeper looks first, so a game kept on this frame counts at once. The quitting flag gives
    // "quit" a single time, even if more frames run before the game closes.
    run.onFrame = [&](GameRun& r, int32_t) {
        keeper.OnFrame();
        if (!quitting && keeper.kept.size() >= games) {
            quitting = true;
            TestGive(r, "quit\n");
        }
    };
    EXPECT_EQ(TestRunGame(run, *home, script), 0);
    // May hold fewer games than asked for if the run ended early, so callers check what they got.
    return keeper.kept;
}

TEST(VerifyTest, AutoplayedGamesOfEveryDifficultyAndModeMatchTheirReplays) {
    int verified = 0;
    for (int difficulty = 0; difficulty < 3; difficulty++)
        for (uint32_t mode : {0u, 1u}) {
            SCOPED_TRACE("difficulty " + std::to_string(difficulty) + ", stylus mode " +
                         std::to_string(mode));
            std::string home;
            std::vector<TestReplay> games = PlayGames(difficulty, mode, 9, &home);
            ASSERT_EQ(games.size(), 9u);
            for (const TestReplay& g : games) {
                EXPECT_EQ(g.header.difficulty, difficulty);
                EXPECT_EQ(g.header.stylusMode, mode);
                EXPECT_EQ(g.header.ending, APP_REPLAY_GAME_OVER);
                EXPECT_GT(g.header.frames, 100u);
                // A few kilobytes a game.
                EXPECT_LT(g.bytes.size(), g.header.frames / 2 + 4096);
                EXPECT_EQ(TestVerify(g.bytes, home), 0) << "score " << g.header.score;
                verified++;
            }
        }
    // Three difficulties, two modes and nine games each make 54.
    EXPECT_GE(verified, 50);
}

// A replay recorded once, for the tests that change it.
const TestReplay& OneGame(std::string* home) {
    // Kept for the whole process along with its home, so later callers get the same game without
    // playing again. If no game was kept, the bytes stay empty, the next call tries again, and
    // callers must check for that.
    static TestReplay game;
    static std::string where;
    if (game.bytes.empty()) {
        std::vector<TestReplay> games = PlayGames(1, 0, 1, &where);
        if (!games.empty()) game = games[0];
    }
    *home = where;
    return game;
}

TEST(VerifyTest, AReplayChangedAnywhereIsNeverTakenForTrue) {
    std::string home;
    const TestReplay& game = OneGame(&home);
    ASSERT_FALSE(game.bytes.empty());
    ASSERT_EQ(TestVerify(game.bytes, home), 0);
    AppReplayHeader header;
    std::vector<AppReplayEvent> events = TestReplayEvents(game.bytes, &header);
    ASSERT_GT(events.size(), 100u);
    // Without this, a failure further down could come from the rewriting and not from the edit
    // under test.
    ASSERT_EQ(TestWriteReplay(header, events), game.bytes) << "written again byte for byte";

    // Any byte flipped: the checksum refuses the file.
    for (size_t at : {size_t(0), size_t(20), size_t(61), size_t(200), game.bytes.size() / 2,
                      game.bytes.size() - 1}) {
        // A fresh copy each time, so exactly one bit differs from the true file.
        std::string flipped = game.bytes;
        flipped[at] = char(flipped[at] ^ 0x10);
        EXPECT_EQ(TestVerify(flipped, home), 2) << "byte " << at;
    }

    // The score edited and the file sealed again: the game does not come to it.
    AppReplayHeader edited = header;
    // Sealing again gets the file past the checksum, so the result is 1, for a game that comes out
    // otherwise, and not 2, for a file refused.
    edited.score += 10;
    EXPECT_EQ(TestVerify(TestWriteReplay(edited, events), home), 1);
    edited = header;
    edited.level += 1;
    EXPECT_EQ(TestVerify(TestWriteReplay(edited, events), home), 1);

    // One input moved later, sealed again: what follows it goes otherwise.
    std::vector<AppReplayEvent> moved = events;
    auto down = std::find_if(moved.begin() + moved.size() / 3, moved.end(),
                             [](const AppReplayEvent& e) { return e.kind == APP_EV_DOWN; });
    ASSERT_NE(down, moved.end());
    size_t from = size_t(down - moved.begin()), to = from;
    int framesPassed = 0;
    // Ends on the thirtieth frame event after the input, or on the last event if there are fewer.
    while (to + 1 < moved.size() && framesPassed < 30)
        framesPassed += moved[++to].kind == APP_EV_FRAME;
    AppReplayEvent e = moved[from];
    e.time = moved[to].time;
    // Erasing shifts later events down by one, so inserting at the old index lands just after the
    // target. With from 40 and to 75, the frame from 75 now sits at 74 and the input goes in at
    // 75.
    moved.erase(moved.begin() + long(from));
    moved.insert(moved.begin() + long(to), e);
    EXPECT_EQ(TestVerify(TestWriteReplay(header, moved), home), 1);

    // A frame left out.
    std::vector<AppReplayEvent> fewer = events;
    fewer.erase(std::find_if(fewer.begin() + fewer.size() / 2, fewer.end(),
                             [](const AppReplayEvent& e) { return e.kind == APP_EV_FRAME; }));
    EXPECT_EQ(TestVerify(TestWriteReplay(header, fewer), home), 1);
}

TEST(VerifyTest, SaysWhatItFoundInOneLineWithTheExitCode) {
    std::string home;
    const TestReplay& game = OneGame(&home);
    ASSERT_FALSE(game.bytes.empty());
    std::string dir = TestTempDir();
    auto run = [&](const std::string& name, const std::string& bytes) {
        TestWriteFile(dir + "/" + name, bytes);
        return TestRunPavonix({"--verify-replay", dir + "/" + name});
    };
    TestRunResult r = run("good.pvr", game.bytes);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, dir + "/good.pvr: score " + std::to_string(game.header.score) + ", stage " +
                            std::to_string(game.header.level) + ", " +
                            std::to_string(game.header.frames) +
                            " frames, as the replay records\n");

    AppReplayHeader header;
    std::vector<AppReplayEvent> events = TestReplayEvents(game.bytes, &header);
    AppReplayHeader other = header;
    // The events are untouched, so the version alone must bring the refusal, and the message has
    // to name both versions.
    AppReplaySetVersion(&other, "0.9.1");
    r = run("old.pvr", TestWriteReplay(other, events));
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("Pavonix 0.9.1"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(std::string("this is Pavonix ") + PAVONIX_VERSION), std::string::npos)
        << r.output;
    other = header;
    // Flipping a bit differs from the true value whatever that is. Starting again from the header
    // puts the right version back, so only the resources are off.
    other.resources ^= 1;
    r = run("art.pvr", TestWriteReplay(other, events));
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("resources"), std::string::npos) << r.output;

    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"notes.txt", "seed 5\nwait 100\n", "not a Pavonix replay"},
        {"empty.pvr", "", "not a Pavonix replay"},
        {"short.pvr", game.bytes.substr(0, 100), "damaged"},
        {"cut.pvr", game.bytes.substr(0, game.bytes.size() - 3), "damaged"},
    };
    for (const Case& c : cases) {
        r = run(c.name, c.bytes);
        EXPECT_EQ(r.exitCode, 2) << c.name;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
    // Called directly because the run helper would create the file first.
    r = TestRunPavonix({"--verify-replay", dir + "/none.pvr"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("cannot be read"), std::string::npos) << r.output;
    r = TestRunPavonix({"--verify-replay", dir});
    EXPECT_EQ(r.exitCode, 2) << "a folder";
}

} // namespace
