// The game's commands as a player gives them: the menus, the menu bar's buttons and the
// accelerators, with the whole program run headless. Also writes pictures of the menus, boxes
// and dialogs to the build folder's shots/ for a look at them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "app/commands.h"
#include "app/dialogs/about.h"
#include "platform/backend.h"
#include "platform/host/host.h"
#include "platform/plat_dialog.h"
#include "platform/plat_menubar.h"
#include "platform/plat_msgbox.h"
#include "platform/plat_test.h"
#include "platform/plat_text.h"
#include "platform/shell/ui_internal.h"
#include "tests/app/game_runner.h"
#include "tests/support/ui_fixture.h"
#include "zel/store/kgl_highscore.h"
#include "zel/store/settings.h"

namespace {

const char kTapEasy[] = "tap 30 215\n";
const char kTapBoard[] = "tap 120 140\n";

std::string Caption(int i) {
    char out[256];
    PlatUtf16To8(out, sizeof out, PlatMessageBoxAt(i)->caption);
    return out;
}

// A tap on the menu bar's button for command, in script coordinates (the program must run).
// Each change of the effects and the music setting, with the image its menu-bar button shows.
void NoteSoundButtons(std::vector<std::pair<int, int>>* effects,
                      std::vector<std::pair<int, int>>* music) {
    std::pair<int, int> e{
        g_qvSettings.soundEffectsMode,
        PlatMenuBarGetButtonImage(g_qvAppGlobals.menuBar, APP_CMD_EFFECTS_BUTTON)};
    std::pair<int, int> m{g_qvSettings.musicMuted,
                          PlatMenuBarGetButtonImage(g_qvAppGlobals.menuBar, APP_CMD_MUSIC_BUTTON)};
    if (effects->empty() || effects->back() != e) effects->push_back(e);
    if (music->empty() || music->back() != m) music->push_back(m);
}

std::string TapButton(uint16_t command) {
    PlatRect r{};
    EXPECT_TRUE(PlatMenuBarGetButtonRect(g_qvAppGlobals.menuBar, command, &r)) << command;
    return "tap " + std::to_string(r.x + r.w / 2) + " " + std::to_string(r.y + r.h / 2 - 26) + "\n";
}

class CommandsTest : public ::testing::Test {
  protected:
    std::string home = TestTempDir();
    GameRun run;

    // A first run that only starts and stops, so that later games are not the tutorial.
    void PastTheFirstRun() {
        GameRun first;
        ASSERT_EQ(TestRunGame(first, home, "wait 300\nquit\n"), 0);
    }
};

bool Playing() {
    return QVGetCurrentState() == APP_STATE_PLAYING;
}

Game SavedGame(const std::string& home) {
    Game saved{};
    std::string bytes = TestReadFile(home + "/ga-DATA.ADF");
    EXPECT_EQ(bytes.size(), sizeof saved);
    if (bytes.size() == sizeof saved) std::memcpy(&saved, bytes.data(), sizeof saved);
    return saved;
}

TEST_F(CommandsTest, NewGameDuringAGameAsksAndCancelKeepsTheGame) {
    for (const char* key : {"key escape\n", "key enter\n"}) {
        SCOPED_TRACE(key);
        home = TestTempDir();
        run = GameRun{};
        // The first game after installation is the tutorial.
        ASSERT_EQ(TestRunGame(run, home,
                              std::string("wait 1000\n") + kTapEasy +
                                  "wait 600\nmenu Game \"New Game\"\nwait 300\n" + key +
                                  "wait 600\nquit\n"),
                  0);
        ASSERT_EQ(PlatMessageBoxCount(), 1);
        EXPECT_EQ(Caption(0), "Start New Game");
        EXPECT_EQ(PlatMessageBoxAt(0)->flags & PLAT_MB_ICONS, 0u); // its kind is misspelt
        EXPECT_EQ(PlatMessageBoxAt(0)->flags & PLAT_MB_BUTTONS, uint32_t(PLAT_MB_OKCANCEL));
        if (key[4] == 'e' && key[5] == 's') {
            // Opening the menu paused the game; Cancel left it as it was.
            EXPECT_EQ(run.States(),
                      (std::vector<int32_t>{APP_STATE_TITLE, APP_STATE_PLAYING, APP_STATE_PAUSED}));
            EXPECT_EQ(g_game.phase, APP_PHASE_TUTORIAL);
        } else {
            EXPECT_EQ(run.States(), (std::vector<int32_t>{APP_STATE_TITLE, APP_STATE_PLAYING,
                                                          APP_STATE_PAUSED, APP_STATE_PLAYING}));
            EXPECT_NE(g_game.phase, APP_PHASE_TUTORIAL); // a real game now
            EXPECT_EQ(g_game.level, 1);
        }
    }
}

TEST_F(CommandsTest, NewGameOutsideAGameStartsOne) {
    ASSERT_EQ(TestRunGame(run, home, "wait 1000\nmenu Game \"New Game\"\nwait 600\nquit\n"), 0);
    EXPECT_EQ(run.States(), (std::vector<int32_t>{APP_STATE_TITLE, APP_STATE_PLAYING}));
    EXPECT_EQ(PlatMessageBoxCount(), 0);
}

TEST_F(CommandsTest, ThePauseButtonPausesThenResumesAndThePauseDoesNotMoveTheBar) {
    PastTheFirstRun();
    int barAtPause = -1, barAtResume = -1;
    std::vector<int> pauseImages;
    bool given = false;
    run.onFrame = [&](GameRun& r, int32_t newState) {
        if (newState == APP_STATE_PAUSED) {
            barAtPause = g_game.barY;
            pauseImages.push_back(
                PlatMenuBarGetButtonImage(g_qvAppGlobals.menuBar, APP_CMD_PAUSE_BUTTON));
        }
        if (newState == APP_STATE_PLAYING && barAtPause >= 0) {
            barAtResume = g_game.barY;
            pauseImages.push_back(
                PlatMenuBarGetButtonImage(g_qvAppGlobals.menuBar, APP_CMD_PAUSE_BUTTON));
        }
        // Once the bar runs, pause for two seconds with the button and resume with it.
        if (!given && Playing() && g_game.phase == APP_PHASE_RUNNING && g_game.barY >= 40) {
            given = true;
            std::string pause = TapButton(APP_CMD_PAUSE_BUTTON);
            TestGive(r, pause + "wait 2000\n" + pause + "wait 300\nquit\n");
        }
    };
    ASSERT_EQ(TestRunGame(run, home,
                          std::string("seed 4\nwait 1000\n") + kTapEasy + "wait 1500\n" +
                              kTapBoard + "wait 100000000\n"),
              0);
    ASSERT_TRUE(given);
    EXPECT_EQ(run.States(), (std::vector<int32_t>{APP_STATE_TITLE, APP_STATE_PLAYING,
                                                  APP_STATE_PAUSED, APP_STATE_PLAYING}));
    EXPECT_LE(barAtResume - barAtPause, 1);  // two seconds would have been 20 pixels
    EXPECT_GE(g_game.barY, barAtResume + 2); // and it runs on afterwards
    EXPECT_EQ(pauseImages,
              (std::vector<int>{g_appMenuBar.firstImage + 1, g_appMenuBar.firstImage + 0}));
}

TEST_F(CommandsTest, ThePauseButtonOutsideAGameShowsNothing) {
    run.onFrame = [&](GameRun& r, int32_t) {
        static bool given;
        if (r.frames == 1) given = false;
        if (given || QVGetCurrentState() != APP_STATE_TITLE) return;
        given = true;
        TestGive(r, "wait 200\n" + TapButton(APP_CMD_PAUSE_BUTTON) + "wait 300\nquit\n");
    };
    ASSERT_EQ(TestRunGame(run, home, "wait 100000000\n"), 0);
    EXPECT_EQ(PlatMessageBoxCount(), 0);
    EXPECT_EQ(run.States(), std::vector<int32_t>{APP_STATE_TITLE});
}

TEST_F(CommandsTest, ShowHighScoresDuringAGameOnlySaysSo) {
    ASSERT_EQ(
        TestRunGame(
            run, home,
            std::string("wait 1000\n") + kTapEasy +
                "wait 600\nmenu Game \"Show High Scores\"\nwait 300\nkey enter\nwait 300\nquit\n"),
        0);
    ASSERT_EQ(PlatMessageBoxCount(), 1);
    EXPECT_EQ(Caption(0), "High Scores");
    EXPECT_EQ(PlatMessageBoxAt(0)->flags & PLAT_MB_ICONS, uint32_t(PLAT_MB_ICONINFORMATION));
    EXPECT_FALSE(run.Passed(APP_STATE_HIGHSCORES));
    // Between games it shows them.
    GameRun later;
    ASSERT_EQ(TestRunGame(later, TestTempDir(),
                          "wait 1000\nmenu Game \"Show High Scores\"\nwait 600\nquit\n"),
              0);
    EXPECT_EQ(later.States(), (std::vector<int32_t>{APP_STATE_TITLE, APP_STATE_HIGHSCORES}));
}

TEST_F(CommandsTest, TheEffectsAndMusicButtonsTwiceComeBackToWhereTheyWere) {
    std::vector<std::pair<int, int>> effects, music;
    run.onFrame = [&](GameRun& r, int32_t) {
        NoteSoundButtons(&effects, &music);
        if (r.frames == 3) {
            std::string fx = TapButton(APP_CMD_EFFECTS_BUTTON),
                        tune = TapButton(APP_CMD_MUSIC_BUTTON);
            TestGive(r, fx + "wait 300\n" + fx + "wait 300\n" + tune + "wait 300\n" + tune +
                            "wait 300\nquit\n");
        }
    };
    ASSERT_EQ(TestRunGame(run, home, "wait 100000000\n"), 0);
    int f = g_appMenuBar.firstImage;
    EXPECT_EQ(effects, (std::vector<std::pair<int, int>>{{3, f + 2}, {1, f + 3}, {3, f + 2}}));
    EXPECT_EQ(music, (std::vector<std::pair<int, int>>{{0, f + 6}, {1, f + 7}, {0, f + 6}}));
}

// M turns both off while either is on (music alone off first), then both on together; the
// bar's buttons show it.
TEST_F(CommandsTest, TheMuteKeyTurnsMusicAndEffectsOffAndOnTogether) {
    std::vector<std::pair<int, int>> effects, music;
    run.onFrame = [&](GameRun& r, int32_t) {
        NoteSoundButtons(&effects, &music);
        if (r.frames == 3)
            TestGive(r, TapButton(APP_CMD_MUSIC_BUTTON) +
                            "wait 300\nkey m\nwait 300\nkey M\nwait 300\nquit\n");
    };
    ASSERT_EQ(TestRunGame(run, home, "wait 100000000\n"), 0);
    int f = g_appMenuBar.firstImage;
    EXPECT_EQ(effects, (std::vector<std::pair<int, int>>{{3, f + 2}, {1, f + 3}, {3, f + 2}}));
    EXPECT_EQ(music, (std::vector<std::pair<int, int>>{{0, f + 6}, {1, f + 7}, {0, f + 6}}));
}

TEST_F(CommandsTest, OpeningAMenuDuringPlayPausesTheGame) {
    ASSERT_EQ(
        TestRunGame(
            run, home,
            std::string("wait 1000\n") + kTapEasy +
                "wait 600\ntap 10 280\nwait 300\ntap 120 100\nwait 300\ntap 10 280\nwait 300\n"
                "tap 120 100\nwait 300\nquit\n"),
        0);
    // Paused once; opening a menu again while paused does not resume.
    EXPECT_EQ(run.States(),
              (std::vector<int32_t>{APP_STATE_TITLE, APP_STATE_PLAYING, APP_STATE_PAUSED}));
    // Outside a game a menu changes nothing.
    GameRun title;
    ASSERT_EQ(TestRunGame(title, TestTempDir(),
                          "wait 1000\ntap 10 280\nwait 300\ntap 120 100\nwait 300\nquit\n"),
              0);
    EXPECT_EQ(title.States(), std::vector<int32_t>{APP_STATE_TITLE});
}

TEST_F(CommandsTest, AbandonAsksDuringAGameAndOtherwiseExplains) {
    ASSERT_EQ(
        TestRunGame(
            run, home,
            "wait 1000\nmenu Game \"Abandon Game...\"\nwait 300\nkey enter\nwait 300\n" +
                std::string(kTapEasy) +
                "wait 600\nmenu Game \"Abandon Game...\"\nwait 300\nkey enter\nwait 600\nquit\n"),
        0);
    ASSERT_EQ(PlatMessageBoxCount(), 2);
    EXPECT_EQ(Caption(0), "Abandon Game");
    EXPECT_EQ(PlatMessageBoxAt(0)->flags & PLAT_MB_BUTTONS, uint32_t(PLAT_MB_OK));
    EXPECT_EQ(Caption(1), "Abandon Game");
    EXPECT_EQ(PlatMessageBoxAt(1)->flags & PLAT_MB_BUTTONS, uint32_t(PLAT_MB_YESNO));
    EXPECT_EQ(run.States(), (std::vector<int32_t>{APP_STATE_TITLE, APP_STATE_PLAYING,
                                                  APP_STATE_PAUSED, APP_STATE_HIGHSCORES}));
}

TEST_F(CommandsTest, ResetHighScoresAsksThenSaysSo) {
    ASSERT_EQ(
        TestRunGame(run, home,
                    "wait 1000\nmenu Game \"Reset High Scores...\"\nwait 300\nkey enter\nwait 300\n"
                    "key enter\nwait 300\nquit\n"),
        0);
    ASSERT_EQ(PlatMessageBoxCount(), 2);
    EXPECT_EQ(Caption(0), "Reset HighScores");
    EXPECT_EQ(Caption(1), "High Scores");
}

TEST_F(CommandsTest, TheAcceleratorsOpenAboutShowTheBuildAndQuit) {
    bool aboutSeen = false;
    run.onFrame = [&](GameRun&, int32_t) {
        if (TestFindWindow(u"PlatDialog")) aboutSeen = true;
    };
    ASSERT_EQ(TestRunGame(
                  run, home,
                  "wait 1000\nctrl A\nwait 300\nkey enter\nwait 300\nctrl B\nwait 300\nkey enter\n"
                  "wait 300\nctrl Q\nwait 50000\n"),
              0);
    EXPECT_TRUE(aboutSeen); // and the frames ran on under it
    ASSERT_EQ(PlatMessageBoxCount(), 1);
    EXPECT_EQ(Caption(0), "Build Details");
    char text[64];
    PlatUtf16To8(text, sizeof text, PlatMessageBoxAt(0)->text);
    EXPECT_EQ(std::string(text).rfind("ZEL Build:\n", 0), 0u);
    // Ctrl+Q ended the program long before the script's last wait.
    EXPECT_LT(HeadlessNow() - 100000, 10000u);
}

TEST_F(CommandsTest, ExitStopsTheProgramAtOnceAndKeepsTheGame) {
    ASSERT_EQ(TestRunGame(run, home,
                          std::string("wait 1000\n") + kTapEasy +
                              "wait 600\nmenu Game Exit\nwait 50000\n"),
              0);
    EXPECT_LT(HeadlessNow() - 100000, 10000u);
    Game saved = SavedGame(home);
    EXPECT_EQ(saved.programRunning, 0); // an orderly end
    // The game comes back paused at the next start.
    GameRun again;
    ASSERT_EQ(TestRunGame(again, home, "wait 600\nquit\n"), 0);
    EXPECT_EQ(again.States(), std::vector<int32_t>{APP_STATE_PAUSED});
}

TEST_F(CommandsTest, InstructionsOpenTheShippedHelp) {
    TestWriteFile(home + "/s.txt", "wait 500\nmenu Tools Instructions\nwait 300\n");
    TestRunResult r = TestRunPavonix({"--headless", "--home", home, "--script", home + "/s.txt"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.output.find("help: "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("/pavonix.htm"), std::string::npos) << r.output;
    // Every picture the page shows is shipped beside it.
    std::string page = TestReadFile(std::string(PAVONIX_SOURCE_DIR) + "/resources/pavonix.htm");
    int pictures = 0;
    for (size_t at = page.find("src=\""); at != std::string::npos;
         at = page.find("src=\"", at + 1)) {
        std::string name = page.substr(at + 5, page.find('"', at + 5) - at - 5);
        struct stat st;
        EXPECT_EQ(stat((std::string(PAVONIX_BINARY_DIR) + "/share/pavonix/" + name).c_str(), &st),
                  0)
            << name;
        ++pictures;
    }
    EXPECT_GE(pictures, 5);
}

// --- pictures ------------------------------------------------------------------------------

std::string ShotsFolder(void) {
    std::string dir = std::string(PAVONIX_BINARY_DIR) + "/shots";
    mkdir(dir.c_str(), 0755);
    return dir;
}

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    uint32_t At(int x, int y) const {
        const uint8_t* p = &rgb[3 * size_t(y * w + x)];
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
    // Whether the pixel is near the colour in each channel.
    bool Near(int x, int y, uint32_t c, int slack = 24) const {
        uint32_t v = At(x, y);
        for (int s = 0; s < 24; s += 8)
            if (std::abs(int((v >> s) & 255) - int((c >> s) & 255)) > slack) return false;
        return true;
    }
};

// Writes NAME@3x.png beside a shot: each pixel as a 3 by 3 square, for looking at the boxes
// and menus as a large window shows them.
void WriteEnlarged(const std::string& name, const Picture& p) {
    const int k = 3;
    std::vector<uint16_t> big(size_t(p.w * k) * size_t(p.h * k));
    for (int y = 0; y < p.h * k; y++)
        for (int x = 0; x < p.w * k; x++) {
            uint32_t c = p.At(x / k, y / k);
            big[size_t(y) * size_t(p.w * k) + size_t(x)] =
                uint16_t(((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F));
        }
    std::string path = ShotsFolder() + "/" + name.substr(0, name.size() - 4) + "@3x.png";
    EXPECT_TRUE(PlatHostWritePng565(path.c_str(), big.data(), p.w * k, p.h * k, p.w * k)) << path;
}

Picture Load(const std::string& name) {
    Picture p;
    EXPECT_TRUE(TestReadPng(ShotsFolder() + "/" + name, &p.w, &p.h, &p.rgb)) << name;
    if (p.rgb.empty()) {
        p.rgb.assign(240 * 320 * 3, 0), p.w = 240, p.h = 320;
    } else {
        WriteEnlarged(name, p);
    }
    return p;
}

std::string Shot(const char* name) {
    return "shot " + ShotsFolder() + "/" + name + "\n";
}

// Choosing the colour-blind gems in Options during play changes the frame's legend with the
// pieces: the screen after the dialog shows the colour-blind frame where the two frames differ.
TEST_F(CommandsTest, TheColoursChosenInOptionsReachTheLegendAtOnce) {
    PastTheFirstRun();
    ASSERT_EQ(TestRunGame(run, home,
                          std::string("wait 1000\n") + kTapEasy + "wait 500\n" +
                              "menu Tools Options\nwait 200\nkey ~\nkey tab\nkey tab\n" +
                              "key down\ntap 225 -13\nwait 300\n" + Shot("options-marked.png") +
                              "quit\n"),
              0);
    EXPECT_EQ(g_appPrefs.colourBlind, 1);
    Picture standard, marked;
    const std::string art = std::string(PAVONIX_SOURCE_DIR) + "/resources/art/";
    ASSERT_TRUE(TestReadPng(art + "frame.png", &standard.w, &standard.h, &standard.rgb));
    ASSERT_TRUE(TestReadPng(art + "frame-marked.png", &marked.w, &marked.h, &marked.rgb));
    Picture shot = Load("options-marked.png");
    int compared = 0;
    for (int y = 0; y < 150; y++)
        for (int x = 0; x < 38; x++)
            if (standard.At(x, y) != marked.At(x, y)) {
                compared++;
                ASSERT_TRUE(shot.Near(x, y + 26, marked.At(x, y), 8)) << x << "," << y;
            }
    EXPECT_GT(compared, 100);
}

TEST_F(CommandsTest, PicturesOfTheMenus) {
    ASSERT_EQ(TestRunGame(run, home,
                          std::string("wait 1000\n") + kTapEasy +
                              "wait 600\ntap 10 280\nwait 200\n" + Shot("game-menu.png") +
                              "tap 120 100\nwait 200\ntap 60 280\nwait 200\n" +
                              Shot("tools-menu.png") + "tap 120 100\nwait 200\nquit\n"),
              0);
    Picture game = Load("game-menu.png"), tools = Load("tools-menu.png");
    // The popups open upward from their buttons, indigo with light text, over the pause screen.
    EXPECT_TRUE(game.Near(4, 294 - 3, PLAT_UI_PANEL, 8));
    EXPECT_TRUE(game.Near(2, 300, PLAT_UI_BAR_PRESSED)); // the open button is lit
    EXPECT_TRUE(tools.Near(80, 294 - 3, PLAT_UI_PANEL, 8));
    EXPECT_TRUE(game.Near(0, 270, PLAT_UI_GOLD));   // the Game popup's frame at the left edge
    EXPECT_FALSE(tools.Near(0, 270, PLAT_UI_GOLD)); // the Tools popup opens further right
}

TEST_F(CommandsTest, PicturesOfTheMessageBoxes) {
    run.onFrame = [&](GameRun& r, int32_t) {
        static bool shown;
        if (r.frames == 1) shown = false;
        if (shown || QVGetCurrentState() != APP_STATE_TITLE) return;
        shown = true;
        // The game has no warning of its own; the platform's box shows what one looks like.
        TestGive(r, "wait 200\n" + Shot("box-warning.png") + "key enter\n");
        PlatMessageBox(QVGetMainWindow(),
                       u"The sound output could not be opened; the game goes on without sound.",
                       u"Sound", PLAT_MB_ICONEXCLAMATION | PLAT_MB_OK);
        TestGive(r, "wait 200\nmenu Game \"Abandon Game...\"\nwait 200\n" +
                        Shot("box-information.png") + "key enter\nwait 200\n" + kTapEasy +
                        "wait 600\nmenu Game \"New Game\"\nwait 200\n" + Shot("box-plain.png") +
                        "key escape\nwait 200\nmenu Game \"Abandon Game...\"\nwait 200\n" +
                        Shot("box-question.png") + "key escape\nwait 200\nquit\n");
    };
    ASSERT_EQ(TestRunGame(run, home, "wait 100000000\n"), 0);
    // A start that runs out of memory ends in an error box.
    PlatTestSetFailures(PLAT_FAIL_ALLOC);
    GameRun failed;
    TestRunGame(failed, TestTempDir(), "wait 200\n" + Shot("box-error.png") + "key enter\n");
    PlatTestSetFailures(0);
    for (const char* name : {"box-warning.png", "box-information.png", "box-plain.png",
                             "box-question.png", "box-error.png"}) {
        SCOPED_TRACE(name);
        Picture p = Load(name);
        // The box's plum title strip, with its indigo body under it, in the middle of the
        // screen: found along its left margin.
        int top = 40;
        while (top < 300 &&
               !(p.Near(10, top, PLAT_UI_TITLE_TOP, 16) && p.Near(10, top + 26, PLAT_UI_PANEL, 8)))
            ++top;
        EXPECT_GT(top, 60);
        EXPECT_LT(top, 160);
        // The navigation bar keeps the program's title; the menu bar is empty while the box is up.
        EXPECT_TRUE(p.Near(120, 310, 0x121938, 40));
    }
    EXPECT_TRUE(Load("box-error.png").Near(0, 100, PLAT_UI_SCREEN, 8)); // no game under it
}

TEST_F(CommandsTest, PicturesOfTheDialogs) {
    run.onFrame = [&](GameRun& r, int32_t) {
        static bool shown;
        if (r.frames == 1) shown = false;
        if (shown || QVGetCurrentState() != APP_STATE_TITLE) return;
        shown = true;
        TestGive(r, "wait 200\n" + Shot("name-dialog.png") + "key escape\n");
        KGLDoEnterHighscore(0, 6000, 0);
        TestGive(r, "wait 200\nctrl A\nwait 200\n" + Shot("about-intro.png") +
                        "key right\nwait 100\n" + Shot("about-support.png") +
                        "key right\nwait 100\n" + Shot("about-credits.png") +
                        "key enter\nwait 200\nmenu Tools Options\nwait 200\n" +
                        Shot("options.png") + "tap 120 20\nwait 200\n" + Shot("options-list.png") +
                        "tap 120 100\nwait 100\ntap 225 -13\nwait 200\n"
                        "menu Tools \"Sound Settings...\"\nwait 200\n" +
                        Shot("sound-settings.png") + "tap 30 193\nwait 100\n" +
                        Shot("sound-settings-music-off.png") +
                        "tap 30 170\nwait 100\ntap 225 -13\nwait 200\nquit\n");
    };
    PlatTestSetOwnerName("Jane Doe");
    ASSERT_EQ(TestRunGame(run, home, "wait 100000000\n"), 0);
    PlatTestSetOwnerName(nullptr);
    Picture name = Load("name-dialog.png");
    EXPECT_TRUE(name.Near(120, 214, PLAT_UI_GOLD, 8)); // the input panel's top edge
    EXPECT_TRUE(name.Near(20, 150, PLAT_UI_PANEL, 8)); // the dialog's indigo face
    for (const char* page : {"about-intro.png", "about-support.png", "about-credits.png"}) {
        Picture p = Load(page);
        EXPECT_TRUE(p.Near(120, 200, PLAT_UI_PANEL, 8)) << page;
        EXPECT_TRUE(p.Near(224, 5, PLAT_UI_HIGHLIGHT, 8)) << page; // the "ok" button
    }
    Picture sound = Load("sound-settings.png");
    EXPECT_TRUE(sound.Near(224, 5, PLAT_UI_HIGHLIGHT, 8)); // the "ok" button
    Load("options.png");
    Load("sound-settings-music-off.png");
    Picture options = Load("options-list.png");
    EXPECT_TRUE(options.Near(150, 26 + 40, PLAT_UI_HIGHLIGHT, 8)); // the dropped list's choice
}

} // namespace

// A box over play holds the game: no frame runs while it is open, and the first frame after it
// finds the bar and the energy where the last one before it left them.
TEST_F(CommandsTest, ABoxOverPlayStopsTheGameAndClosingItGoesOn) {
    struct Case {
        const char* name;
        std::function<std::string()> open;
    } cases[] = {
        {"abandon button", [] { return TapButton(APP_CMD_ABANDON); }},
        {"abandon key", [] { return std::string("key a\n"); }},
        {"about accelerator", [] { return std::string("ctrl a\n"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        home = TestTempDir();
        PastTheFirstRun();
        run = GameRun{};
        struct Seen {
            uint32_t time;
            int32_t bar, energy;
        };
        std::vector<Seen> seen;
        bool given = false;
        run.onFrame = [&](GameRun& r, int32_t) {
            if (!Playing() || g_game.phase != APP_PHASE_RUNNING) return;
            seen.push_back({HeadlessNow(), g_game.barY, g_game.energy});
            if (!given && g_game.barY >= 40) {
                given = true;
                TestGive(r, c.open() + "wait 3000\nkey escape\nwait 1000\nquit\n");
            }
        };
        ASSERT_EQ(TestRunGame(run, home,
                              std::string("seed 4\nwait 1000\n") + kTapEasy + "wait 1500\n" +
                                  kTapBoard + "wait 100000000\n"),
                  0);
        ASSERT_TRUE(given);
        size_t gap = 0;
        for (size_t i = 1; i < seen.size(); i++)
            if (seen[i].time - seen[i - 1].time > seen[gap].time - seen[gap > 0 ? gap - 1 : 0].time)
                gap = i;
        ASSERT_GT(gap, 0u);
        EXPECT_GE(seen[gap].time - seen[gap - 1].time, 2900u); // no frame while it was open
        EXPECT_LE(seen[gap].bar - seen[gap - 1].bar, 1);       // 3 s would be 30 pixels
        EXPECT_LE(std::abs(seen[gap].energy - seen[gap - 1].energy), 3);
        EXPECT_GE(seen.back().bar, seen[gap].bar + 5); // and it runs on afterwards
        EXPECT_FALSE(QVIsScreenSuspended());
    }
}

TEST_F(CommandsTest, InstructionsWithoutABrowserSayWhereTheHelpPageIs) {
    run.onFrame = [](GameRun& r, int32_t) {
        if (r.frames == 1) PlatTestSetFailures(PLAT_FAIL_START_VIEWER);
    };
    ASSERT_EQ(TestRunGame(run, home,
                          "wait 1000\nmenu Tools \"Instructions...\"\nwait 300\nkey enter\n"
                          "wait 300\nquit\n"),
              0);
    PlatTestSetFailures(0);
    ASSERT_EQ(PlatMessageBoxCount(), 1);
    EXPECT_EQ(Caption(0), "Instructions");
    char text[1024];
    PlatUtf16To8(text, sizeof text, PlatMessageBoxAt(0)->text);
    EXPECT_NE(std::string(text).find("/pavonix.htm"), std::string::npos) << text;
    EXPECT_EQ(run.States(), std::vector<int32_t>{APP_STATE_TITLE});
}
