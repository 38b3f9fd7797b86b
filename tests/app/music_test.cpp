// The game's music: started at start-up where it was last started, restarted at the order
// position a state asks for.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/game_record.h"
#include "app/music.h"
#include "platform/plat_text.h"
#include "tests/support/test_support.h"
#include "zel/shell/qv_app.h"
#include "zel/store/settings.h"
#include "zel/tracker/music.h"

namespace {

class AppMusicTest : public ::testing::Test {
  protected:
    void SetUp() override {
        home = TestStartPlatform();
        QVResetMusic();
        g_qvSettings = QVSettingsBlock{};
        g_qvSettings.musicVolume = 256;
        g_qvSettings.effectsVolume = 256;
        PlatStrCopy16(g_qvAppGlobals.machineKeyPath, 256, u"SOFTWARE\\Apps\\Qorvell Pavonix");
        atrakClearMixer(&g_atrakMixer);
        setMixerRate(&g_atrakMixer, 22050);
        resetMixer(&g_atrakMixer, 4);
        g_appPrefs = AppPrefs{};
    }
    void TearDown() override {
        QVResetMusic();
        atrakClearMixer(&g_atrakMixer);
    }

    void Render(int samples) {
        std::vector<int16_t> out(static_cast<size_t>(samples));
        renderSamples(&g_atrakMixer, out.data(), samples);
    }

    std::string home;
};

TEST_F(AppMusicTest, StartsWhereTheMusicWasLastStarted) {
    for (int16_t order : {0, 22}) {
        g_appPrefs.musicOrder = order;
        AppStartMusic();
        ASSERT_TRUE(QVIsMusicAttached());
        EXPECT_EQ(g_atrakMixer.tickCallback, onTick);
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
    EXPECT_EQ(g_atrakPlayer.tempo, 132); // the theme for play sets its own
    AppRestartMusic(APP_MUSIC_OTHER_ORDER);
    Render(1);
    EXPECT_EQ(g_atrakPlayer.orderPosition, 0);
    EXPECT_EQ(g_atrakPlayer.tempo, 96);
}

} // namespace
