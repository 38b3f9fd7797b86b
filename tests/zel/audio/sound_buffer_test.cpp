// pavonix-test: threads
// The sound buffer: stepping every 40 ms, queueing by priority, clearing, and the ring's
// absence.
#include <gtest/gtest.h>

#include <vector>

#include "platform/plat_test.h"
#include "platform/plat_time.h"
#include "tests/support/audio_support.h"
#include "tests/support/test_support.h"
#include "zel/audio/audio_output.h"
#include "zel/audio/sound_buffer.h"
#include "zel/audio/sound_effects.h"
#include "zel/tracker/atrak.h"

namespace {

// Drives the global ring in g_qvSoundBuffer through queueing, stepping and clearing, and reads the
// outcome from its fields and from the mixer's channels. SetUp puts the samples in place, starts
// audio and lines the step clock up with the present. Queue then places notes counted from the
// current segment, and a 40 ms sleep followed by RunSound consumes one segment. TearDown stops
// audio before the shared state is reset.
class SoundBufferTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TestStartPlatform();
        ResetAudioForTest();
        InstallWaveResources(
            &resources, {{4000, MakeWaveImage({1, 2, 3})}, {4001, MakeWaveImage({4, 5, 6, 7})}});
        QVStartAudio();
        QVEnableAudioOutput(false); // the channels are looked at, not listened to
        // Steps are counted in 10 ms units: start on a whole one.
        if (PlatGetTickCount() % 10) PlatSleep(10 - PlatGetTickCount() % 10);
        // The first 40 ms are measured from here; otherwise the time already spent in SetUp would
        // count towards the first step.
        g_qvSoundBuffer.lastSoundStep = PlatGetTickCount() / 10;
    }
    void TearDown() override {
        QVStopAudio();
        ResetAudioForTest();
    }

    static SoundNote Note(int32_t note, int32_t priority, int32_t value = 64) {
        return SoundNote{note, priority, value};
    }
    // The offset counts from the current position, while Segment takes an absolute index. The two
    // agree only while the position is 0.
    static void Queue(std::vector<SoundNote> notes, int32_t offset = 0) {
        QVQueueSoundNotes(notes.data(), int32_t(notes.size()), offset);
    }
    static const SoundNote& Segment(int i) { return g_qvSoundBuffer.ring[i]; }
    static int32_t Position() { return g_qvSoundBuffer.soundBufferPosition; }

    TestWaveResources resources;
};

TEST_F(SoundBufferTest, StartsWithAnEmptyRingOfOneHundredSegments) {
    ASSERT_NE(g_qvSoundBuffer.ring, nullptr);
    EXPECT_EQ(g_qvSoundBuffer.segmentCount, 100);
    EXPECT_EQ(Position(), 0);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(Segment(i).priority, 0);
}

TEST_F(SoundBufferTest, StepsAtMostOnceEvery40Milliseconds) {
    struct Step {
        uint32_t waitMs;
        int32_t position;
    } steps[] = {
        {40, 1},  {10, 1}, {30, 2}, // two calls 10 ms apart consume one segment
        {39, 2},  {1, 3},           // 40 ms after the last step, the next one
        {400, 4}, {0, 4},           // a long gap is not caught up
    };
    for (const Step& s : steps) {
        if (s.waitMs) PlatSleep(s.waitMs);
        QVRunSound();
        EXPECT_EQ(Position(), s.position) << "after waiting " << s.waitMs << " ms";
    }
}

// On a prompt output a note queued after a silent step is played at once, and the steps go on
// 40 ms from it; one queued close behind a sounding note waits for its step.
TEST_F(SoundBufferTest, APromptOutputPlaysANoteAfterASilentStepAtOnce) {
    for (bool prompt : {false, true}) {
        SCOPED_TRACE(prompt ? "prompt" : "the handheld's steps");
        QVSetPromptSound(prompt);
        PlatSleep(40);
        QVRunSound(); // a silent step
        int32_t start = Position();
        PlatSleep(10);
        Queue({Note(4000, 5)});
        QVRunSound();
        EXPECT_EQ(Position(), prompt ? start + 1 : start);
        PlatSleep(10);
        Queue({Note(4001, 5)});
        QVRunSound();
        EXPECT_EQ(Position(), prompt ? start + 1 : start);
        PlatSleep(30);
        QVRunSound(); // 40 ms after the early step: due
        EXPECT_EQ(Position(), prompt ? start + 2 : start + 1);
        PlatSleep(40);
        QVRunSound();
        PlatSleep(40);
        QVRunSound();
    }
    QVSetPromptSound(false);
}

TEST_F(SoundBufferTest, EqualPriorityKeepsTheFirstAndHigherReplacesIt) {
    Queue({Note(4000, 5, 1)});
    Queue({Note(4001, 5, 2)});
    EXPECT_EQ(Segment(0).note, 4000);
    EXPECT_EQ(Segment(0).value, 1);
    // The winner replaces the whole note, its value included, not just the priority.
    Queue({Note(4001, 20, 3)});
    EXPECT_EQ(Segment(0).note, 4001);
    EXPECT_EQ(Segment(0).priority, 20);
    EXPECT_EQ(Segment(0).value, 3);
}

TEST_F(SoundBufferTest, SeveralNotesFillConsecutiveSegmentsAndWrap) {
    Queue({Note(4000, 10)}, 1);
    // The middle note loses its segment but still moves the index on.
    Queue({Note(4001, 5), Note(4002, 5), Note(4003, 5)});
    EXPECT_EQ(Segment(0).note, 4001);
    EXPECT_EQ(Segment(1).note, 4000);
    EXPECT_EQ(Segment(2).note, 4003);
    EXPECT_EQ(Segment(3).note, 0);

    QVSetSoundBufferLength(3);
    for (int i = 0; i < 2; ++i) {
        PlatSleep(40);
        QVRunSound();
    }
    Queue({Note(7, 1), Note(8, 1), Note(9, 1)}, 4); // (2 + 4) mod 3 = 0
    EXPECT_EQ(Segment(0).note, 7);
    EXPECT_EQ(Segment(1).note, 8);
    EXPECT_EQ(Segment(2).note, 9);
}

TEST_F(SoundBufferTest, StepPlaysEffectNotesAndClearsEverySegment) {
    const uint8_t* sample1 = g_qvEffects.sample[1].data;
    Queue({Note(4001, 5), Note(3999, 5), Note(1, 5)});
    PlatSleep(40);
    QVRunSound();
    EXPECT_EQ(g_atrakMixer.channel[0].currentPtr, sample1);
    EXPECT_EQ(g_qvEffects.effectChannelTurn, 1);
    // Notes 1..3999 are consumed and cleared without sound.
    for (int i = 0; i < 2; ++i) {
        PlatSleep(40);
        QVRunSound();
    }
    EXPECT_EQ(g_atrakMixer.channel[1].currentPtr, nullptr);
    EXPECT_EQ(g_qvEffects.effectChannelTurn, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Segment(i).note, 0);
        EXPECT_EQ(Segment(i).priority, 0);
        EXPECT_EQ(Segment(i).value, 0);
    }
    // The note's low 16 bits name the sample.
    Queue({Note(0x10000 + 4000, 5)});
    PlatSleep(40);
    QVRunSound();
    EXPECT_EQ(g_atrakMixer.channel[1].currentPtr, g_qvEffects.sample[0].data);
}

TEST_F(SoundBufferTest, ClearingDropsPendingNotesAndRestartsAtSegmentZero) {
    Queue({Note(4000, 5), Note(4001, 5)}, 5);
    PlatSleep(40);
    QVRunSound();
    ASSERT_EQ(Position(), 1);
    QVClearSoundBuffer();
    EXPECT_EQ(Position(), 0);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(Segment(i).note, 0);
    Queue({Note(4000, 5)});
    EXPECT_EQ(Segment(0).note, 4000);
}

TEST_F(SoundBufferTest, WithoutARingEverythingIsInert) {
    EXPECT_EQ(QVSetSoundBufferLength(0), 1);
    EXPECT_EQ(g_qvSoundBuffer.ring, nullptr);
    EXPECT_EQ(g_qvSoundBuffer.segmentCount, 100);
    Queue({Note(4000, 5)});
    PlatSleep(40);
    EXPECT_EQ(QVRunSound(), 0);
    EXPECT_EQ(QVClearSoundBuffer(), 0);
    EXPECT_EQ(g_atrakMixer.channel[0].currentPtr, nullptr);
    // No memory for it, or a negative length that no memory holds.
    PlatTestSetFailures(PLAT_FAIL_ALLOC);
    EXPECT_EQ(QVSetSoundBufferLength(8), -9);
    EXPECT_EQ(g_qvSoundBuffer.ring, nullptr);
    EXPECT_EQ(g_qvSoundBuffer.segmentCount, 100);
    PlatTestSetFailures(0);
    EXPECT_EQ(QVSetSoundBufferLength(-4), -9);
    EXPECT_EQ(g_qvSoundBuffer.ring, nullptr);
    EXPECT_EQ(QVSetSoundBufferLength(8), 0);
    EXPECT_EQ(g_qvSoundBuffer.segmentCount, 8);
}

TEST_F(SoundBufferTest, NothingIsQueuedBehindTheCurrentSegment) {
    Queue({Note(4000, 5)}, -1);
    Queue({}, 0);
    // Looking at the whole ring also catches an offset of -1 that wrapped round to segment 99.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(Segment(i).note, 0);
}

} // namespace
