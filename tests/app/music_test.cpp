// pavonix-test: threads
// The game's music: started at start-up where it was last started, restarted at the order
// position a state asks for, and heard on the title screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/commands.h"
#include "app/game_record.h"
#include "app/music.h"
#include "app/states.h"
#include "platform/plat_menubar.h"
#include "platform/plat_text.h"
#include "tests/app/game_runner.h"
#include "tests/support/audio_support.h"
#include "tests/support/test_support.h"
#include "zel/audio/music.h"
#include "zel/core/qv_app.h"
#include "zel/store/settings.h"

namespace {

class AppMusicTest : public ::testing::Test {
  protected:
    void SetUp() override {
        home = TestStartPlatform();
        ResetMusicForTest();
        g_appPrefs = AppPrefs{};
    }
    void TearDown() override {
        QVResetMusic();
        AtrakClearMixer(&g_atrakMixer);
    }

    void Render(int samples) {
        std::vector<int16_t> out(static_cast<size_t>(samples));
        AtrakRenderSamples(&g_atrakMixer, out.data(), samples);
    }

    std::string home;
};

TEST_F(AppMusicTest, StartsWhereTheMusicWasLastStarted) {
    for (int16_t order : {0, 22}) {
        g_appPrefs.musicOrder = order;
        AppStartMusic();
        ASSERT_TRUE(QVIsMusicAttached());
        EXPECT_EQ(g_atrakMixer.tickCallback, AtrakOnTick);
        Render(100);
        EXPECT_EQ(g_atrakPlayer.orderPosition, order);
        EXPECT_EQ(g_atrakPlayer.row, 0);
        QVResetMusic();
    }
}

TEST_F(AppMusicTest, WithoutTheModuleNothingIsAttached) {
    // The user's copy shadows the shipped one; an unreadable one is not found at all.
    TestWriteFile(home + "/pavonix-music.s3m", "not a module");
    testing::internal::CaptureStderr();
    AppStartMusic();
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(QVIsMusicAttached());
    EXPECT_EQ(g_atrakMixer.channels, 4);
    // Nor do the states' restarts attach anything, which would cut the effects playing.
    g_atrakMixer.channel[0].currentPtr = reinterpret_cast<const uint8_t*>(&g_atrakMixer);
    AppRestartMusic(APP_MUSIC_PLAYING_ORDER);
    EXPECT_FALSE(QVIsMusicAttached());
    EXPECT_NE(g_atrakMixer.channel[0].currentPtr, nullptr);
    g_atrakMixer.channel[0].currentPtr = nullptr;
    std::remove((home + "/pavonix-music.s3m").c_str());
}

TEST_F(AppMusicTest, RestartingGoesToTheOrderFromItsFirstRow) {
    AppStartMusic();
    Render(5 * 22050);
    EXPECT_GT(g_atrakPlayer.row, 0);
    AppRestartMusic(APP_MUSIC_PLAYING_ORDER);
    Render(1);
    EXPECT_EQ(g_atrakPlayer.orderPosition, 22);
    EXPECT_EQ(g_atrakPlayer.row, 0);
    EXPECT_EQ(g_atrakPlayer.tempo, 175); // the theme for play sets its own
    AppRestartMusic(APP_MUSIC_OTHER_ORDER);
    Render(1);
    EXPECT_EQ(g_atrakPlayer.orderPosition, 0);
    EXPECT_EQ(g_atrakPlayer.tempo, 125);
}

// The whole program: the title plays the title theme, play switches to the theme for play,
// and leaving play switches back; restarting the theme already playing does nothing.
TEST(AppMusicFlow, TheTitlePlaysOrder0AndPlaySwitchesTo22AndBack) {
    std::string home = TestTempDir();
    GameRun run;
    std::vector<std::pair<int32_t, int>> seen; // (state, order position), at each state entry
    int playingRowsAt22 = 0;
    run.onFrame = [&](GameRun&, int32_t newState) {
        int32_t state = QVGetCurrentState();
        int order = g_atrakPlayer.orderPosition;
        if (newState) seen.push_back({state, order});
        if (state == APP_STATE_PLAYING && order >= 22) playingRowsAt22++;
        if (state == APP_STATE_TITLE || state == APP_STATE_GAME_OVER) {
            EXPECT_LT(order, 22) << state;
        }
        if (state == APP_STATE_PLAYING) {
            EXPECT_GE(order, 22);
        }
    };
    // The tutorial starts from the title's help button; 'a' and Enter abandon it.
    ASSERT_EQ(TestRunGame(run, home,
                          "seed 9\nwait 3000\ntap 200 215\nwait 4000\nkey a\nwait 100\n"
                          "key enter\nwait 3000\nquit\n"),
              0);
    ASSERT_EQ(run.States(),
              (std::vector<int32_t>{APP_STATE_TITLE, APP_STATE_PLAYING, APP_STATE_GAME_OVER}));
    EXPECT_GT(playingRowsAt22, 10);
    EXPECT_EQ(g_appPrefs.musicOrder, 0); // stored for the next start
    EXPECT_TRUE(QVIsMusicAttached());
}

// Easy plays the first theme for play; Medium and Hard the second, from order 60, and its
// orders alone while the game runs or waits paused.
TEST(AppMusicFlow, MediumAndHardPlayTheSecondThemeForPlay) {
    struct Case {
        const char* what;
        const char* tap; // the title's button
        int first, end;
    };
    for (const Case& c :
         {Case{"Easy", "tap 30 215\n", 22, 60}, Case{"Medium", "tap 88 215\n", 60, 256},
          Case{"Hard", "tap 148 215\n", 60, 256}}) {
        SCOPED_TRACE(c.what);
        GameRun run;
        int playingRows = 0, outside = 0;
        run.onFrame = [&](GameRun&, int32_t) {
            int32_t state = QVGetCurrentState();
            if (state != APP_STATE_PLAYING && state != APP_STATE_PAUSED) return;
            if (g_game.phase == APP_PHASE_TUTORIAL) return;
            int order = g_atrakPlayer.orderPosition;
            if (order >= c.first && order < c.end)
                playingRows++;
            else
                outside++;
        };
        std::string script = TestScriptAfterTutorial();
        size_t easy = script.rfind("tap 30 215\n");
        ASSERT_NE(easy, std::string::npos);
        script.replace(easy, 11,
                       std::string(c.tap) + "wait 3000\nkey p\nwait 1000\nkey p\n"
                                            "wait 2000\nquit\n");
        ASSERT_EQ(TestRunGame(run, TestTempDir(), script), 0);
        EXPECT_GT(playingRows, 50);
        EXPECT_EQ(outside, 0);
    }
}

TEST(AppMusicFlow, RestartingTheOrderAlreadyPlayingDoesNothing) {
    TestStartPlatform();
    QVResetMusic();
    AtrakClearMixer(&g_atrakMixer);
    AtrakSetMixerRate(&g_atrakMixer, 22050);
    AtrakResetMixer(&g_atrakMixer, 4);
    PlatStrCopy16(g_qvAppGlobals.machineKeyPath, 256, u"SOFTWARE\\Apps\\Qorvell Pavonix");
    g_appPrefs = AppPrefs{};
    g_appPrefs.musicOrder = 22;
    AppStartMusic();
    std::vector<int16_t> out(3 * 22050);
    AtrakRenderSamples(&g_atrakMixer, out.data(), int32_t(out.size()));
    int row = g_atrakPlayer.row;
    ASSERT_GT(row, 0);
    AppSelectMusicForState(APP_STATE_PAUSED); // another state that plays order 22
    AppPlayMusicFrom(22);
    EXPECT_EQ(g_atrakPlayer.row, row);
    EXPECT_EQ(g_atrakPlayer.orderPosition, 22);
    AppSelectMusicForState(APP_STATE_HIGHSCORES);
    AtrakRenderSamples(&g_atrakMixer, out.data(), 1);
    EXPECT_EQ(g_atrakPlayer.orderPosition, 0);
    EXPECT_EQ(g_atrakPlayer.row, 0);
    EXPECT_EQ(g_appPrefs.musicOrder, 0);
    QVResetMusic();
    AtrakClearMixer(&g_atrakMixer);
}

// Twenty seconds of the title screen, recorded by the headless program: music, at sane levels,
// never silent for a second.
TEST(AppMusicFlow, TwentySecondsOfTheTitleScreenAreMusic) {
    std::string home = TestTempDir();
    std::string script = home + "/title.txt", wav = home + "/title.wav";
    TestWriteFile(script, "wait 20000\nquit\n");
    TestRunResult r =
        TestRunPavonix({"--headless", "--home", home, "--script", script, "--audio-out", wav});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    CaptureFile capture = ReadCaptureFile(wav);
    ASSERT_TRUE(capture.ok);
    EXPECT_EQ(capture.rate, 22050u);
    ASSERT_GE(capture.samples.size(), size_t(19 * 22050));
    int peak = 0;
    double quietest = 1e9;
    for (size_t at = 0; at + 22050 <= capture.samples.size(); at += 22050) {
        double sum = 0;
        for (size_t i = at; i < at + 22050; ++i) {
            sum += double(capture.samples[i]) * capture.samples[i];
            peak = std::max(peak, std::abs(int(capture.samples[i])));
        }
        quietest = std::min(quietest, std::sqrt(sum / 22050));
    }
    EXPECT_LT(peak, 32767);
    EXPECT_GT(peak, 3000);
    EXPECT_GT(quietest, 300.0);
}

// The menu bar's music button switches the music off and on again through the player: off,
// every music channel falls silent while the music goes on; on, it is heard again.
TEST(AppMusicFlow, TheMusicButtonSilencesThePlayingMusic) {
    std::string home = TestTempDir();
    GameRun run;
    std::vector<int> volumes; // the loudest music channel, on each frame after a tap
    bool tapped = false;
    run.onFrame = [&](GameRun& r, int32_t) {
        if (r.frames == 5 && !tapped) {
            PlatRect b{};
            ASSERT_TRUE(PlatMenuBarGetButtonRect(g_qvAppGlobals.menuBar, APP_CMD_MUSIC_BUTTON, &b));
            std::string tap = "tap " + std::to_string(b.x + b.w / 2) + " " +
                              std::to_string(b.y + b.h / 2 - 26) + "\n";
            TestGive(r, tap + "wait 1000\n" + tap + "wait 1000\nquit\n");
            tapped = true;
        }
        int loudest = 0;
        for (int k = 0; k < g_atrakPlayer.musicChannelCount; ++k)
            loudest = std::max(loudest, int(g_atrakMixer.channel[4 + k].volume));
        volumes.push_back(loudest);
    };
    ASSERT_EQ(TestRunGame(run, home, "wait 100000000\n"), 0);
    ASSERT_TRUE(tapped);
    // Heard before the first tap, silent between the taps, heard after the second.
    size_t silentFrom = 0, silentTo = 0;
    for (size_t i = 5; i < volumes.size(); ++i) {
        if (!volumes[i] && !silentFrom) silentFrom = i;
        if (volumes[i] && silentFrom && !silentTo) silentTo = i;
    }
    EXPECT_GT(volumes[4], 0);
    EXPECT_GT(silentFrom, 0u);
    EXPECT_GT(silentTo, silentFrom + 3);
    EXPECT_FALSE(QVIsMusicMuted());
}

} // namespace
