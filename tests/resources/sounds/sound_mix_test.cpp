// The sound effects in the game's mix: each one the game plays sits a little under the play
// music's loudness, and none clips at the top of the effects slider, alone or with others.
// Measured on the mixer's own output with the shipped samples and module, as the program
// plays them (its headless capture is this output).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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

TEST_F(SoundMixTest, EachEffectSitsFourToSixDecibelsUnderThePlayMusic) {
    // Four minutes of the play theme: nearly once round it.
    const double music = TestAWeightedRms(Render(240 * kRate), kRate);
    ASSERT_GT(music, 0);
    QVSetMusicMuted(true); // the music runs on, unheard, so the effect is measured alone
    for (int k : kPlayedEffects) {
        QVStartEffectSample(k);
        double db = TestDecibels(TestAWeightedRms(Render(EffectLength(k)), kRate), music);
        EXPECT_GE(db, -6.0) << "effect sample " << k;
        EXPECT_LE(db, -4.0) << "effect sample " << k;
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

} // namespace
