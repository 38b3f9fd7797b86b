// pavonix-test: threads
// Sound effects: reading the WAVE resources, the effect channels taken in turn, the effects
// volume and mode.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/audio_support.h"
#include "tests/support/test_support.h"
#include "zel/audio/audio_output.h"
#include "zel/audio/sound_effects.h"
#include "zel/store/settings.h"
#include "zel/tracker/atrak.h"

namespace {

// Drives the effects code through its public calls and then inspects the shared state behind them:
// the sample slots and turn counter in `g_qvEffects`, the channels of `g_atrakMixer` and the
// volume in `g_qvSettings`. A test hands `Start` a set of sound numbers with WAVE images, and
// starting audio reads them into slots numbered from sound 4000. `QVStartEffectSample` then puts a
// slot on the channel whose turn it is. The state is global, so the fixture resets it both before
// and after a test.
class SoundEffectsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TestStartPlatform();
        ResetAudioForTest();
    }
    void TearDown() override {
        QVStopAudio();
        ResetAudioForTest();
    }

    void Start(const std::vector<std::pair<int32_t, std::vector<uint8_t>>>& images) {
        // The resources must be in place before audio starts, because starting it is what fills
        // the slots. Output is then switched off so that the channels stay as the calls left them
        // and their pointers can be compared exactly.
        InstallWaveResources(&resources, images);
        QVStartAudio();
        QVEnableAudioOutput(false);
    }

    // Kept in the fixture because loaded slots point at these images instead of copying them; a
    // local in `Start` would leave them dangling.
    TestWaveResources resources;
};

TEST_F(SoundEffectsTest, ReadsTheDataChunkWhereverItFollows) {
    std::vector<uint8_t> samples = {130, 140, 150, 160, 170};
    Start({
        {4000, MakeWaveImage(samples)},
        // an odd-sized chunk before "data" is skipped without a pad byte
        {4001, MakeWaveImage(samples, {{"LIST", {1, 2, 3}}})},
        {4002, MakeWaveImage(samples, {{"fact", {0, 0, 0, 0}}, {"junk", {}}})},
        {4031, MakeWaveImage({128})},
    });
    for (int k : {0, 1, 2}) {
        const QVSampleSlot& s = g_qvEffects.sample[k];
        ASSERT_TRUE(s.loaded) << k;
        EXPECT_EQ(s.dataLength, 5u);
        EXPECT_EQ(std::vector<uint8_t>(s.data, s.data + s.dataLength), samples);
        EXPECT_EQ(s.resource, resources.images[size_t(k)].data());
        EXPECT_EQ(s.resourceSize, resources.images[size_t(k)].size());
        EXPECT_EQ(s.formatTag, 1);
        EXPECT_EQ(s.channels, 1);
        EXPECT_EQ(s.samplesPerSecond, 8000u);
        EXPECT_EQ(s.bytesPerSecond, 8000u);
        EXPECT_EQ(s.blockAlign, 1);
        EXPECT_EQ(s.bitsPerSample, 8);
    }
    // Slots are not packed: sound 4003 has no resource, so slot 3 stays empty, while 4031 lands in
    // slot 31.
    EXPECT_FALSE(g_qvEffects.sample[3].loaded);
    EXPECT_TRUE(g_qvEffects.sample[31].loaded);
}

TEST_F(SoundEffectsTest, MalformedResourcesAreNeverReadPastTheirEnd) {
    std::vector<uint8_t> samples = {130, 140, 150};
    std::vector<uint8_t> truncated = MakeWaveImage(samples);
    truncated.pop_back();
    std::vector<uint8_t> runaway = MakeWaveImage(samples, {{"LIST", {9}}}, false);
    // The image ends with the LIST chunk's four size bytes and its one data byte, so this range
    // overwrites just the size.
    for (size_t i = runaway.size() - 5; i < runaway.size() - 1; ++i) {
        runaway[i] = 0xFF; // the chunk claims 4 GB
    }
    std::vector<uint8_t> whole = MakeWaveImage(samples);
    std::vector<uint8_t> noFormat(whole.begin(), whole.begin() + 30);
    Start({
        {4000, MakeWaveImage(samples, {{"LIST", {1, 2}}}, false)}, // no "data" at all
        {4001, runaway},
        {4002, noFormat},
        {4003, truncated}, // "data" longer than the resource
        {4004, MakeWaveImage(samples)},
    });
    EXPECT_FALSE(g_qvEffects.sample[0].loaded);
    EXPECT_FALSE(g_qvEffects.sample[1].loaded);
    EXPECT_FALSE(g_qvEffects.sample[2].loaded);
    ASSERT_TRUE(g_qvEffects.sample[3].loaded);
    // A data chunk that runs over is cut to what is there, not refused: three samples claimed, two
    // present.
    EXPECT_EQ(g_qvEffects.sample[3].dataLength, 2u);
    EXPECT_TRUE(g_qvEffects.sample[4].loaded);
    EXPECT_EQ(QVGetAudioType(), QV_AUDIO_WAVE);
}

TEST_F(SoundEffectsTest, NoReadableSampleMeansNoAudio) {
    // Neither entry can give a sample: 4000 lacks a data chunk, and 4032 would be slot 32, one
    // past the last.
    Start({{4000, MakeWaveImage({1}, {}, false)}, {4032, MakeWaveImage({1, 2})}});
    EXPECT_EQ(QVGetAudioType(), QV_AUDIO_NONE);
    EXPECT_FALSE(QVIsAudioAvailable());
    EXPECT_EQ(g_atrakMixer.channels, 0);
    QVStartEffectSample(0);
    EXPECT_EQ(g_qvEffects.effectChannelTurn, 0);
    // Nor is it looked for again.
    EXPECT_EQ(QVLoadSampleResources(), 0);
}

TEST_F(SoundEffectsTest, EffectsTakeTheFourChannelsInTurn) {
    std::vector<uint8_t> a = {200, 200, 200}, b = {50, 60};
    Start({{4000, MakeWaveImage(a)}, {4001, MakeWaveImage(b)}});
    g_qvSettings.effectsVolume = 300;
    const uint8_t* da = g_qvEffects.sample[0].data;
    const uint8_t* db = g_qvEffects.sample[1].data;
    for (int i = 0; i < 4; ++i)
        QVStartEffectSample(0);
    // The fifth cuts the first, whether or not it has finished.
    QVStartEffectSample(1);
    // Four starts bring the turn from 0 round to 0 again, and the fifth moves it to 1.
    EXPECT_EQ(g_qvEffects.effectChannelTurn, 1);
    const AtrakChannel& first = g_atrakMixer.channel[0];
    EXPECT_EQ(first.currentPtr, db);
    EXPECT_EQ(first.endPtr, db + 2);
    EXPECT_EQ(first.loopStartPtr, nullptr);
    EXPECT_EQ(first.sampleBasePeriod, 4281);
    // The sample's base period over 5, truncated: 4281 / 5 = 856.
    EXPECT_EQ(first.period, 856);
    EXPECT_EQ(first.step, 23800);
    EXPECT_EQ(first.volume, 300);
    for (int k = 1; k < 4; ++k)
        EXPECT_EQ(g_atrakMixer.channel[k].currentPtr, da);
}

TEST_F(SoundEffectsTest, UnloadedSlotSilencesItsChannelAndSlotsBeyond31DoNotExist) {
    Start({{4000, MakeWaveImage({200, 200})}});
    QVStartEffectSample(0);
    QVStartEffectSample(0);
    ASSERT_NE(g_atrakMixer.channel[0].currentPtr, nullptr);
    QVStartEffectSample(32); // sound 4032
    QVStartEffectSample(61535);
    QVStartEffectSample(-1);
    // Only the two valid starts count; a slot number out of range neither uses up a turn nor
    // touches a channel.
    EXPECT_EQ(g_qvEffects.effectChannelTurn, 2);
    EXPECT_NE(g_atrakMixer.channel[0].currentPtr, nullptr);
    // An empty slot within range does take its turn: these two use channels 2 and 3, so the next
    // one reaches channel 0 and stops the sample there.
    for (int i = 0; i < 2; ++i)
        QVStartEffectSample(5);
    QVStartEffectSample(5); // turn 0 again
    EXPECT_EQ(g_atrakMixer.channel[0].currentPtr, nullptr);
    EXPECT_EQ(g_qvEffects.effectChannelTurn, 1);
}

TEST_F(SoundEffectsTest, VolumeIsScaledByTheMixersChannels) {
    Start({{4000, MakeWaveImage({200, 200})}});
    struct Case {
        int32_t channels;
        bool music;
        int16_t volume;
        int16_t expected;
    } cases[] = {
        {4, false, 200, 200},  // effects alone: the volume itself
        {12, true, 200, 300},  // 8 music channels: (12 / 2) x v / 4 = 1.5 v
        {12, false, 200, 600}, // v x n / 4
        {5, true, 511, 255},   // (5 / 2) x 511 / 4, truncated
        {4, false, 0, 0},
    };
    for (const Case& c : cases) {
        // The reset comes first because the scaling depends on the mixer's channel count.
        AtrakResetMixer(&g_atrakMixer, c.channels);
        QVSetEffectsMusicAttached(c.music);
        QVSetSoundEffectVolume(c.volume);
        // The setting holds the unscaled volume, so a later change in channels does not compound
        // the factor.
        EXPECT_EQ(g_qvSettings.effectsVolume, c.volume);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(g_atrakMixer.channel[k].volume, c.expected)
                << c.channels << " channels, music " << c.music;
        }
        EXPECT_EQ(g_atrakMixer.channel[4].volume, 0) << "music channels are not touched";
    }
    // A new effect takes the stored volume as it is.
    QVSetEffectsMusicAttached(true);
    AtrakResetMixer(&g_atrakMixer, 12);
    QVSetSoundEffectVolume(200);
    // Read before the start, which moves the turn on. The four channels stand at 300 here, so 200
    // shows that the new effect skipped the scaling.
    int turn = g_qvEffects.effectChannelTurn;
    QVStartEffectSample(0);
    EXPECT_EQ(g_atrakMixer.channel[turn].volume, 200);
}

TEST_F(SoundEffectsTest, ModeAndEffectiveVolume) {
    Start({{4000, MakeWaveImage({200})}});
    EXPECT_EQ(QVGetSoundEffectMode(), QV_EFFECTS_ON);
    QVSetSoundEffectVolume(384);
    EXPECT_EQ(QVGetEffectiveEffectsVolume(), 384);
    QVSetSoundEffectMode(QV_EFFECTS_OFF);
    EXPECT_EQ(QVGetSoundEffectMode(), QV_EFFECTS_OFF);
    EXPECT_EQ(QVGetEffectiveEffectsVolume(), 0);
    EXPECT_EQ(g_qvSettings.effectsVolume, 384) << "switching off keeps the volume";
}

} // namespace
