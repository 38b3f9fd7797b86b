// The pavonix program as a user starts it: command line, headless screenshots, one copy per
// user folder. Also writes a picture of every screen of the game, at 1x and 3x, and a contact
// sheet of them, to the build folder's shots/ for a look at them.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstring>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/bar.h"
#include "app/drop_preview.h"
#include "app/pieces.h"
#include "app/states.h"
#include "pavonix_identity.h"
#include "platform/backend.h"
#include "platform/backends/headless/headless.h"
#include "platform/host/host.h"
#include "platform/plat_window.h"
#include "tests/app/game_runner.h"
#include "tests/support/test_support.h"

namespace {

TEST(ProgramTest, AHeadlessScriptWritesAScreenshotWithoutADisplay) {
    std::string dir = TestTempDir();
    TestWriteFile(dir + "/s.txt", "wait 1000\nshot " + dir + "/a.png\n");
    TestRunResult r = TestRunPavonix({"--headless", "--home", dir, "--script", dir + "/s.txt"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(TestReadPng(dir + "/a.png", &w, &h, &rgb));
    EXPECT_EQ(w, 240);
    EXPECT_EQ(h, 320);
    // The navigation bar across the top is indigo: more blue than red, and dark.
    const uint8_t* nav = &rgb[3 * (240 * 13 + 120)];
    EXPECT_GT(nav[2], nav[0] + 20);
    EXPECT_LT(nav[0], 80);

    // With --scale, each pixel of the screen is a square that many pixels wide.
    r = TestRunPavonix({"--headless", "--scale=3", "--home", dir, "--script", dir + "/s.txt"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::vector<uint8_t> big;
    ASSERT_TRUE(TestReadPng(dir + "/a.png", &w, &h, &big));
    ASSERT_EQ(w, 720);
    ASSERT_EQ(h, 960);
    for (int y : {0, 13, 319})
        for (int x : {0, 120, 239})
            for (int d : {0, 2 * 720 * 3 + 2 * 3})
                EXPECT_EQ(0, std::memcmp(&big[3 * (size_t(3 * y) * 720 + 3 * x) + d],
                                         &rgb[3 * (size_t(y) * 240 + x)], 3))
                    << x << "," << y;
}

TEST(ProgramTest, AWrongCommandLineSaysSoInOneLineAndEndsWithCodeTwo) {
    for (std::vector<std::string> args :
         std::vector<std::vector<std::string>>{{"--bogus"},
                                               {"--scale", "0"},
                                               {"--scale"},
                                               {"--seed", "x"},
                                               {"--seed", "-1"},
                                               {"--seed", "4294967296"},
                                               {"--seed", " 5"},
                                               {"--seed=+5"},
                                               {"--headless=yes"},
                                               {"--generate", "pdf"},
                                               {"--generate"},
                                               {"one.pvr", "two.pvr"},
                                               {"--", "--headless", "stray"},
                                               {"--date", "2027-02-29"},
                                               {"--date", "27-1-5"},
                                               {"--verify-replay"}}) {
        TestRunResult r = TestRunPavonix(args);
        EXPECT_EQ(r.exitCode, 2) << args[0];
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
}

// The GNU habits: --version names the program, its version, copyright and licence; --help
// lists every option and ends with where bugs go; either fails when its text cannot be
// written; "--" ends the options; a seed takes all 32 bits on any machine.
TEST(ProgramTest, HelpAndVersionFollowTheGnuHabits) {
    TestRunResult v = TestRunPavonix({"--version"});
    EXPECT_EQ(v.exitCode, 0);
    EXPECT_EQ(v.output, "pavonix " PAVONIX_VERSION "\n"
                        "Copyright (C) 2026 the Pavonix developers.\n"
                        "The code is under the MIT licence; the artwork, sounds and music under "
                        "CC-BY-4.0.\n"
                        "This is free software: you are free to change and redistribute it.\n");

    TestRunResult h = TestRunPavonix({"--help"});
    EXPECT_EQ(h.exitCode, 0);
    for (const char* option :
         {"--scale N", "--fullscreen", "--windowed", "--home DIR", "--headless", "--script FILE",
          "--seed N", "--record FILE", "--audio-out FILE", "--autoplay", "--debug-output",
          "--verbose", "--generate FORMAT", "--help", "--version"})
        EXPECT_NE(h.output.find(std::string("\n  ") + option + " "), std::string::npos) << option;
    // Where bugs go, when the build has an address for it: never a placeholder's.
    std::string bugs = PAVONIX_BUGTRACKER;
    if (bugs.empty())
        EXPECT_EQ(h.output.find("Report bugs"), std::string::npos) << h.output;
    else
        EXPECT_NE(h.output.find("\nReport bugs to: " + bugs + "\n"), std::string::npos) << h.output;
    EXPECT_EQ(h.output.find("example.org"), std::string::npos) << h.output;
    for (const char* which : {"--help", "--version"}) {
        int status;
        std::string err = TestRunCommand(
            std::string("'") + PAVONIX_EXECUTABLE + "' " + which + " 2>&1 >/dev/full", &status);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << which;
        EXPECT_EQ(err, "pavonix: cannot write to the standard output\n");
    }

    std::string dir = TestTempDir();
    TestWriteFile(dir + "/s.txt", "quit\n");
    TestRunResult r = TestRunPavonix(
        {"--headless", "--seed=4294967295", "--home", dir, "--script", dir + "/s.txt", "--"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(ProgramTest, VerboseSaysWhereItReadsAndWrites) {
    std::string dir = TestTempDir();
    TestRunResult r = TestRunPavonix({"--headless", "--verbose", "--home", dir});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.output.find("settings in " + dir), std::string::npos) << r.output;
}

TEST(ProgramTest, ASecondCopyBringsTheFirstToTheFrontAndEndsQuietly) {
    // This test process plays the running copy: it holds the user folder.
    std::string home = TestStartPlatform();
    TestWriteFile(home + "/current-user.reg",
                  "[Software\\Qorvell\\Pavonix]\n\"QV-saved#0\"=hex:01\n");
    ASSERT_EQ(PlatFindWindow(u"Pavonix", u"Pavonix"), 0u);
    TestRunResult r = TestRunPavonix({"--headless", "--home", home});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, ""); // no box, no message
    // It stored nothing over the running copy's settings.
    EXPECT_EQ(TestReadFile(home + "/current-user.reg"),
              "[Software\\Qorvell\\Pavonix]\n\"QV-saved#0\"=hex:01\n");
    PlatMsg msg;
    PlatPeekMessage(&msg);
    EXPECT_EQ(HeadlessRaiseCount(), 1);
}

// The start clears away what a killed copy left half written, and nothing else: not the
// temporaries of a copy still running, not a file of the user's that merely looks like one.
TEST(ProgramTest, TemporariesOfAKilledCopyAreClearedAway) {
    // A process that has ended: its pid is free.
    pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    std::string dir = TestTempDir();
    std::string dead = std::to_string(child), live = std::to_string(getpid());
    std::string stale = dir + "/current-user.reg.pavonix-tmp." + dead + ".0123abcd";
    const std::string kept[] = {
        dir + "/ga-DATA.ADF.pavonix-tmp." + live + ".89abcdef", // being written
        dir + "/thesis.tex.tmp.123456",
        dir + "/thesis.tex.tmp." + dead,
        dir + "/notes.pavonix-tmp." + dead + ".not-hex!",
    };
    TestWriteFile(stale, "half");
    for (const std::string& k : kept)
        TestWriteFile(k, "mine");
    EXPECT_EQ(TestRunPavonix({"--headless", "--home", dir}).exitCode, 0);
    EXPECT_EQ(access(stale.c_str(), F_OK), -1);
    for (const std::string& k : kept)
        EXPECT_EQ(TestReadFile(k), "mine") << k;
}

// Links planted in the store folder, at every name the program writes beside its stores (the
// previous generations, the files set aside, the log, the lock, the crash note), change
// nothing outside it: each is replaced or refused, never written through.
TEST(ProgramTest, LinksPlantedInTheStoreFolderChangeNothingOutside) {
    std::string home = TestTempDir(), outside = TestTempDir();
    TestWriteFile(home + "/play.txt", "wait 1000\ntap 30 215\nwait 2000\nfocus out\nwait 200\n"
                                      "focus in\nwait 500\nquit\n");
    ASSERT_EQ(
        TestRunPavonix({"--headless", "--home", home, "--script", home + "/play.txt"}).exitCode, 0);
    // Damage, so that the next run sets files aside and writes the log.
    TestWriteFile(home + "/current-user.reg", TestReadFile(home + "/current-user.reg") + "junk\n");
    TestWriteFile(home + "/ga-DATA.ADF", "short");
    const char* const planted[] = {
        "current-user.reg.bak", "current-user.reg.bad", "current-user.reg.bad.1",
        "ga-DATA.ADF.bak",      "ga-DATA.ADF.bad",      "ga-DATA.ADF.bad.1",
        "pavonix.log",          "pavonix.log.1",        "instance.lock",
        "pavonix.crashed",      ".pavonix-write-check",
    };
    for (const char* name : planted) {
        std::string target = outside + "/" + name;
        TestWriteFile(target, "not the program's");
        chmod(target.c_str(), 0644);
        unlink((home + "/" + name).c_str());
        ASSERT_EQ(symlink(target.c_str(), (home + "/" + name).c_str()), 0);
    }
    struct stat before;
    ASSERT_EQ(stat((outside + "/pavonix.log").c_str(), &before), 0);
    TestWriteFile(home + "/again.txt", "key enter\nkey enter\nwait 500\ntap 30 215\nwait 2000\n"
                                       "focus out\nwait 200\nquit\n");
    TestRunResult r =
        TestRunPavonix({"--headless", "--home", home, "--script", home + "/again.txt"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("settings file"), std::string::npos) << r.output;
    for (const char* name : planted) {
        std::string target = outside + "/" + name;
        EXPECT_EQ(TestReadFile(target), "not the program's") << name;
        struct stat st;
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0644u) << name;
        EXPECT_EQ(st.st_mtime, before.st_mtime) << name;
    }
    DIR* dir = opendir(outside.c_str());
    int entries = 0;
    while (dirent* e = readdir(dir))
        entries += e->d_name[0] != '.' || std::strlen(e->d_name) > 2;
    closedir(dir);
    EXPECT_EQ(entries, int(sizeof planted / sizeof planted[0])) << "nothing new outside";
    // The stores themselves are whole, and private.
    struct stat game;
    ASSERT_EQ(stat((home + "/ga-DATA.ADF").c_str(), &game), 0);
    EXPECT_EQ(game.st_size, 8532);
    EXPECT_EQ(game.st_mode & 07777, 0600u);
}

// --- pictures of the screens ---------------------------------------------------------------

std::string ScreensFolder(void) {
    std::string dir = std::string(PAVONIX_BINARY_DIR) + "/shots";
    mkdir(dir.c_str(), 0755);
    return dir;
}

// The device screen as it is now, by its name: NAME.png at 1x and NAME@3x.png enlarged.
struct Screens {
    std::vector<std::string> names;
    std::vector<std::vector<uint16_t>> pictures;
    void Take(const std::string& name) {
        const uint16_t* screen = PlatComposeScreen();
        std::vector<uint16_t> picture(screen, screen + PLAT_SCREEN_WIDTH * PLAT_SCREEN_HEIGHT);
        names.push_back(name);
        pictures.push_back(picture);
        std::string base = ScreensFolder() + "/screen-" + name;
        EXPECT_TRUE(PlatHostWritePng565((base + ".png").c_str(), picture.data(), PLAT_SCREEN_WIDTH,
                                        PLAT_SCREEN_HEIGHT, PLAT_SCREEN_WIDTH));
        std::vector<uint16_t> big = Enlarged(picture, PLAT_SCREEN_WIDTH, PLAT_SCREEN_HEIGHT, 3);
        EXPECT_TRUE(PlatHostWritePng565((base + "@3x.png").c_str(), big.data(),
                                        3 * PLAT_SCREEN_WIDTH, 3 * PLAT_SCREEN_HEIGHT,
                                        3 * PLAT_SCREEN_WIDTH));
    }
    bool Has(const std::string& name) const {
        for (const std::string& n : names)
            if (n == name) return true;
        return false;
    }
    static std::vector<uint16_t> Enlarged(const std::vector<uint16_t>& p, int w, int h, int k) {
        std::vector<uint16_t> out(size_t(w * k) * size_t(h * k));
        for (int y = 0; y < h * k; y++)
            for (int x = 0; x < w * k; x++)
                out[size_t(y) * size_t(w * k) + size_t(x)] =
                    p[size_t(y / k) * size_t(w) + size_t(x / k)];
        return out;
    }
    // Every picture side by side, five to a row, with a gap between them.
    void WriteSheet(void) const {
        const int gap = 8, across = 5, w = PLAT_SCREEN_WIDTH, h = PLAT_SCREEN_HEIGHT;
        int rows = (int(pictures.size()) + across - 1) / across;
        int sw = across * (w + gap) + gap, sh = rows * (h + gap) + gap;
        std::vector<uint16_t> sheet(size_t(sw) * size_t(sh), 0x4208);
        for (size_t i = 0; i < pictures.size(); i++) {
            int x0 = gap + int(i % across) * (w + gap), y0 = gap + int(i / across) * (h + gap);
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++)
                    sheet[size_t(y0 + y) * size_t(sw) + size_t(x0 + x)] =
                        pictures[i][size_t(y) * size_t(w) + size_t(x)];
        }
        std::string base = ScreensFolder() + "/contact-sheet";
        EXPECT_TRUE(PlatHostWritePng565((base + ".png").c_str(), sheet.data(), sw, sh, sw));
        std::vector<uint16_t> big = Enlarged(sheet, sw, sh, 3);
        EXPECT_TRUE(
            PlatHostWritePng565((base + "@3x.png").c_str(), big.data(), 3 * sw, 3 * sh, 3 * sw));
    }
};

// The first run's replay (the tutorial, then a whole game) and the paused one, watched frame by
// frame: each screen is taken the first time it shows.
TEST(ProgramScreens, PicturesOfEveryScreen) {
    Screens screens;
    auto once = [&](const std::string& name) {
        if (!screens.Has(name)) screens.Take(name);
    };
    auto watch = [&](GameRun& r, int32_t) {
        int32_t state = QVGetCurrentState();
        if (state == APP_STATE_TITLE && r.frames > 5) once("title");
        if (state == APP_STATE_HIGHSCORES) once("high-scores");
        if (state == APP_STATE_HIGHSCORES && g_appStateTiming.markedRow > 0 &&
            QVGetTime() / 40 % 2 == 0)
            once("high-scores-new-entry");
        if (state == APP_STATE_GAME_OVER) once("game-over");
        if (state == APP_STATE_PAUSED) once("pause");
        if (state != APP_STATE_PLAYING) return;
        if (g_game.phase == APP_PHASE_TUTORIAL)
            once("tutorial-" + std::to_string(g_game.tutorialStep));
        uint32_t sinceCountdown = QVGetTime() - g_game.countdownStart;
        if (g_game.phase == APP_PHASE_FIRST_TAP && g_appBar.captionMarked) once("first-tap");
        if (g_game.phase == APP_PHASE_RUNNING && sinceCountdown < 150) once("countdown");
        if (g_game.phase == APP_PHASE_RUNNING && sinceCountdown > 500) once("play");
        if (g_game.popupActive && g_game.popupFrames == APP_POPUP_FRAMES - 2) once("popup");
        if (g_game.phase == APP_PHASE_COMPLETE && g_game.barY > APP_BAR_LAST_Y)
            once("level-complete");
        if (g_appDropPreview.shown) once("drop-preview");
    };
    const std::string replays = std::string(PAVONIX_SOURCE_DIR) + "/tests/replay/";
    for (const char* name : {"tutorial", "medium-pause"}) {
        SCOPED_TRACE(name);
        GameRun run;
        run.onFrame = watch;
        ASSERT_EQ(TestRunGame(run, TestTempDir(), TestReadFile(replays + name + ".txt")), 0);
    }
    {
        // Tap and Drop on Hard: a piece in hand, the mouse hovering where it would go.
        SCOPED_TRACE("drop preview");
        std::string home = TestTempDir();
        GameRun run;
        run.onFrame = watch;
        std::string script = TestScriptPieceInHand(home) + "move 96 210\nwait 200\nquit\n";
        ASSERT_EQ(TestRunGame(run, home, script), 0);
    }
    // A game after the first run, in the colour-blind gems chosen in Options.
    std::string home = TestTempDir();
    GameRun first;
    ASSERT_EQ(TestRunGame(first, home, "wait 300\nquit\n"), 0);
    GameRun marked;
    marked.onFrame = [&](GameRun&, int32_t) {
        uint32_t sinceCountdown = QVGetTime() - g_game.countdownStart;
        if (QVGetCurrentState() == APP_STATE_PLAYING && g_game.phase == APP_PHASE_RUNNING &&
            sinceCountdown > 500)
            once("play-colour-blind");
    };
    ASSERT_EQ(TestRunGame(marked, home,
                          "wait 1000\ntap 30 215\nwait 500\nmenu Tools Options\nwait 200\n"
                          "key ~\nkey tab\nkey tab\nkey down\ntap 225 -13\nwait 300\n"
                          "tap 95 124\nwait 300\ntap 120 140\nwait 8000\nquit\n"),
              0);
    for (const char* name :
         {"title", "high-scores", "tutorial-1", "tutorial-7", "first-tap", "countdown", "play",
          "popup", "level-complete", "game-over", "pause", "drop-preview", "play-colour-blind"})
        EXPECT_TRUE(screens.Has(name)) << name;
    screens.WriteSheet();
}

// The help page's pictures, shot by the program at build time, show what the page says they
// show: the title, a stage in play, a piece in hand, the pause screen, the Game menu open and
// the panel at the end of a stage.
TEST(ProgramHelpPictures, EachShowsTheScreenThePageNames) {
    const std::string dir = std::string(PAVONIX_BINARY_DIR) + "/generated/help/";
    std::map<std::string, std::vector<uint8_t>> shots;
    for (const char* name : {"title", "play", "drag", "pause", "menu", "stage"}) {
        int w = 0, h = 0;
        std::vector<uint8_t> rgb;
        ASSERT_TRUE(TestReadPng(dir + "help-" + name + ".png", &w, &h, &rgb)) << name;
        ASSERT_EQ(w, PLAT_SCREEN_WIDTH);
        ASSERT_EQ(h, PLAT_SCREEN_HEIGHT);
        shots[name] = rgb;
    }
    // A pixel of a shot at client (x, y), and of a picture of resources/art at its own (x, y).
    auto at = [&](const std::string& name, int x, int y) {
        size_t i = (size_t(y + PLAT_NAV_BAR_HEIGHT) * PLAT_SCREEN_WIDTH + size_t(x)) * 3;
        const std::vector<uint8_t>& p = shots[name];
        return (p[i] >> 3) << 11 | (p[i + 1] >> 2) << 5 | p[i + 2] >> 3;
    };
    auto art = [](const std::string& file, int x, int y) {
        int w = 0, h = 0;
        std::vector<uint8_t> rgb;
        EXPECT_TRUE(
            TestReadPng(std::string(PAVONIX_SOURCE_DIR) + "/resources/art/" + file, &w, &h, &rgb));
        size_t i = (size_t(y) * size_t(w) + size_t(x)) * 3;
        return i + 2 < rgb.size() ? (rgb[i] >> 3) << 11 | (rgb[i + 1] >> 2) << 5 | rgb[i + 2] >> 3
                                  : -1;
    };
    // The title screen is its picture where no button is pressed.
    for (auto [x, y] : {std::pair{120, 60}, {20, 20}, {120, 250}})
        EXPECT_EQ(at("title", x, y), art("title.png", x, y)) << x << "," << y;
    // The panel at the end of a stage lies at (57, 75): its rim's corner ruby.
    for (auto [x, y] : {std::pair{6, 6}, {155, 96}})
        EXPECT_EQ(at("stage", 57 + x, 75 + y), art("blobs/86-panel.png", x, y)) << x << "," << y;
    // The pause screen's fill hides the board, and the menu opens over it.
    uint16_t fill = at("pause", 60, 230);
    EXPECT_EQ(at("pause", 215, 230), fill);
    EXPECT_NE(at("play", 60, 230), fill);
    int menuDiffers = 0;
    for (int y = 160; y < 268; y += 4)
        for (int x = 0; x < 120; x += 4)
            menuDiffers += at("menu", x, y) != at("pause", x, y);
    EXPECT_GT(menuDiffers, 100);
    // The piece in hand has its light rim on the board, a colour no piece at rest shows.
    std::map<int, int> atRest, inHand;
    for (int y = 44; y < 254; y++)
        for (int x = 50; x < 230; x++) {
            atRest[at("play", x, y)]++;
            inHand[at("drag", x, y)]++;
        }
    int rim = 0;
    for (auto [colour, n] : inHand)
        if (!atRest.count(colour)) rim += n;
    EXPECT_GT(rim, 40);
    EXPECT_NE(shots["play"], shots["drag"]);
}

} // namespace
