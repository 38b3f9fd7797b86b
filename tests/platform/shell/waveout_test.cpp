// pavonix-test: threads
// The wave-out device: formats, header states, play order, notifications on the audio
// thread with re-queueing from inside, reset and close.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/backends/headless/headless_audio.h"
#include "platform/plat_audio.h"
#include "platform/plat_thread.h"
#include "platform/plat_time.h"
#include "tests/support/audio_support.h"
#include "tests/support/test_support.h"

namespace {

// At 1000 samples a second one sample falls due per millisecond of the virtual clock.
const uint32_t kRate = 1000;

// The header points into the samples, so a block must stay alive, and its samples must not be
// resized, while it is queued.
struct Block {
    PlatWaveHeader header;
    std::vector<int16_t> samples;
};

// What RecordDone saw, one entry in each vector per notification; a header queued again is listed
// once for each time it finishes.
struct Notified {
    std::vector<PlatWaveHeader*> headers;
    std::vector<uint32_t> flags;
    std::vector<std::thread::id> threads;
    int requeue = 0; // how many more times to queue a finished header again
};

// Gets the fixture's Notified through the instance value given at open, and the finished header
// through the first parameter.
void RecordDone(PlatWaveOut device, uint32_t message, uintptr_t instance, uintptr_t param1,
                uintptr_t) {
    Notified* n = reinterpret_cast<Notified*>(instance);
    PlatWaveHeader* header = reinterpret_cast<PlatWaveHeader*>(param1);
    ASSERT_EQ(message, uint32_t(PLAT_WAVE_MSG_DONE));
    n->headers.push_back(header);
    // Copied now, since queueing the header again below changes its flags.
    n->flags.push_back(PlatAtomicLoad(&header->flags));
    n->threads.push_back(std::this_thread::get_id());
    if (n->requeue > 0) {
        n->requeue -= 1;
        EXPECT_EQ(PlatWaveOutUnprepareHeader(device, header), PLAT_WAVE_OK);
        EXPECT_EQ(PlatWaveOutPrepareHeader(device, header), PLAT_WAVE_OK);
        EXPECT_EQ(PlatWaveOutWrite(device, header), PLAT_WAVE_OK);
    }
}

// Derives the alignment and byte rate from the rest: Format(1000) has 2 bytes to a frame and 2000
// bytes a second, and two channels double both.
PlatWaveFormat Format(uint32_t rate, uint16_t bits = 16, uint16_t channels = 1) {
    uint16_t align = uint16_t(bits / 8 * channels);
    return PlatWaveFormat{PLAT_WAVE_FORMAT_PCM, channels, rate, rate * align, align, bits};
}

// Opens a device whose output is captured to a file and whose notifications land in done. Tests
// fill and queue blocks, move the clock with PlatSleep, then compare what was notified and
// captured.
class WaveOutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TestStartPlatform();
        capturePath = AudioTestPath("waveout.wav");
        HeadlessAudioSetCapturePath(capturePath.c_str());
        PlatWaveFormat f = Format(kRate);
        ASSERT_EQ(PlatWaveOutOpen(&device, 0, &f, RecordDone, reinterpret_cast<uintptr_t>(&done)),
                  PLAT_WAVE_OK);
    }
    void TearDown() override {
        // A test that closes the device itself sets it to null, which keeps it from being closed
        // twice. The reset comes first because a close is refused while a block is queued.
        if (device) {
            PlatWaveOutReset(device);
            PlatWaveOutClose(device);
        }
        HeadlessAudioSetCapturePath(nullptr);
    }

    // Samples count up from first (100 and 30 give 100 to 129), so a lost or misplaced one shows
    // in the capture. The data pointer is taken after the last push_back, which could still move
    // the samples.
    void Fill(Block* b, int16_t first, int count) {
        b->samples.clear();
        for (int i = 0; i < count; ++i)
            b->samples.push_back(int16_t(first + i));
        b->header = PlatWaveHeader{};
        b->header.data = reinterpret_cast<uint8_t*>(b->samples.data());
        b->header.bufferLength = uint32_t(count * 2);
    }
    // A failed ASSERT here leaves only this helper; the calling test runs on.
    void Queue(Block* b) {
        ASSERT_EQ(PlatWaveOutPrepareHeader(device, &b->header), PLAT_WAVE_OK);
        ASSERT_EQ(PlatWaveOutWrite(device, &b->header), PLAT_WAVE_OK);
    }
    // Ends playback, dropping whatever is still queued, and reads the file only once the device is
    // closed. Call it last: the device is gone afterwards.
    std::vector<int16_t> Captured() {
        PlatWaveOutReset(device);
        PlatWaveOutClose(device);
        device = nullptr;
        CaptureFile capture = ReadCaptureFile(capturePath);
        EXPECT_TRUE(capture.ok);
        EXPECT_EQ(capture.rate, kRate);
        return capture.samples;
    }

    PlatWaveOut device = nullptr;
    Notified done;
    std::string capturePath;
};

TEST_F(WaveOutTest, OnlyOneDeviceOfSixteenBitMonoPcm) {
    EXPECT_EQ(PlatWaveOutDeviceCount(), 1u);
    PlatWaveOut other = nullptr;
    PlatWaveFormat f = Format(kRate);
    // The fixture's device is still open, yet the next two calls report their own errors, so the
    // device number and the callback are checked before whether the device is in use.
    EXPECT_EQ(PlatWaveOutOpen(&other, 0, &f, RecordDone, 0), PLAT_WAVE_ERR_IN_USE);
    EXPECT_EQ(PlatWaveOutOpen(&other, 1, &f, RecordDone, 0), PLAT_WAVE_ERR_NO_DEVICE);
    EXPECT_EQ(PlatWaveOutOpen(&other, 0, &f, nullptr, 0), PLAT_WAVE_ERR_BAD_PARAM);
    EXPECT_EQ(other, nullptr);
    // Closed so that the formats below are refused for themselves and not because the device is in
    // use.
    PlatWaveOutClose(device);
    device = nullptr;
    PlatWaveFormat bad[] = {Format(kRate, 8), Format(kRate, 16, 2), Format(0)};
    bad[0].formatTag = PLAT_WAVE_FORMAT_PCM;
    for (PlatWaveFormat& b : bad) {
        EXPECT_EQ(PlatWaveOutOpen(&other, 0, &b, RecordDone, 0), PLAT_WAVE_ERR_BAD_FORMAT);
    }
    PlatWaveFormat wrongTag = Format(kRate);
    wrongTag.formatTag = 3;
    EXPECT_EQ(PlatWaveOutOpen(&other, 0, &wrongTag, RecordDone, 0), PLAT_WAVE_ERR_BAD_FORMAT);
}

TEST_F(WaveOutTest, HeaderStatesGuardTheQueue) {
    Block b;
    Fill(&b, 1, 10);
    EXPECT_EQ(PlatWaveOutWrite(device, &b.header), PLAT_WAVE_ERR_UNPREPARED);
    Queue(&b);
    EXPECT_EQ(b.header.flags, uint32_t(PLAT_WAVE_PREPARED | PLAT_WAVE_QUEUED));
    EXPECT_EQ(PlatWaveOutWrite(device, &b.header), PLAT_WAVE_ERR_STILL_PLAYING);
    EXPECT_EQ(PlatWaveOutUnprepareHeader(device, &b.header), PLAT_WAVE_ERR_STILL_PLAYING);
    EXPECT_EQ(PlatWaveOutClose(device), PLAT_WAVE_ERR_STILL_PLAYING);
    // Ten samples at 1000 a second last exactly these 10 ms.
    PlatSleep(10);
    EXPECT_EQ(b.header.flags, uint32_t(PLAT_WAVE_PREPARED | PLAT_WAVE_DONE));
    EXPECT_EQ(PlatWaveOutUnprepareHeader(device, &b.header), PLAT_WAVE_OK);
    // Unpreparing clears the prepared flag alone; the done flag stays.
    EXPECT_EQ(b.header.flags, uint32_t(PLAT_WAVE_DONE));
    EXPECT_EQ(PlatWaveOutClose(device), PLAT_WAVE_OK);
    // The header is unprepared by now, so this answer also shows that the handle is checked before
    // the header.
    EXPECT_EQ(PlatWaveOutWrite(device, &b.header), PLAT_WAVE_ERR_BAD_HANDLE);
    device = nullptr;
}

// The headless output plays in the clock's moves, so the notifications come on the thread
// that moved it.
TEST_F(WaveOutTest, BlocksPlayInOrderAndAreNotifiedAsTheyFinish) {
    Block a, b;
    Fill(&a, 100, 30);
    Fill(&b, 200, 20);
    Queue(&a);
    Queue(&b);
    PlatSleep(29);
    EXPECT_TRUE(done.headers.empty()) << "one sample of the first block is left";
    PlatSleep(1);
    ASSERT_EQ(done.headers.size(), 1u);
    PlatSleep(40);
    ASSERT_EQ(done.headers, (std::vector<PlatWaveHeader*>{&a.header, &b.header}));
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(done.flags[i], uint32_t(PLAT_WAVE_PREPARED | PLAT_WAVE_DONE));
        EXPECT_EQ(done.threads[i], std::this_thread::get_id());
    }
    std::vector<int16_t> expected;
    expected.insert(expected.end(), a.samples.begin(), a.samples.end());
    expected.insert(expected.end(), b.samples.begin(), b.samples.end());
    // The clock moved 29 + 1 + 40 = 70 ms and the blocks hold 50 samples, which leaves 20 of
    // silence.
    expected.resize(70, 0); // then silence, with nothing queued
    EXPECT_EQ(Captured(), TestAsPlayed(expected));
}

TEST_F(WaveOutTest, NotificationMayQueueTheBlockAgain) {
    Block a, b;
    Fill(&a, 10, 5);
    Fill(&b, 20, 5);
    // The count is shared by both blocks: a, b and a again each go back in the queue as they
    // finish, using up the three; the second b and third a do not. That makes five blocks, 25
    // samples, and 5 of silence in 30 ms.
    done.requeue = 3;
    Queue(&a);
    Queue(&b);
    PlatSleep(30);
    std::vector<int16_t> out = Captured();
    // a b a b a, then silence: no gap where a block went round again.
    std::vector<int16_t> expected;
    for (const Block* blk : {&a, &b, &a, &b, &a}) {
        expected.insert(expected.end(), blk->samples.begin(), blk->samples.end());
    }
    expected.resize(30, 0);
    EXPECT_EQ(out, TestAsPlayed(expected));
}

TEST_F(WaveOutTest, ResetReturnsEveryQueuedBlockInOrderBeforeReturning) {
    Block a, b, c;
    Fill(&a, 1, 10);
    Fill(&b, 2, 10);
    Fill(&c, 3, 10);
    Queue(&a);
    Queue(&b);
    Queue(&c);
    // Half of the first block has played, so the reset must return one block cut off midway and
    // two not yet begun.
    PlatSleep(5);
    EXPECT_EQ(PlatWaveOutReset(device), PLAT_WAVE_OK);
    ASSERT_EQ(done.headers, (std::vector<PlatWaveHeader*>{&a.header, &b.header, &c.header}));
    for (uint32_t f : done.flags)
        EXPECT_EQ(f, uint32_t(PLAT_WAVE_PREPARED | PLAT_WAVE_DONE));
    EXPECT_EQ(PlatWaveOutClose(device), PLAT_WAVE_OK);
    device = nullptr;
    // The device opens again afterwards.
    PlatWaveFormat f = Format(kRate);
    // Stored in the fixture's device, so TearDown closes it.
    ASSERT_EQ(PlatWaveOutOpen(&device, 0, &f, RecordDone, reinterpret_cast<uintptr_t>(&done)),
              PLAT_WAVE_OK);
}

TEST_F(WaveOutTest, BlocksOfOddOrNoLengthFinishAtOnce) {
    Block a, b;
    Fill(&a, 7, 2);
    // Five bytes count as two whole samples, 7 and 8, which take the 2 ms slept below; the empty
    // block adds no time but is still notified, after the first.
    a.header.bufferLength = 5; // the odd byte is not played
    Fill(&b, 9, 1);
    b.header.bufferLength = 0;
    Queue(&a);
    Queue(&b);
    PlatSleep(2);
    EXPECT_EQ(done.headers, (std::vector<PlatWaveHeader*>{&a.header, &b.header}));
    EXPECT_EQ(Captured(), TestAsPlayed({7, 8}));
}

// The stage every backend's output goes through raises the mix by 10 dB, holds the loudest
// moments under -2 dBFS instead of clipping them, and gives the quiet ones their gain back soon
// after.
TEST(OutputStageTest, ItRaisesTheMixTenDecibelsAndHoldsItsPeaksUnderFullScale) {
    // One stage serves all three runs and carries its state between them, so their order matters:
    // the last run starts with the gain still held down by the loud one.
    PlatOutputStage stage{};
    std::vector<int16_t> quiet(2000), loud(2000);
    for (size_t i = 0; i < quiet.size(); i++) {
        quiet[i] = int16_t(1000 * std::sin(double(i) * 0.2));
        // A full-scale square wave: raised by 10 dB it would go far beyond 16 bits.
        loud[i] = int16_t(i % 40 < 20 ? 32767 : -32768);
    }
    std::vector<int16_t> out = quiet;
    PlatShapeOutput(&stage, out.data(), int(out.size()));
    // 10 dB is a factor of 10^(10/20), about 3.16; peaks near 3160 stay well below the limit, so
    // the gain applies in full.
    for (size_t i = 0; i < quiet.size(); i++)
        EXPECT_NEAR(out[i], quiet[i] * 3.16, 2.0) << i;
    out = loud;
    PlatShapeOutput(&stage, out.data(), int(out.size()));
    int peak = 0;
    for (int16_t v : out)
        peak = std::max(peak, std::abs(int(v)));
    // -2 dBFS is 32768 * 10^(-2/20), about 26029. The lower bound catches a stage that holds the
    // peaks down too far.
    EXPECT_LE(peak, 26029);
    EXPECT_GE(peak, 25000);
    // Within a quarter of a second at 22050 Hz the quiet mix has its gain again.
    out = std::vector<int16_t>(6000, 1000);
    PlatShapeOutput(&stage, out.data(), int(out.size()));
    // At full gain 1000 becomes 3160, so less than 3000 here shows that the gain returns gradually
    // and does not jump back.
    EXPECT_LT(out[100], 3000);
    EXPECT_NEAR(out.back(), 3160, 10);
}

} // namespace
