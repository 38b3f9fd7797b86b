// The sound effects in the game's mix: the cues stand over the play music and the moves sit
// just under it, none clips at the top of the effects slider, alone or with others, and a
// whole game comes out at a game's loudness without peaks. Measured on the mixer's own output
// with the shipped samples and module, and on the program's headless capture, which is what
// every backend plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/states.h"
#include "tests/app/game_runner.h"
#include "tests/support/audio_support.h"
#include "tests/support/test_support.h"
#include "zel/audio/music.h"
#include "zel/audio/sound_effects.h"
#include "zel/core/qv_app.h"
#include "zel/store/settings.h"

namespace {

const uint32_t kRate = 22050;
const int kPlayOrder = 22;
// The effects the game plays: put back, energy lost, lift, set down, level done, energy out.
const int kPlayedEffects[] = {3, 4, 5, 6, 7, 8};

class SoundMixTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TestStartPlatform();
        ResetAudioForTest();
        ResetMusicForTest(kRate);
        ASSERT_EQ(QVLoadSampleResources(), 0);
        ASSERT_EQ(QVLoadMusic(&g_atrakModule, u"pavonix-music.s3m"), 0);
        QVAttachMusic(&g_atrakModule);
        AtrakStartAtOrder(&g_atrakPlayer, kPlayOrder);
    }
    void TearDown() override {
        QVResetMusic();
        ResetAudioForTest();
    }

    static std::vector<int16_t> Render(size_t n) {
        std::vector<int16_t> out(n);
        for (size_t at = 0; at < n; at += 2000)
            AtrakRenderSamples(&g_atrakMixer, out.data() + at,
                               int32_t(std::min<size_t>(2000, n - at)));
        return out;
    }
    // Output samples an effect sounds for: its bytes at about 8008 a second.
    static size_t EffectLength(int k) {
        return size_t(g_qvEffects.sample[k].dataLength * uint64_t(kRate) / 8008);
    }
};

// The cues a player must not miss (energy lost, energy out, level done, the fanfare) stand 2 to
// 4 dB over the play music; the sounds of every move (lift, set down, put back) sit 0 to 3 dB
// under it.
TEST_F(SoundMixTest, TheCuesStandOverThePlayMusicAndTheMovesSitJustUnderIt) {
    // Four minutes of the play theme: nearly once round it.
    const double music = TestAWeightedRms(Render(240 * kRate), kRate);
    ASSERT_GT(music, 0);
    QVSetMusicMuted(true); // the music runs on, unheard, so the effect is measured alone
    struct Level {
        int sample;
        const char* name;
        double least, most;
    };
    const Level levels[] = {{4, "energy lost", 2, 4}, {8, "energy out", 2, 4},
                            {7, "level done", 2, 4},  {9, "fanfare", 2, 4},
                            {5, "lift", -3, 0},       {6, "set down", -3, 0},
                            {3, "put back", -3, 0}};
    for (const Level& l : levels) {
        QVStartEffectSample(l.sample);
        double db = TestDecibels(TestAWeightedRms(Render(EffectLength(l.sample)), kRate), music);
        EXPECT_GE(db, l.least) << l.name;
        EXPECT_LE(db, l.most) << l.name;
    }
}

TEST_F(SoundMixTest, NoEffectClipsAtTheTopOfTheEffectsSliderAloneOrTogether) {
    QVSetSoundEffectVolume(512);
    for (int16_t musicVolume : {256, 512}) {
        SCOPED_TRACE("music volume " + std::to_string(musicVolume));
        QVSetMusicVolume(musicVolume);
        AtrakStartAtOrder(&g_atrakPlayer, kPlayOrder);
        // Each effect alone, over the music.
        for (int k : kPlayedEffects) {
            QVStartEffectSample(k);
            EXPECT_EQ(TestClippedSamples(Render(EffectLength(k))), 0) << "effect sample " << k;
        }
        // A minute of play music with a new effect every 0.3 s, so that all four effect
        // channels keep sounding together.
        std::vector<int16_t> all;
        for (int i = 0; i < 200; ++i) {
            QVStartEffectSample(kPlayedEffects[i % 6]);
            std::vector<int16_t> part = Render(kRate * 3 / 10);
            all.insert(all.end(), part.begin(), part.end());
        }
        EXPECT_EQ(TestClippedSamples(all), 0);
    }
}

// A whole recorded game played headless with both sliders at the top, captured as the program
// plays it: the music and every effect the game played, together, never reach full scale.
TEST(SoundMixInPlay, AWholeGameAtTheTopOfBothSlidersNeverClips) {
    TestStartPlatform();
    ResetAudioForTest();
    std::string home = TestTempDir(), capture = home + "/played.wav";
    GameRun run;
    run.onFrame = [](GameRun& r, int32_t) {
        if (r.frames != 1) return;
        QVSetSoundEffectVolume(512);
        QVSetMusicVolume(512);
    };
    std::string script = TestReadFile(PAVONIX_SOURCE_DIR "/tests/replay/easy-drag.txt");
    ASSERT_FALSE(script.empty());
    EXPECT_EQ(TestRunGame(run, home, script, {"--audio-out", capture}), 0);
    CaptureFile played = ReadCaptureFile(capture);
    ASSERT_TRUE(played.ok);
    EXPECT_GT(played.samples.size(), size_t(4 * 60 * kRate)) << "four minutes of play or more";
    EXPECT_EQ(TestClippedSamples(played.samples), 0);
    ResetAudioForTest();
}

// A whole recorded game at the default volumes, captured as the program plays it, measured as
// EBU R128 has it (ffmpeg's ebur128 filter): at a game's loudness, -18 LUFS give or take 2, with
// its true peak at -1 dBFS or under.
TEST(SoundMixInPlay, AWholeGameAtTheDefaultVolumesIsAtAGamesLoudnessWithoutPeaks) {
    int status = -1;
    TestRunCommand("command -v ffmpeg >/dev/null 2>&1", &status);
    if (status != 0) GTEST_SKIP() << "ffmpeg is not installed (scripts/bootstrap installs it)";
    TestStartPlatform();
    ResetAudioForTest();
    std::string home = TestTempDir(), capture = home + "/played.wav";
    GameRun run;
    std::string script = TestReadFile(PAVONIX_SOURCE_DIR "/tests/replay/easy-drag.txt");
    ASSERT_FALSE(script.empty());
    EXPECT_EQ(TestRunGame(run, home, script, {"--audio-out", capture}), 0);
    ResetAudioForTest();
    std::string out = TestRunCommand("ffmpeg -hide_banner -nostats -i " + capture +
                                         " -af ebur128=peak=true -f null - 2>&1",
                                     &status);
    ASSERT_EQ(status, 0) << out;
    // The summary at the end: "I: -18.0 LUFS" and, under "True peak:", "Peak: -1.5 dBFS".
    auto value = [&out](const char* label) {
        size_t at = out.rfind(label);
        return at == std::string::npos ? 1e9 : std::atof(out.c_str() + at + std::strlen(label));
    };
    double integrated = value("I:"), truePeak = value("Peak:");
    EXPECT_NEAR(integrated, -18.0, 2.0) << out.substr(out.rfind("Summary"));
    EXPECT_LE(truePeak, -1.0) << out.substr(out.rfind("Summary"));
}

} // namespace
