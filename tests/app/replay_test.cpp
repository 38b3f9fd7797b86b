// The recorder: every game played is recorded with every kind of input a player gives it, the
// recording goes on in the same file when the program resumes the game after a restart, and
// the replays kept are the last games' and the high scores' ones.
#include "app/replay.h"

#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <set>
#include <sstream>
#include <sys/wait.h>

#include "app/player_record.h"
#include "app/replay_store.h"
#include "platform/plat_msgbox.h"
#include "platform/plat_test.h"
#include "platform/plat_window.h"
#include "tests/app/replay_fixture.h"
#include "zel/core/qv_app.h"
#include "zel/store/kgl_highscore.h"
#include "zel/store/save_report.h"

namespace {

const std::string kReplayDir = std::string(PAVONIX_SOURCE_DIR) + "/tests/replay/";

// Preferences a script asks for in "# prefs NAME VALUE" lines, as the replays' test stores them.
void StorePrefs(const std::string& home, const std::string& script) {
    AppPrefs prefs{};
    prefs.gameOverPace = 1;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        int value;
        if (std::sscanf(line.c_str(), "# prefs stylusMode %d", &value) == 1)
            prefs.stylusMode = uint32_t(value);
    }
    TestStorePrefs(home, prefs);
}

// Runs a script; with `games`, until that many games have ended.
std::vector<TestReplay> Play(const std::string& home, const std::string& script, size_t games = 0) {
    TestReplayKeeper keeper;
    keeper.home = home;
    GameRun run;
    run.frameLimit = 1000000;
    bool quitting = false;
    run.onFrame = [&](GameRun& r, int32_t) {
        keeper.OnFrame();
        if (games && !quitting && keeper.kept.size() >= games) {
            quitting = true;
            TestGive(r, "quit\n");
        }
    };
    EXPECT_EQ(TestRunGame(run, home, script), 0);
    return keeper.kept;
}

std::set<std::string> ReplayFiles(const std::string& home) {
    std::set<std::string> names;
    if (DIR* d = opendir((home + "/replays").c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name).size() > 4) names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

int Count(const std::vector<AppReplayEvent>& events, uint8_t kind, int mark = -1) {
    int n = 0;
    for (const AppReplayEvent& e : events)
        n += e.kind == kind && (mark < 0 || e.c == mark);
    return n;
}

TEST(ReplayTest, TheReplayFoldersScriptedGamesComeToTheirOwnResults) {
    for (const char* name : {"easy-drag", "hard-drop", "medium-pause", "tutorial"}) {
        SCOPED_TRACE(name);
        std::string script = TestReadFile(kReplayDir + name + ".txt");
        std::string home = TestTempDir();
        StorePrefs(home, script);
        std::vector<TestReplay> games = Play(home, script);
        // The tutorial is a lesson: only the games after it are recorded.
        ASSERT_EQ(games.size(), 1u);
        for (const TestReplay& g : games)
            EXPECT_EQ(TestVerify(g.bytes, home), 0);
    }
}

// Keys and the keyboard's cursor, the Options dialog changing the stylus mode, boxes answered
// no, a menu opened over the game, the pause key, the window left and come back to, and at
// the end the game given up with 'a': every input the game took comes back in its replay.
TEST(ReplayTest, EveryKindOfInputIsRecordedAndPlaysAgain) {
    std::string home = TestTempDir();
    std::string script = TestScriptAfterTutorial() +
                         "wait 3000\nkey down\nkey down\nkey right\nwait 200\nkey enter\nwait 100\n"
                         "key down\nkey down\nwait 100\nkey enter\nwait 500\n"
                         "menu Tools \"Options...\"\nwait 200\nkey tab\nkey down\ntap 225 -13\n"
                         "wait 1000\ntap 70 60\nwait 300\ntap 160 200\nwait 500\n"
                         "key a\nwait 300\nkey escape\nwait 300\n"
                         "menu Game \"New Game\"\nwait 300\nkey escape\nwait 300\n"
                         "key p\nwait 1500\nkey p\nwait 500\n"
                         "focus out\nwait 2000\nfocus in\nwait 500\ntap 95 124\nwait 1000\n"
                         "move 100 100\nmove 110 120\nwait 200\n"
                         "key e\nwait 300\nkey escape\nwait 300\n"
                         "autoplay 20000\nwait 500\nkey a\nwait 300\nkey enter\nwait 5000\nquit\n";
    std::vector<TestReplay> games = Play(home, script);
    ASSERT_EQ(games.size(), 1u);
    const TestReplay& g = games.back();
    EXPECT_EQ(g.header.ending, APP_REPLAY_ABANDONED);
    AppReplayHeader header;
    std::vector<AppReplayEvent> events = TestReplayEvents(g.bytes, &header);
    for (uint8_t kind : {APP_EV_FRAME, APP_EV_DOWN, APP_EV_UP, APP_EV_KEY_STYLUS, APP_EV_KEY,
                         APP_EV_CHAR, APP_EV_COMMAND, APP_EV_ACTIVATE, APP_EV_MENU, APP_EV_ANSWER,
                         APP_EV_RELEASE, APP_EV_PREFS, APP_EV_HOVER})
        EXPECT_GT(Count(events, kind), 0) << "kind " << int(kind);
    EXPECT_GT(Count(events, APP_EV_MARK, APP_MARK_SAVED), 2);
    EXPECT_GT(Count(events, APP_EV_MARK, APP_MARK_LEVEL), 0);
    EXPECT_EQ(Count(events, APP_EV_MARK, APP_MARK_END), 1);
    EXPECT_EQ(TestVerify(g.bytes, home), 0);
}

TEST(ReplayTest, AGameResumedAfterARestartGoesOnInTheSameFile) {
    std::string home = TestTempDir();
    // Played a while, then the program ends in order in the middle of the game.
    std::vector<TestReplay> first =
        Play(home, TestScriptAfterTutorial() + "wait 2000\nautoplay 15000\nwait 300\nquit\n");
    ASSERT_TRUE(first.empty()) << "the game is still being played";
    uint32_t number = g_appPlayerRecord.currentReplay;
    ASSERT_NE(number, 0u);
    std::string stored = TestReadFile(TestReplayPath(home, number));
    AppReplayHeader before;
    std::vector<AppReplayEvent> storedEvents = TestReplayEvents(stored, &before);
    EXPECT_EQ(before.ending, APP_REPLAY_IN_PROGRESS);
    // Started again: the game comes back paused, goes on from the pause screen, is played to
    // its end.
    std::vector<TestReplay> second =
        Play(home, "wait 1000\ntap 95 124\nwait 500\nautoplay 100000000\n", 1);
    ASSERT_GE(second.size(), 1u);
    const TestReplay& g = second[0];
    EXPECT_EQ(g_appPlayerRecord.recent[0], number) << "its file is the same one";
    AppReplayHeader header;
    std::vector<AppReplayEvent> events = TestReplayEvents(g.bytes, &header);
    EXPECT_EQ(header.startTime, before.startTime) << "the same game's replay";
    EXPECT_EQ(header.seed, before.seed);
    EXPECT_EQ(Count(events, APP_EV_MARK, APP_MARK_RESUME), 1);
    EXPECT_EQ(header.ending, APP_REPLAY_GAME_OVER);
    EXPECT_GT(header.frames, before.frames);
    ASSERT_GE(events.size(), storedEvents.size());
    for (size_t i = 0; i < storedEvents.size(); i++)
        EXPECT_EQ(events[i].time, storedEvents[i].time) << "event " << i << " as it was stored";
    EXPECT_EQ(TestVerify(g.bytes, home), 0);
}

// Killed in the middle of a game: the next start resumes the game as it was last stored, and
// its replay goes on in the same file from that store; what was played after it, lost with the
// program, is left out.
TEST(ReplayTest, AGameResumedAfterAKillGoesOnInTheSameFile) {
    std::string home = TestTempDir();
    // Past the first run's tutorial; each run a program of its own, as the lock of the home
    // is this process's once it has run one in itself.
    TestWriteFile(home + "/first.txt", "wait 300\nquit\n");
    ASSERT_EQ(
        TestRunPavonix({"--headless", "--home", home, "--script", home + "/first.txt"}).exitCode,
        0);
    TestChild child = TestStartPavonix({"--headless", "--home", home, "--script", "-"});
    std::string marker = TestTempDir() + "/played.png";
    TestSay(&child, "wait 1000\ntap 30 215\nwait 800\nautoplay 27000\nshot " + marker + "\n");
    ASSERT_TRUE(TestWaitForFile(marker)) << TestChildOutput(child);
    ASSERT_TRUE(WIFSIGNALED(TestEndChild(&child, SIGKILL)));
    static Game game;
    std::string gameBytes = TestReadFile(home + "/ga-DATA.ADF");
    ASSERT_EQ(gameBytes.size(), sizeof game);
    std::memcpy(&game, gameBytes.data(), sizeof game);
    uint32_t killedGame = AppReplayGameHashOf(&game);
    ASSERT_EQ(ReplayFiles(home).size(), 1u);
    std::string file = home + "/replays/" + *ReplayFiles(home).begin();
    std::string stored = TestReadFile(file);
    AppReplayHeader before;
    std::vector<AppReplayEvent> storedEvents = TestReplayEvents(stored, &before);
    ASSERT_FALSE(storedEvents.empty());
    EXPECT_EQ(before.ending, APP_REPLAY_IN_PROGRESS);
    // As if the kill had come between the replay's store and the game's: the replay holds a
    // store, and frames before it, that the saved game never got.
    std::vector<AppReplayEvent> lostToo = storedEvents;
    uint32_t t = lostToo.back().time;
    for (int i = 1; i <= 3; i++) {
        AppReplayEvent frame{};
        frame.kind = APP_EV_FRAME;
        frame.time = t + uint32_t(i) * 2;
        lostToo.push_back(frame);
    }
    AppReplayEvent store = lostToo.back();
    store.kind = APP_EV_MARK;
    store.c = APP_MARK_SAVED;
    store.hash = killedGame ^ 1;
    store.a = int32_t(before.frames + 3);
    lostToo.push_back(store);
    AppReplayHeader later = before;
    later.frames += 3;
    TestWriteFile(file, TestWriteReplay(later, lostToo));

    // The box saying the game was resumed is answered; the game goes on from its pause screen.
    std::vector<TestReplay> games =
        Play(home, "wait 500\nkey enter\nwait 1000\ntap 95 124\nwait 500\nautoplay 100000000\n", 1);
    ASSERT_EQ(games.size(), 1u);
    const TestReplay& g = games[0];
    AppReplayHeader header;
    std::vector<AppReplayEvent> events = TestReplayEvents(g.bytes, &header);
    EXPECT_EQ(header.startTime, before.startTime) << "the same game's replay";
    EXPECT_EQ(header.ending, APP_REPLAY_GAME_OVER);
    size_t resume = 0;
    while (resume < events.size() &&
           !(events[resume].kind == APP_EV_MARK && events[resume].c == APP_MARK_RESUME))
        resume++;
    ASSERT_LT(resume, events.size());
    ASSERT_LE(resume, storedEvents.size());
    // The recording before the resume is the stored one up to a store: the last one, which the
    // saved game holds.
    const AppReplayEvent& cut = events[resume - 1];
    EXPECT_EQ(cut.kind, APP_EV_MARK);
    EXPECT_EQ(cut.c, APP_MARK_SAVED);
    EXPECT_EQ(cut.hash, killedGame);
    for (size_t i = 0; i < resume; i++)
        EXPECT_EQ(events[i].time, storedEvents[i].time) << "event " << i << " as it was stored";
    EXPECT_EQ(TestVerify(g.bytes, home), 0);
}

TEST(ReplayTest, AGameThatDoesNotComeBackEndsItsReplayAsLost) {
    std::string home = TestTempDir();
    Play(home, TestScriptAfterTutorial() + "wait 2000\nautoplay 8000\nwait 300\nquit\n");
    uint32_t number = g_appPlayerRecord.currentReplay;
    ASSERT_NE(number, 0u);
    // The saved game is gone: the next start is at the title, the replay kept as it went.
    std::remove((home + "/ga-DATA.ADF").c_str());
    std::remove((home + "/ga-DATA.ADF.bak").c_str());
    Play(home, "wait 1000\nquit\n");
    EXPECT_EQ(g_appPlayerRecord.currentReplay, 0u);
    EXPECT_EQ(g_appPlayerRecord.recent[0], number);
    AppReplayHeader header;
    TestReplayEvents(TestReadFile(TestReplayPath(home, number)), &header);
    EXPECT_EQ(header.ending, APP_REPLAY_LOST);
    EXPECT_EQ(TestVerify(TestReadFile(TestReplayPath(home, number)), home), 0);
}

// The disk full for a while in the middle of a game, met by the store of a pause and by one
// in play (whose box holds the game still): the player is told once, the game goes on after
// the box, and the replay written when there is room again plays to the game's own end, the
// hold where it was.
TEST(ReplayTest, AReplayThatCouldNotBeWrittenForAWhileStillPlays) {
    const struct {
        const char* name;
        const char* steps; // given as the failures begin
    } cases[] = {
        {"paused", "key p\nwait 500\nkey enter\nwait 500\nkey p\nwait 200\nautoplay 100000000\n"},
        // Within ten seconds of play a store fails; its box is answered a while later.
        {"in play", "wait 15000\nkey enter\nwait 200\nautoplay 100000000\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QVResetSaveReports();
        std::string home = TestTempDir();
        TestReplayKeeper keeper;
        keeper.home = home;
        GameRun run;
        run.frameLimit = 1000000;
        int frames = 0;
        bool quitting = false;
        run.onFrame = [&](GameRun& r, int32_t) {
            keeper.OnFrame();
            ++frames;
            if (frames == 1500) {
                PlatTestSetFailures(PLAT_FAIL_FILE_WRITE);
                TestGive(r, c.steps);
            }
            if (frames == 2500) PlatTestSetFailures(0);
            if (!quitting && !keeper.kept.empty()) {
                quitting = true;
                TestGive(r, "quit\n");
            }
        };
        ASSERT_EQ(
            TestRunGame(run, home, TestScriptAfterTutorial() + "wait 1000\nautoplay 100000000\n"),
            0);
        PlatTestSetFailures(0);
        // One box, the saved game's: the replay's failure only goes to the log beside it.
        int told = 0;
        for (int i = 0; i < PlatMessageBoxCount(); i++)
            told += std::u16string(PlatMessageBoxAt(i)->text).find(u"could not save") !=
                    std::u16string::npos;
        EXPECT_EQ(told, 1);
        ASSERT_EQ(keeper.kept.size(), 1u);
        const TestReplay& g = keeper.kept[0];
        EXPECT_EQ(g.header.ending, APP_REPLAY_GAME_OVER);
        AppReplayHeader header;
        std::vector<AppReplayEvent> events = TestReplayEvents(g.bytes, &header);
        EXPECT_GT(Count(events, APP_EV_MARK, APP_MARK_HELD), 0);
        EXPECT_EQ(TestVerify(g.bytes, home), 0);
    }
}

TEST(ReplayTest, TheDemoRecordsNothing) {
    std::string home = TestTempDir();
    std::string script = TestScriptAfterTutorial() + "wait 60000\nquit\n";
    TestWriteFile(home + "/script.txt", script);
    EXPECT_EQ(TestRunProgram(g_appHooks, {"--headless", "--autoplay", "--home", home, "--script",
                                          home + "/script.txt"}),
              0);
    EXPECT_TRUE(ReplayFiles(home).empty());
}

TEST(ReplayTest, TheLastTwentyGamesAndTheHighScoresKeepTheirReplays) {
    std::string home = TestTempDir();
    TestReplayKeeper keeper;
    keeper.home = home;
    GameRun run;
    run.frameLimit = 2000000;
    bool quitting = false;
    run.onFrame = [&](GameRun& r, int32_t) {
        keeper.OnFrame();
        if (!quitting && keeper.kept.size() >= 26) {
            quitting = true;
            TestGive(r, "quit\n");
        }
    };
    ASSERT_EQ(TestRunGame(run, home, TestScriptAfterTutorial() + "autoplay 100000000\n"), 0);
    const AppPlayerRecord& p = g_appPlayerRecord;
    std::set<std::string> expected;
    for (uint32_t n : p.recent)
        if (n) expected.insert(std::to_string(n) + ".pvr");
    EXPECT_EQ(expected.size(), size_t(APP_RECENT_REPLAYS));
    int linked = 0;
    for (int i = 0; i < APP_TABLE_ENTRIES; i++) {
        uint32_t n = p.tables[0][i].replay;
        if (!n) continue;
        linked++;
        expected.insert(std::to_string(n) + ".pvr");
        AppReplayHeader h;
        TestReplayEvents(TestReadFile(TestReplayPath(home, n)), &h);
        EXPECT_EQ(h.score, p.tables[0][i].score);
    }
    EXPECT_GT(linked, 0) << "the autoplayer beats the default Easy table";
    EXPECT_EQ(ReplayFiles(home), expected) << "nothing else is kept";
}

} // namespace
