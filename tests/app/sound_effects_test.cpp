// The game's sound effects: the table, priorities within one sound step, effects off.
#include <gtest/gtest.h>

#include "app/sound_effects.h"
#include "platform/plat_test.h"
#include "platform/plat_time.h"
#include "tests/support/audio_support.h"
#include "zel/audio/audio_output.h"
#include "zel/audio/sound_buffer.h"
#include "zel/audio/sound_effects.h"
#include "zel/tracker/atrak.h"

namespace {

class AppSoundEffectsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PlatTestReset();
        ResetAudioForTest();
        std::vector<std::pair<int32_t, std::vector<uint8_t>>> images;
        for (int32_t id = 4000; id <= 4009; ++id) {
            images.push_back({id, MakeWaveImage(std::vector<uint8_t>(size_t(id - 3990), 150))});
        }
        InstallWaveResources(&resources, images);
        QVStartAudio();
        QVEnableAudioOutput(false);
    }
    void TearDown() override {
        QVStopAudio();
        ResetAudioForTest();
    }

    static const SoundNote& Current() {
        return g_qvSoundBuffer.ring[g_qvSoundBuffer.soundBufferPosition];
    }
    static void Step() {
        PlatSleep(40);
        RunSound();
    }

    TestWaveResources resources;
};

TEST_F(AppSoundEffectsTest, EachIndexQueuesItsSoundAtItsPriority) {
    struct Entry {
        int32_t priority, sound;
    } table[APP_SFX_COUNT] = {{1, 4000}, {5, 4000}, {5, 4001},  {5, 4003},  {15, 4004},
                              {5, 4005}, {5, 4006}, {20, 4007}, {20, 4008}, {25, 4009}};
    for (int i = 0; i < APP_SFX_COUNT; ++i) {
        AppPlaySoundEffect(i);
        EXPECT_EQ(Current().note, table[i].sound) << "effect " << i;
        EXPECT_EQ(Current().priority, table[i].priority) << "effect " << i;
        EXPECT_EQ(Current().value, 64);
        QVClearSoundBuffer();
    }
    AppPlaySoundEffect(-1);
    AppPlaySoundEffect(APP_SFX_COUNT);
    EXPECT_EQ(Current().note, 0);
}

TEST_F(AppSoundEffectsTest, EnergyLossOutranksAPutBackInTheSameStep) {
    for (bool lossFirst : {false, true}) {
        QVClearSoundBuffer();
        if (lossFirst) AppPlaySoundEffect(APP_SFX_ENERGY_LOST);
        AppPlaySoundEffect(APP_SFX_PUT_BACK);
        if (!lossFirst) AppPlaySoundEffect(APP_SFX_ENERGY_LOST);
        EXPECT_EQ(Current().note, 4004) << (lossFirst ? "loss first" : "loss second");
    }
    int turn = g_qvEffects.effectChannelTurn;
    Step();
    EXPECT_EQ(g_atrakMixer.channel[turn].currentPtr, g_qvEffects.sample[4].data);
    EXPECT_EQ(g_qvEffects.effectChannelTurn, (turn + 1) & 3) << "the other one is dropped";
}

TEST_F(AppSoundEffectsTest, EffectsOffQueueNothingButAQueuedNoteStillPlays) {
    AppPlaySoundEffect(APP_SFX_LIFT);
    QVSetSoundEffectMode(QV_EFFECTS_OFF);
    AppPlaySoundEffect(APP_SFX_SET_DOWN);
    EXPECT_EQ(Current().note, 4005);
    Step();
    EXPECT_EQ(g_atrakMixer.channel[0].currentPtr, g_qvEffects.sample[5].data);
    AppPlaySoundEffect(APP_SFX_LEVEL_DONE);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(g_qvSoundBuffer.ring[i].note, 0);
}

TEST_F(AppSoundEffectsTest, FiveEffectsInARowComeBackToTheFirstChannel) {
    int effects[] = {APP_SFX_LIFT, APP_SFX_SET_DOWN, APP_SFX_LIFT, APP_SFX_PUT_BACK,
                     APP_SFX_ENERGY_LOST};
    for (int e : effects) {
        AppPlaySoundEffect(e);
        Step();
    }
    EXPECT_EQ(g_atrakMixer.channel[0].currentPtr, g_qvEffects.sample[4].data);
    EXPECT_EQ(g_atrakMixer.channel[1].currentPtr, g_qvEffects.sample[6].data);
    EXPECT_EQ(g_atrakMixer.channel[3].currentPtr, g_qvEffects.sample[3].data);
}

} // namespace
