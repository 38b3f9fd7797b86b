// pavonix-test: threads
// The framework's music: finding the module, attaching it to the mixer, and the music volume
// and on/off switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/backends/headless/headless_audio.h"
#include "platform/plat_registry.h"
#include "platform/plat_text.h"
#include "tests/support/audio_support.h"
#include "tests/support/test_support.h"
#include "tests/support/tracker_support.h"
#include "zel/audio/audio_output.h"
#include "zel/audio/music.h"
#include "zel/audio/sound_effects.h"
#include "zel/core/qv_app.h"
#include "zel/store/settings.h"

namespace {

class MusicTest : public ::testing::Test {
  protected:
    void SetUp() override {
        home = TestStartPlatform();
        QVResetEffects();
        g_qvAppConfig = QVAppConfig{};
        ResetMusicForTest();
        g_qvSettings.soundEffectsMode = 3;
    }
    void TearDown() override {
        QVResetMusic();
        AtrakClearMixer(&g_atrakMixer);
    }

    // Eight channels, one note each on the first row of every pattern.
    TestModuleDesc Desc() {
        TestModuleDesc desc;
        desc.channels = 8;
        desc.orders = {0, 1};
        desc.samples = {TestSample{TestWave(60000), 40}};
        std::vector<TestCell> cells;
        for (int k = 0; k < 8; ++k)
            cells.push_back({0, k, NOTE_C4, 1});
        desc.patterns = {cells, cells};
        return desc;
    }

    void Render(int samples) {
        std::vector<int16_t> out(static_cast<size_t>(samples));
        AtrakRenderSamples(&g_atrakMixer, out.data(), samples);
    }

    void SetInstallDir(const char16_t* folder) {
        PlatKey key;
        ASSERT_EQ(PlatRegOpenKey(PLAT_REG_LOCAL_MACHINE, g_qvAppGlobals.machineKeyPath, true, &key),
                  PLAT_REG_OK);
        if (folder)
            PlatRegSetValue(key, u"InstallDir", PLAT_REG_STRING, folder,
                            uint32_t((PlatStrLen16(folder) + 1) * 2));
        else
            PlatRegDeleteValue(key, u"InstallDir");
        PlatRegCloseKey(key);
    }

    std::string home;
};

TEST_F(MusicTest, AttachingRebuildsTheMixerForTheModule) {
    ASSERT_TRUE(LoadTestModule(&g_atrakModule, BuildTestModule(Desc()), home));
    QVAttachMusic(&g_atrakModule);
    EXPECT_TRUE(QVIsMusicAttached());
    AtrakPlayer* p = QVGetMusicPlayer();
    EXPECT_EQ(p, &g_atrakPlayer);
    EXPECT_EQ(p->mixer, &g_atrakMixer);
    EXPECT_EQ(p->firstMusicChannel, 4);
    EXPECT_EQ(p->musicChannelCount, 8);
    EXPECT_EQ(g_atrakMixer.channels, 12);
    EXPECT_EQ(g_atrakMixer.tickCallback, AtrakOnTick);
    EXPECT_EQ(g_atrakMixer.tickUser, p);
    // With music the effects are raised against the 12 channels: (12 / 2) x 256 / 4.
    EXPECT_EQ(g_atrakMixer.channel[0].volume, 384);
    Render(10);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(g_atrakMixer.channel[4 + k].volume, 40) << k;

    // Attaching none takes the player off the mixer again.
    QVAttachMusic(nullptr);
    EXPECT_FALSE(QVIsMusicAttached());
    EXPECT_EQ(g_atrakMixer.channels, 4);
    EXPECT_EQ(g_atrakMixer.tickCallback, nullptr);
    EXPECT_EQ(g_atrakMixer.channel[0].volume, 256);
}

TEST_F(MusicTest, AttachingTheAttachedModuleOnlyResetsThePlayer) {
    ASSERT_TRUE(LoadTestModule(&g_atrakModule, BuildTestModule(Desc()), home));
    QVAttachMusic(&g_atrakModule);
    AtrakStartAtOrder(&g_atrakPlayer, 1);
    Render(20000);
    EXPECT_EQ(g_atrakPlayer.orderPosition, 1);
    g_atrakMixer.channel[0].volume = 7; // an effect playing
    QVAttachMusic(&g_atrakModule);
    EXPECT_EQ(g_atrakPlayer.orderPosition, 0);
    EXPECT_EQ(g_atrakPlayer.row, 0);
    EXPECT_EQ(g_atrakMixer.channel[4].currentPtr, nullptr);
    EXPECT_EQ(g_atrakMixer.channel[0].volume, 7); // no rebuild
}

TEST_F(MusicTest, VolumeAndMute) {
    ASSERT_TRUE(LoadTestModule(&g_atrakModule, BuildTestModule(Desc()), home));
    QVAttachMusic(&g_atrakModule);
    Render(100);
    QVSetMusicVolume(128);
    EXPECT_EQ(g_qvSettings.musicVolume, 128);
    EXPECT_EQ(g_atrakMixer.channel[5].volume, 20);
    EXPECT_EQ(QVGetEffectiveMusicVolume(), 128);

    QVSetMusicMuted(true);
    EXPECT_TRUE(QVIsMusicMuted());
    EXPECT_EQ(g_qvSettings.musicMuted, 1);
    EXPECT_EQ(QVGetEffectiveMusicVolume(), 0);
    EXPECT_EQ(g_atrakMixer.channel[5].volume, 0);
    EXPECT_EQ(g_qvSettings.musicVolume, 128); // kept for switching on again
    int rowWhenMuted = g_atrakPlayer.row;
    // The music goes on silently: ten rows later it is ten rows further.
    Render(10 * 2646);
    EXPECT_EQ(g_atrakPlayer.row, rowWhenMuted + 10);
    EXPECT_NE(g_atrakMixer.channel[5].currentPtr, nullptr);
    // A volume set while muted is stored, not heard.
    QVSetMusicVolume(256);
    EXPECT_EQ(g_atrakMixer.channel[5].volume, 0);

    QVSetMusicMuted(false);
    EXPECT_EQ(g_atrakPlayer.row, rowWhenMuted + 10);
    EXPECT_EQ(g_atrakMixer.channel[5].volume, 40);
    EXPECT_EQ(QVGetEffectiveMusicVolume(), 256);
}

TEST_F(MusicTest, LoadLooksInTheMusicFolderThenTheInstallFolder) {
    std::vector<uint8_t> image = BuildTestModule(Desc());
    std::filesystem::create_directories(home + "/tunes");
    std::filesystem::create_directories(home + "/inst");
    TestWriteFile(home + "/tunes/pavonix-music.s3m", std::string(image.begin(), image.end()));
    TestWriteFile(home + "/inst/pavonix-music.s3m", std::string(image.begin(), image.end()));
    TestWriteFile(home + "/pavonix-music.s3m", std::string(image.begin(), image.end()));
    struct Case {
        const char16_t* musicFolder;
        const char16_t* installDir; // null: no value
        const char* removeFirst;    // a copy to remove before loading
        int16_t status;
    } cases[] = {
        {u"\\tunes", u"\\nowhere", nullptr, 0},
        {u"\\nowhere", u"\\inst", nullptr, 0},
        {u"", u"\\inst", nullptr, 0},
        {u"", nullptr, nullptr, 0},               // no InstallDir: the root folder
        {u"", nullptr, "/pavonix-music.s3m", -5}, // and not there either
        {u"", u"\\nowhere", nullptr, -5},
    };
    for (const Case& c : cases) {
        if (c.removeFirst) std::remove((home + c.removeFirst).c_str());
        PlatStrCopy16(g_qvAppConfig.musicFolder, 128, c.musicFolder);
        SetInstallDir(c.installDir);
        EXPECT_EQ(QVLoadMusic(&g_atrakModule, u"pavonix-music.s3m"), c.status);
        EXPECT_EQ(g_atrakModule.loaded, c.status == 0 ? 1 : 0);
        AtrakReleaseModule(&g_atrakPlayer, &g_atrakModule);
    }
}

TEST_F(MusicTest, ARefusedModuleIsNotFound) {
    std::vector<uint8_t> image = BuildTestModule(Desc());
    image[0x2C] = 'X';
    std::filesystem::create_directories(home + "/inst");
    TestWriteFile(home + "/inst/bad.s3m", std::string(image.begin(), image.end()));
    SetInstallDir(u"\\inst");
    testing::internal::CaptureStderr();
    EXPECT_EQ(QVLoadMusic(&g_atrakModule, u"bad.s3m"), -5);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not a Scream Tracker 3"),
              std::string::npos);
    EXPECT_EQ(g_atrakModule.fileImage, nullptr);
}

TEST_F(MusicTest, ReleasingAnAttachedModuleTakesItOffThePlayer) {
    ASSERT_TRUE(LoadTestModule(&g_atrakModule, BuildTestModule(Desc()), home));
    QVAttachMusic(&g_atrakModule);
    Render(100);
    EXPECT_NE(g_atrakMixer.channel[4].currentPtr, nullptr);
    AtrakReleaseModule(&g_atrakPlayer, &g_atrakModule);
    EXPECT_EQ(g_atrakMixer.channel[4].currentPtr, nullptr);
    Render(10000); // nothing left that points into the freed image
    EXPECT_EQ(g_atrakMixer.channel[4].currentPtr, nullptr);
    EXPECT_FALSE(QVIsMusicAttached());
    EXPECT_EQ(g_atrakMixer.tickCallback, nullptr);
    // Read anew into the same record, the module is attached anew, channels and all.
    ASSERT_TRUE(LoadTestModule(&g_atrakModule, BuildTestModule(Desc()), home));
    QVAttachMusic(&g_atrakModule);
    EXPECT_EQ(g_atrakMixer.channels, 12);
    EXPECT_EQ(g_atrakMixer.tickCallback, AtrakOnTick);
    Render(100);
    EXPECT_NE(g_atrakMixer.channel[4].currentPtr, nullptr);
}

// The music through the wave output: rendered on the audio thread as the clock runs, muting
// silences it without stopping it, and switching it on again goes on from there.
TEST_F(MusicTest, PlaysThroughTheWaveOutput) {
    ResetAudioForTest();
    TestWaveResources resources;
    InstallWaveResources(&resources, {{4000, MakeWaveImage(std::vector<uint8_t>(400, 200))}});
    std::string capture = AudioTestPath("music.wav");
    HeadlessAudioSetCapturePath(capture.c_str());
    ASSERT_EQ(QVStartAudio(), 0);
    ASSERT_TRUE(LoadTestModule(&g_atrakModule, BuildTestModule(Desc()), home));
    QVAttachMusic(&g_atrakModule);
    AtrakStartAtOrder(&g_atrakPlayer, 0);
    TestAdvanceClock(1000);
    QVSetMusicMuted(true);
    size_t mutedAt = size_t(HeadlessAudioSamplesPlayed());
    int rowMuted = g_atrakPlayer.row;
    TestAdvanceClock(1000);
    QVSetMusicMuted(false);
    size_t unmutedAt = size_t(HeadlessAudioSamplesPlayed());
    EXPECT_GE(g_atrakPlayer.row, rowMuted + 7); // about 8 rows a second at tempo 125, speed 6
    TestAdvanceClock(1000);
    QVStopAudio();
    CaptureFile file = ReadCaptureFile(capture);
    ASSERT_TRUE(file.ok);
    ASSERT_GE(file.samples.size(), unmutedAt + 10000);
    auto loudness = [&](size_t from, size_t to) {
        int peak = 0;
        for (size_t i = from; i < to && i < file.samples.size(); ++i)
            peak = std::max(peak, std::abs(int(file.samples[i])));
        return peak;
    };
    // Heard, then silent while muted (past the two buffers already queued), then heard again.
    const size_t queued = 2 * QV_WAVE_BUFFER_SAMPLES;
    EXPECT_GT(loudness(queued, mutedAt), 500);
    EXPECT_EQ(loudness(mutedAt + queued, unmutedAt), 0);
    EXPECT_GT(loudness(unmutedAt + queued, file.samples.size()), 500);
    ResetAudioForTest();
}

} // namespace
