// pavonix-test: threads
// The headless sound output: samples played in lockstep with the virtual clock, and the
// capture file with its list of openings.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/backends/headless/headless.h"
#include "platform/backends/headless/headless_audio.h"
#include "platform/plat_time.h"
#include "tests/support/audio_support.h"
#include "tests/support/test_support.h"

namespace {

// Drives the headless sound output by sleeping on the platform clock, then checks how many samples
// it pulled and what the capture file holds. The source hands out consecutive numbers, so a lost,
// repeated or reordered sample shows up as a wrong value. The fixture sets the capture path before
// a test opens the output, and the tests close the output before they read the capture back.
struct Ramp {
    int16_t next = 0;
    std::vector<int> pulls; // samples asked for, per call
    std::thread::id thread;
};

void PullRamp(int16_t* out, int samples, void* user) {
    Ramp* r = static_cast<Ramp*>(user);
    r->pulls.push_back(samples);
    r->thread = std::this_thread::get_id();
    for (int i = 0; i < samples; ++i)
        out[i] = r->next++;
}

class HeadlessAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TestStartPlatform();
        path = AudioTestPath("headless.wav");
        HeadlessAudioSetCapturePath(path.c_str());
    }
    // A test may end with the output still open, so it is closed here while the ramp its callback
    // writes to still exists.
    void TearDown() override {
        HeadlessAudioClose();
        HeadlessAudioSetCapturePath(nullptr);
    }

    std::string path;
    Ramp ramp;
};

TEST_F(HeadlessAudioTest, PlaysExactlyWhatFellDueAsTheClockMoves) {
    ASSERT_TRUE(HeadlessAudioOpen(22050, PullRamp, &ramp));
    EXPECT_FALSE(HeadlessAudioOpen(22050, PullRamp, &ramp)) << "one output at a time";
    EXPECT_EQ(HeadlessAudioSamplesPlayed(), 0u);
    // The expected counts come from the total time, rounded down, not from each wait: 10 ms at
    // 22050 Hz is 220.5 samples, giving 220, and 20 ms is exactly 441. Rounding every wait
    // separately would give 440.
    struct Step {
        uint32_t waitMs;
        uint64_t played;
    } steps[] = {{10, 220}, {10, 441}, {1, 463}, {1000, 22513}, {0, 22513}};
    for (const Step& s : steps) {
        PlatSleep(s.waitMs);
        EXPECT_EQ(HeadlessAudioSamplesPlayed(), s.played) << "after " << s.waitMs << " ms";
    }
    EXPECT_EQ(ramp.thread, std::this_thread::get_id()) << "played in the clock's move";
    for (int n : ramp.pulls)
        EXPECT_LE(n, 1024) << "pulled a device buffer at a time";
}

TEST_F(HeadlessAudioTest, CaptureHoldsWhatWasPlayedWhileOpenAndWhenItOpened) {
    uint32_t first = HeadlessNow();
    ASSERT_TRUE(HeadlessAudioOpen(8000, PullRamp, &ramp));
    PlatSleep(5); // 40 samples
    HeadlessAudioClose();
    PlatSleep(1000); // closed: not in the capture
    // The same ramp goes on counting, so the second opening's 16 samples (2 ms at 8000 Hz) follow
    // the first 40 as values 40 to 55.
    ASSERT_TRUE(HeadlessAudioOpen(8000, PullRamp, &ramp));
    PlatSleep(2);
    HeadlessAudioClose();

    CaptureFile capture = ReadCaptureFile(path);
    ASSERT_TRUE(capture.ok);
    EXPECT_EQ(capture.rate, 8000u);
    ASSERT_EQ(capture.openings, 2u);
    EXPECT_EQ(capture.openMs, (std::vector<uint32_t>{first, first + 1005}));
    EXPECT_EQ(capture.openSample, (std::vector<uint32_t>{0, 40}));
    ASSERT_EQ(capture.samples.size(), 56u);
    for (int i = 0; i < 56; ++i)
        EXPECT_EQ(capture.samples[size_t(i)], i);
}

TEST_F(HeadlessAudioTest, ANewCapturePathStartsANewFile) {
    ASSERT_TRUE(HeadlessAudioOpen(1000, PullRamp, &ramp));
    PlatSleep(3);
    HeadlessAudioClose();
    std::string second = AudioTestPath("second.wav");
    HeadlessAudioSetCapturePath(second.c_str());
    ASSERT_TRUE(HeadlessAudioOpen(1000, PullRamp, &ramp));
    PlatSleep(4);
    HeadlessAudioClose();
    EXPECT_EQ(ReadCaptureFile(path).samples, (std::vector<int16_t>{0, 1, 2}));
    CaptureFile capture = ReadCaptureFile(second);
    EXPECT_EQ(capture.openings, 1u);
    // The values start at 3 because the first opening already took 0 to 2 from the shared ramp.
    EXPECT_EQ(capture.samples, (std::vector<int16_t>{3, 4, 5, 6}));
}

TEST_F(HeadlessAudioTest, WithoutACapturePathNothingIsWritten) {
    HeadlessAudioSetCapturePath(nullptr);
    ASSERT_TRUE(HeadlessAudioOpen(1000, PullRamp, &ramp));
    PlatSleep(3);
    HeadlessAudioClose();
    EXPECT_FALSE(ReadCaptureFile(path).ok);
    EXPECT_EQ(ramp.next, 3) << "but the samples are still played";
}

} // namespace
