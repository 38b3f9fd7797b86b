// pavonix-test: threads
// Audio start and stop and the wave output: what is set up, what is heard and when, and how
// the output closes and opens again.
#include <gtest/gtest.h>

#include <vector>

#include "platform/backend.h"
#include "platform/backends/headless/headless.h"
#include "platform/backends/headless/headless_audio.h"
#include "platform/plat_time.h"
#include "tests/support/audio_support.h"
#include "tests/support/test_support.h"
#include "zel/audio/audio_output.h"
#include "zel/audio/sound_buffer.h"
#include "zel/audio/sound_effects.h"
#include "zel/store/settings.h"
#include "zel/tracker/atrak.h"

namespace {

// 2000-sample buffers at 22050 Hz.
const int kBuffer = QV_WAVE_BUFFER_SAMPLES;

class AudioOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TestStartPlatform();
        ResetAudioForTest();
        InstallWaveResources(&resources, {{4000, MakeWaveImage(std::vector<uint8_t>(400, 200))}});
        capturePath = AudioTestPath("output.wav");
        HeadlessAudioSetCapturePath(capturePath.c_str());
    }
    void TearDown() override {
        QVStopAudio();
        ResetAudioForTest();
    }

    static uint32_t Flags(int i) { return g_qvAudio.header[i].flags; }

    // Index of the first sample at or after from that is not silent, -1 if none.
    static int FirstSound(const std::vector<int16_t>& samples, size_t from = 0) {
        for (size_t i = from; i < samples.size(); ++i) {
            if (samples[i] != 0) return int(i);
        }
        return -1;
    }

    TestWaveResources resources;
    std::string capturePath;
};

TEST_F(AudioOutputTest, StartSetsUpMixerSoundBufferAndOpenOutput) {
    EXPECT_EQ(QVStartAudio(), 0);
    EXPECT_EQ(QVGetAudioType(), QV_AUDIO_WAVE);
    EXPECT_TRUE(QVIsAudioAvailable());
    EXPECT_NE(g_qvSoundBuffer.ring, nullptr);
    EXPECT_EQ(g_qvSoundBuffer.segmentCount, 100);
    EXPECT_EQ(g_qvSoundBuffer.lastSoundStep, PlatGetTickCount() / 10);
    EXPECT_EQ(g_atrakMixer.channels, 4);
    EXPECT_EQ(g_atrakMixer.sps, 22050);
    EXPECT_EQ(g_atrakMixer.tickCallback, nullptr);
    EXPECT_EQ(g_qvSettings.effectsVolume, 256);
    EXPECT_EQ(g_qvSettings.musicVolume, 256);
    EXPECT_EQ(g_qvSettings.audioSettingsInitialised, 1);
    EXPECT_EQ(g_qvSettings.soundEffectsMode, QV_EFFECTS_ON);
    EXPECT_TRUE(g_qvAudio.outputOpen);
    EXPECT_NE(g_qvAudio.device, nullptr);
    EXPECT_NE(g_atrakMixer.lock, nullptr);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Flags(i), uint32_t(PLAT_WAVE_PREPARED | PLAT_WAVE_QUEUED)) << i;
        EXPECT_EQ(g_qvAudio.header[i].bufferLength, 4000u);
    }
}

TEST_F(AudioOutputTest, StoredSettingsAreKept) {
    g_qvSettings.audioSettingsInitialised = 1;
    g_qvSettings.effectsVolume = 100;
    g_qvSettings.musicVolume = 50;
    g_qvSettings.soundEffectsMode = QV_EFFECTS_OFF;
    QVStartAudio();
    EXPECT_EQ(g_qvSettings.effectsVolume, 100);
    EXPECT_EQ(g_qvSettings.musicVolume, 50);
    EXPECT_EQ(g_qvSettings.soundEffectsMode, QV_EFFECTS_OFF);
}

TEST_F(AudioOutputTest, WithoutSamplesNothingOpens) {
    InstallWaveResources(&resources, {});
    g_qvSettings.soundEffectsMode = 0;
    EXPECT_EQ(QVStartAudio(), 0);
    EXPECT_EQ(QVGetAudioType(), QV_AUDIO_NONE);
    EXPECT_FALSE(g_qvAudio.outputOpen);
    EXPECT_EQ(g_qvAudio.device, nullptr);
    EXPECT_EQ(g_atrakMixer.channels, 0);
    EXPECT_EQ(g_qvSettings.audioSettingsInitialised, 0);
    EXPECT_EQ(g_qvSettings.soundEffectsMode, QV_EFFECTS_ON);
    EXPECT_NE(g_qvSoundBuffer.ring, nullptr) << "notes are still consumed";
    QVEnableAudioOutput(true);
    EXPECT_EQ(g_qvAudio.device, nullptr);
}

void PullNothing(int16_t* out, int samples, void*) {
    for (int i = 0; i < samples; ++i)
        out[i] = 0;
}

TEST_F(AudioOutputTest, AnOutputThatCannotOpenStaysClosedUntilTheNextTry) {
    // The host's output is taken, so the device does not open.
    ASSERT_TRUE(HeadlessAudioOpen(8000, PullNothing, nullptr));
    EXPECT_EQ(QVStartAudio(), 0);
    EXPECT_FALSE(g_qvAudio.outputOpen);
    EXPECT_EQ(g_qvAudio.device, nullptr);
    HeadlessAudioClose();
    QVEnableAudioOutput(true);
    EXPECT_TRUE(g_qvAudio.outputOpen);
    EXPECT_NE(g_qvAudio.device, nullptr);
}

TEST_F(AudioOutputTest, AnEffectIsHeardBehindTheTwoQueuedBuffers) {
    QVStartAudio();
    PlatSleep(50); // within the first buffer
    QVStartEffectSample(0);
    PlatSleep(400);
    QVStopAudio();
    CaptureFile capture = ReadCaptureFile(capturePath);
    ASSERT_TRUE(capture.ok);
    // Rendered when the first buffer comes back, played after the second: 181 ms.
    EXPECT_EQ(FirstSound(capture.samples), 2 * kBuffer);
    // The effect's first sample: 3/4 of (200 - 128) x 256, at scale 64.
    EXPECT_EQ(capture.samples[2 * kBuffer], TestAsPlayed(int16_t(72 * 256 * 3 / 4)));
}

// The buffers the backend asks for, when they fit in the samples' room; two of 2000 samples
// otherwise. More, shorter buffers bring an effect out sooner.
TEST_F(AudioOutputTest, TheBackendsBufferLayoutIsUsedWhenItFits) {
    struct Case {
        uint32_t count, samples;     // asked for
        uint32_t usedCount, usedLen; // used
    } cases[] = {
        {4, 128, 4, 128}, {8, 500, 8, 500}, {2, 2000, 2, 2000}, {0, 0, 2, 2000}, {1, 1000, 2, 2000},
        {9, 64, 2, 2000}, {4, 16, 2, 2000}, {4, 1001, 2, 2000}, {2, 32, 2, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " x " << c.samples);
        PlatSetAudioBufferLayout(c.count, c.samples);
        QVStartAudio();
        EXPECT_EQ(g_qvAudio.bufferCount, int32_t(c.usedCount));
        for (uint32_t i = 0; i < QV_WAVE_MAX_BUFFERS; ++i) {
            bool used = i < c.usedCount;
            const PlatWaveHeader& h = g_qvAudio.header[i];
            EXPECT_EQ(h.bufferLength, used ? c.usedLen * 2 : 0u) << i;
            EXPECT_EQ(h.flags, used ? uint32_t(PLAT_WAVE_PREPARED | PLAT_WAVE_QUEUED) : 0u) << i;
            // One after another in the samples' room.
            if (used) {
                EXPECT_EQ(h.data, reinterpret_cast<uint8_t*>(g_qvAudio.samples + i * c.usedLen));
            }
        }
        PlatSleep(50);
        QVStartEffectSample(0);
        PlatSleep(400);
        QVStopAudio();
        CaptureFile capture = ReadCaptureFile(capturePath);
        ASSERT_TRUE(capture.ok);
        // Rendered when a buffer comes back, played behind the others still queued.
        int started = 50 * 22050 / 1000, heard = FirstSound(capture.samples);
        EXPECT_GE(heard, started);
        EXPECT_LE(heard, started + int((c.usedCount + 1) * c.usedLen));
        ResetAudioForTest();
        HeadlessAudioSetCapturePath(capturePath.c_str());
    }
    PlatSetAudioBufferLayout(0, 0);
}

// Buffers holding less than a sound step between them make the sound buffer play a note at
// once after a silent step; the handheld's two of 2000 samples leave it to its steps.
TEST_F(AudioOutputTest, ShortBuffersMakeTheSoundBufferPrompt) {
    struct Case {
        uint32_t count, samples;
        bool prompt;
    } cases[] = {{2, 32, true}, {4, 200, true}, {4, 221, false}, {0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " x " << c.samples);
        PlatSetAudioBufferLayout(c.count, c.samples);
        QVStartAudio();
        EXPECT_EQ(g_qvSoundBuffer.prompt != 0, c.prompt);
        QVEnableAudioOutput(false); // nothing is heard while closed: no hurry
        EXPECT_EQ(g_qvSoundBuffer.prompt, 0);
        QVStopAudio();
        ResetAudioForTest();
        HeadlessAudioSetCapturePath(capturePath.c_str());
    }
    PlatSetAudioBufferLayout(0, 0);
}

TEST_F(AudioOutputTest, ClosingWaitsForQueuedBuffersThenCloses) {
    QVStartAudio();
    PlatSleep(10);
    uint32_t before = PlatGetTickCount();
    QVEnableAudioOutput(false);
    uint32_t waited = PlatGetTickCount() - before;
    // Buffer 1 ends 181 ms after opening: two busy passes and one idle one.
    EXPECT_EQ(waited, 300u);
    EXPECT_FALSE(g_qvAudio.outputOpen);
    EXPECT_EQ(g_qvAudio.device, nullptr);
    EXPECT_EQ(Flags(0), 0u);
    EXPECT_EQ(Flags(1), 0u);
    EXPECT_NE(g_atrakMixer.lock, nullptr) << "the lock outlives the output";
    // Closing a closed output does not wait.
    before = PlatGetTickCount();
    QVEnableAudioOutput(false);
    EXPECT_EQ(PlatGetTickCount(), before);
}

TEST_F(AudioOutputTest, ClosingGivesUpWaitingAfterTenPasses) {
    QVStartAudio();
    // A device that has stopped playing: its buffers never come back by themselves.
    HeadlessSetClockHook(nullptr);
    uint32_t before = PlatGetTickCount();
    QVEnableAudioOutput(false);
    EXPECT_EQ(PlatGetTickCount() - before, 1000u);
    // The reset returned both buffers; the device is closed.
    EXPECT_EQ(g_qvAudio.device, nullptr);
    EXPECT_EQ(Flags(0), 0u);
    EXPECT_EQ(Flags(1), 0u);
    QVEnableAudioOutput(true);
    EXPECT_NE(g_qvAudio.device, nullptr);
}

TEST_F(AudioOutputTest, OpeningAnOpenOutputChangesNothing) {
    QVStartAudio();
    PlatSleep(30);
    PlatWaveOut device = g_qvAudio.device;
    uint64_t played = HeadlessAudioSamplesPlayed();
    QVEnableAudioOutput(true);
    EXPECT_EQ(g_qvAudio.device, device);
    EXPECT_EQ(HeadlessAudioSamplesPlayed(), played);
    PlatSleep(10);
    EXPECT_GT(HeadlessAudioSamplesPlayed(), played) << "the same device plays on";
}

TEST_F(AudioOutputTest, EffectStartedWhileClosedIsHeardFromItsStartOnReopening) {
    QVStartAudio();
    PlatSleep(20);
    QVEnableAudioOutput(false);
    PlatSleep(1000);
    QVStartEffectSample(0);
    PlatSleep(500);
    QVEnableAudioOutput(true);
    PlatSleep(100);
    QVStopAudio();
    CaptureFile capture = ReadCaptureFile(capturePath);
    ASSERT_TRUE(capture.ok);
    ASSERT_EQ(capture.openings, 2u);
    // The time closed is not in the capture; the effect starts with the second opening.
    size_t reopened = capture.openSample[1];
    EXPECT_EQ(FirstSound(capture.samples), int(reopened));
    EXPECT_EQ(capture.samples[reopened], TestAsPlayed(int16_t(72 * 256 * 3 / 4)));
    EXPECT_EQ(capture.openMs[1] - capture.openMs[0], 20u + 300u + 1000u + 500u);
}

TEST_F(AudioOutputTest, ReopeningRepeatedlyKeepsOneLockAndFreshBuffers) {
    QVStartAudio();
    PlatLock lock = g_atrakMixer.lock;
    for (int i = 0; i < 20; ++i) {
        QVEnableAudioOutput(false);
        QVEnableAudioOutput(true);
        ASSERT_NE(g_qvAudio.device, nullptr);
        EXPECT_EQ(Flags(0), uint32_t(PLAT_WAVE_PREPARED | PLAT_WAVE_QUEUED));
        EXPECT_EQ(g_atrakMixer.lock, lock);
        PlatSleep(95);
        EXPECT_EQ(Flags(0), uint32_t(PLAT_WAVE_PREPARED | PLAT_WAVE_QUEUED))
            << "refilled and queued again when done";
    }
    QVStopAudio();
    EXPECT_EQ(ReadCaptureFile(capturePath).openings, 21u);
}

TEST_F(AudioOutputTest, StopFreesTheSoundBufferAndClosesEverything) {
    QVStartAudio();
    EXPECT_EQ(QVStopAudio(), 0);
    EXPECT_EQ(g_qvSoundBuffer.ring, nullptr);
    EXPECT_EQ(g_qvSoundBuffer.segmentCount, 100);
    EXPECT_FALSE(g_qvAudio.outputOpen);
    EXPECT_EQ(g_qvAudio.device, nullptr);
    EXPECT_EQ(g_atrakMixer.lock, nullptr);
    // Samples and mixer stay; an effect may still be started, with nobody to hear it.
    EXPECT_TRUE(g_qvEffects.sample[0].loaded);
    QVStartEffectSample(0);
    EXPECT_NE(g_atrakMixer.channel[0].currentPtr, nullptr);
}

} // namespace
