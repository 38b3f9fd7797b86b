// pavonix-test: threads
// Whole games replayed from their headless scripts, each compared with the summary kept beside
// it: the states passed, the levels and phases, the final game record, hashes of the frames
// in which a state was entered, and of the sound played.
//
//   make update-replays                  writes the summaries anew (review the diff)
//   PAVONIX_RECORD_REPLAYS=1 <this test> plays the games again with the test player and
//                                        writes their scripts too
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <sstream>

#include "app/game_record.h"
#include "app/level.h"
#include "tests/app/game_runner.h"
#include "zel/graphics/graphics.h"

namespace {

const std::string kReplayDir = std::string(PAVONIX_SOURCE_DIR) + "/tests/replay/";

uint64_t Fnv(const void* data, size_t size, uint64_t h = 1469598103934665603ull) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; i++)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

std::string Hex(uint64_t h) {
    char s[20];
    std::snprintf(s, sizeof s, "%016llx", static_cast<unsigned long long>(h));
    return s;
}

std::string Seconds(uint32_t cs) {
    char s[20];
    std::snprintf(s, sizeof s, "%u.%02u", cs / 100, cs % 100);
    return s;
}

// The back buffer, as the frame left it.
uint64_t FrameHash(void) {
    const Plane& b = g_qvGraphics.bufferPlane;
    const uint16_t* words = QVPlaneWords(&b, 0);
    if (!words) return 0;
    return Fnv(words, size_t(b.pitch) * size_t(b.height) * 2);
}

// Preferences a script asks for in a "# prefs NAME VALUE" line, stored before it runs.
void StorePrefs(const std::string& home, const std::string& script) {
    AppPrefs prefs{};
    prefs.gameOverPace = 1;
    bool any = false;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        char name[40];
        int value;
        if (std::sscanf(line.c_str(), "# prefs %39s %d", name, &value) != 2) continue;
        std::string n = name;
        if (n == "stylusMode")
            prefs.stylusMode = uint32_t(value);
        else if (n == "shadingOff")
            prefs.shadingOff = uint32_t(value);
        else
            ADD_FAILURE() << "no such preference " << n;
        any = true;
    }
    if (any) TestStorePrefs(home, prefs);
}

struct Replay {
    GameRun run;
    std::vector<std::string> frames; // one line per state entered
};

std::string Summary(const Replay& r, const std::string& wav) {
    const GameRun& run = r.run;
    std::ostringstream s;
    s << "# What the script's game came to. `make update-replays` writes it anew.\n";
    s << "states:";
    for (const GameRun::Entered& e : run.entered)
        s << " " << e.state << "@" << Seconds(e.time - run.startTime);
    s << "\nlevels:";
    for (uint16_t l : run.levels)
        s << " " << l;
    s << "\nphases:";
    for (uint8_t p : run.phases)
        s << " " << int(p);
    s << "\ntutorial steps:";
    for (int32_t t : run.tutorialSteps)
        s << " " << t;
    s << "\nframes: " << run.frames << "\n";
    s << "entered frames:\n";
    for (const std::string& f : r.frames)
        s << "  " << f << "\n";
    const Game& g = g_game;
    s << "game: score " << g.score << ", level " << g.level << ", energy " << g.energy << ", phase "
      << int(g.phase) << ", bar " << g.barY << ", tutorial step " << g.tutorialStep << ", bonus "
      << g.bonusPoints << ", saved " << g.percentSaved << "\n";
    s << "board: " << Hex(Fnv(g.board, sizeof g.board)) << "\n";
    s << "preferences: difficulty " << g_appPrefs.difficulty << ", stylus mode "
      << g_appPrefs.stylusMode << ", shading off " << g_appPrefs.shadingOff << ", music order "
      << g_appPrefs.musicOrder << "\n";
    std::string sound = TestReadFile(wav);
    s << "sound: " << (sound.size() > 44 ? (sound.size() - 44) / 2 : 0) << " samples, "
      << Hex(Fnv(sound.data(), sound.size())) << "\n";
    return s.str();
}

std::string Play(Replay& r, const std::string& script) {
    std::string home = TestTempDir();
    StorePrefs(home, script);
    std::string wav = home + "/sound.wav";
    r.run.startTime = 10000; // the headless clock starts at 100 s
    auto player = r.run.onFrame;
    r.run.onFrame = [&r, player](GameRun& run, int32_t state) {
        if (state)
            r.frames.push_back(std::to_string(state) + "@" + Seconds(QVGetTime() - run.startTime) +
                               " " + Hex(FrameHash()));
        if (player) player(run, state);
    };
    EXPECT_EQ(TestRunGame(r.run, home, script, {"--audio-out", wav}), 0);
    return Summary(r, wav);
}

std::vector<std::string> ReplayNames(void) {
    std::vector<std::string> names;
    if (DIR* d = opendir(kReplayDir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > 4 && n.substr(n.size() - 4) == ".txt")
                names.push_back(n.substr(0, n.size() - 4));
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

class ReplayTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ReplayTest, PlaysAsItsSummarySays) {
    std::string name = GetParam();
    std::string script = TestReadFile(kReplayDir + name + ".txt");
    ASSERT_FALSE(script.empty());
    Replay r;
    std::string summary = Play(r, script);
    if (std::getenv("PAVONIX_UPDATE_REPLAYS")) {
        TestWriteFile(kReplayDir + name + ".summary", summary);
        return;
    }
    EXPECT_EQ(summary, TestReadFile(kReplayDir + name + ".summary"))
        << "the game went otherwise; if that is meant, run make update-replays";
}

INSTANTIATE_TEST_SUITE_P(Replays, ReplayTest, ::testing::ValuesIn(ReplayNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string n = info.param;
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

// --- the player that made the scripts ---------------------------------------------------

const char* kTapScreen = "tap 120 140\n";

struct Player {
    bool tapAndDrop = false;
    uint32_t busyUntil = 0;
    bool ended = false;
    bool realGame = false; // the tutorial is over
    int abandonLevel = 0;  // type 'a' and Yes on this level of the real game (0: never)
    int pauseAtLevel = 0;  // leave the window and use the pause screen on this level

    void Give(GameRun& run, const std::string& steps, uint32_t busyMs) {
        TestGive(run, steps);
        busyUntil = HeadlessNow() + busyMs;
    }
    void OnFrame(GameRun& run, int32_t) {
        // Nothing is given before the steps given last are done.
        if (ended || HeadlessNow() < run.scriptTime) return;
        int32_t state = QVGetCurrentState();
        if (state == APP_STATE_PLAYING && g_game.phase != APP_PHASE_TUTORIAL) realGame = true;
        if (state == APP_STATE_GAME_OVER && realGame) {
            // Tap on to the name entry, answer it, and end at the high score screen.
            Give(run,
                 "wait 1500\n" + std::string(kTapScreen) + "wait 800\nkey enter\nwait 2000\nquit\n",
                 UINT32_MAX);
            ended = true;
            return;
        }
        if (state != APP_STATE_PLAYING || HeadlessNow() < busyUntil || !g_game.inputEnabled) return;
        if (g_game.phase == APP_PHASE_TUTORIAL) {
            PlayTutorialStep(run);
            return;
        }
        if (abandonLevel && g_game.level == abandonLevel && g_game.score > 0 && !pauseAtLevel) {
            Give(run, "key e\nwait 300\nkey escape\nwait 300\nkey a\nwait 300\nkey enter\n", 2000);
            abandonLevel = 0;
            return;
        }
        if (pauseAtLevel && g_game.level == pauseAtLevel && g_game.phase == APP_PHASE_RUNNING) {
            // Away and back; the pause screen's sound off and on, then resume.
            Give(run,
                 "focus out\nwait 3000\nfocus in\nwait 500\ntap 185 124\nwait 500\ntap 185 124\n"
                 "wait 500\ntap 95 124\nwait 500\n",
                 5000);
            pauseAtLevel = 0;
            return;
        }
        TestMove m;
        if (TestFindMove(&m))
            Give(run, TestMoveSteps(m, tapAndDrop), 900);
        else if (g_game.phase == APP_PHASE_FIRST_TAP)
            Give(run, kTapScreen, 900);
    }
    void PlayTutorialStep(GameRun& run) {
        TestMove m;
        switch (g_game.tutorialStep) {
        case 1:
        case 4:
        case 7:
            Give(run, "wait 800\n" + std::string(kTapScreen), 1500);
            break;
        case 3: // a piece from below the gap into it
            if (TestFindFillMove(3, &m))
                Give(run, "wait 800\n" + TestMoveSteps(m, tapAndDrop), 1500);
            break;
        case 6: // one of two or more cells into the blank area left below
            if (TestFindFillMove(0, &m))
                Give(run, "wait 800\n" + TestMoveSteps(m, tapAndDrop), 1500);
            break;
        default:
            break;
        }
    }
};

struct Recording {
    const char* name;
    const char* about;
    uint32_t seed;
    const char* opening; // steps before the player takes over
    const char* prefs;   // a "# prefs" line, or empty
    Player player;
};

// Plays each recording's game with the player and writes its script (and summary).
TEST(ReplayRecording, RecordsTheScripts) {
    if (!std::getenv("PAVONIX_RECORD_REPLAYS")) GTEST_SKIP() << "set PAVONIX_RECORD_REPLAYS=1";
    Player drag, drop, paused;
    drop.tapAndDrop = true;
    paused.pauseAtLevel = 11;
    paused.abandonLevel = 11;
    // The first run of a fresh installation is the tutorial; "a" and Yes leave it.
    const char* leaveTutorial = "wait 1000\ntap 30 215\nwait 800\nkey a\nwait 300\nkey enter\n"
                                "wait 800\ntap 120 140\nwait 800\ntap 120 140\nwait 800\n";
    Recording recordings[] = {
        {"tutorial", "the first run: the tutorial played to its end, then the real game", 21,
         "wait 1500\ntap 200 215\n", "", Player{}},
        {"easy-drag", "an Easy game in tap-and-drag mode until the energy runs out", 5, "", "",
         drag},
        {"hard-drop", "a Hard game in tap-and-drop mode until the energy runs out", 8, "",
         "# prefs stylusMode 1\n", drop},
        {"medium-pause", "a Medium game left and paused, then abandoned", 13, "", "", paused},
    };
    for (Recording& rec : recordings) {
        std::string opening = rec.opening;
        if (opening.empty()) {
            std::string button = std::string(rec.name).rfind("easy", 0) == 0   ? "30 215"
                                 : std::string(rec.name).rfind("hard", 0) == 0 ? "150 215"
                                                                               : "90 215";
            opening = std::string(leaveTutorial) + "tap " + button + "\n";
        }
        std::string head = "# " + std::string(rec.about) + "\n" + rec.prefs + "seed " +
                           std::to_string(rec.seed) + "\n";
        Replay r;
        Player player = rec.player;
        r.run.onFrame = [&player](GameRun& run, int32_t state) {
            if (run.frames > 120000) { // ten minutes of play at most
                TestGive(run, "quit\n");
                player.ended = true;
            }
            player.OnFrame(run, state);
        };
        Play(r, head + opening + "wait 100000000\n");
        // The script as given: the opening's steps and the player's, with the waits between.
        std::string script = r.run.script;
        TestWriteFile(kReplayDir + rec.name + ".txt", script);
        Replay again;
        TestWriteFile(kReplayDir + rec.name + ".summary", Play(again, script));
        EXPECT_EQ(again.run.States(), r.run.States()) << rec.name << " replays as it was played";
    }
}

} // namespace
