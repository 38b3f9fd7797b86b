// pavonix-test: threads
// The sample mixer: pitch steps, mixing and smoothing, sample ends and loops, tick callbacks,
// and the checks that report and carry on.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/backends/headless/headless.h"
#include "platform/plat_msgbox.h"
#include "tests/support/test_support.h"
#include "zel/tracker/atrak.h"

namespace {

std::string Narrow(const char16_t* s) {
    std::string out;
    for (; *s; ++s)
        out += char(*s);
    return out;
}

class MixerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TestStartPlatform();
        // Each assertion box waits for its OK.
        std::string answers;
        for (int i = 0; i < 32; ++i)
            answers += "key enter\n";
        HeadlessLoadScript(answers.c_str());
        AtrakClearMixer(&mixer);
        AtrakResetMixer(&mixer, 4);
        AtrakSetMixerRate(&mixer, 22050);
        boxesBefore = PlatMessageBoxCount();
    }

    // The conditions of the assertion boxes shown since the test began.
    std::vector<std::string> Assertions() {
        std::vector<std::string> out;
        for (int i = boxesBefore; i < PlatMessageBoxCount(); ++i) {
            const PlatMessageBoxRecord* box = PlatMessageBoxAt(i);
            if (Narrow(box->caption) != "Assertion") continue;
            std::string text = Narrow(box->text);
            size_t at = text.find("Assertion failed: ");
            out.push_back(at == std::string::npos ? text : text.substr(at + 18));
        }
        return out;
    }

    // Starts channel k on data at one source byte per output sample.
    AtrakChannel* PlayBytes(int k, const std::vector<uint8_t>& data, int16_t volume,
                            int loopStart = -1) {
        AtrakChannel* c = AtrakGetChannel(&mixer, k);
        const uint8_t* start = data.data();
        AtrakSetSample(c, start, start + data.size(), loopStart < 0 ? nullptr : start + loopStart,
                       4281);
        AtrakSetVolume(c, volume);
        AtrakPlayPeriod(c, 856);
        c->step = 65536;
        return c;
    }

    std::vector<int16_t> Render(int n) {
        std::vector<int16_t> out(size_t(n), 12345);
        AtrakRenderSamples(&mixer, out.data(), n);
        return out;
    }

    AtrakMixer mixer;
    int boxesBefore = 0;
};

TEST_F(MixerTest, StepFollowsBasePeriodPeriodAndRate) {
    struct Case {
        int32_t base, period;
        uint16_t sps;
        int32_t step;
    } cases[] = {
        {4281, 856, 22050, 23800}, // the effects' pitch, about 8008 bytes a second
        {4096, 856, 22050, 24856}, // C2Spd 8363
        {4096, 428, 22050, 49715}, // an octave up
        {4096, 856, 44100, 12428}, // twice the output rate
    };
    for (const Case& c : cases) {
        AtrakChannel* ch = AtrakGetChannel(&mixer, 0);
        AtrakSetSampleRate(ch, c.sps);
        ch->sampleBasePeriod = c.base;
        AtrakSetPeriod(ch, c.period);
        EXPECT_EQ(ch->step, c.step) << c.base << " x " << c.period << " at " << c.sps;
        EXPECT_EQ(ch->period, c.period);
    }
}

TEST_F(MixerTest, PeriodsWithoutAPositiveRateChangeNothing) {
    AtrakChannel* ch = AtrakGetChannel(&mixer, 0);
    ch->sampleBasePeriod = 4096;
    AtrakSetPeriod(ch, 856);
    // base x period below 4096 gives no rate; a negative period a negative one.
    struct Case {
        int32_t base, period;
    } cases[] = {{1, 4095}, {4095, 1}, {4096, 0}, {4096, -856}};
    for (const Case& c : cases) {
        ch->sampleBasePeriod = c.base;
        AtrakSetPeriod(ch, c.period);
        EXPECT_EQ(ch->step, 24856) << c.base << " x " << c.period;
        EXPECT_EQ(ch->period, 856);
    }
    // Nor does a channel whose output rate is below 32.
    ch->sampleBasePeriod = 4096;
    ch->sps = 31;
    AtrakSetPeriod(ch, 428);
    EXPECT_EQ(ch->step, 24856);
}

TEST_F(MixerTest, ExtremeRatesDoNotWrapAround) {
    AtrakChannel* ch = AtrakGetChannel(&mixer, 0);
    ch->sampleBasePeriod = 4096;
    AtrakSetPeriod(ch, 1); // 14317056 x 1024 passes 32 bits on the way
    EXPECT_EQ(ch->step, 21278179);
    // So does base x period for a module sample of very low C2Spd: a very low pitch.
    ch->sampleBasePeriod = 34254848;
    AtrakSetPeriod(ch, 13696);
    EXPECT_EQ(ch->step, 0);
}

TEST_F(MixerTest, OneChannelIsSmoothedOverThePreviousByte) {
    std::vector<uint8_t> data = {255, 255, 0, 128};
    PlayBytes(0, data, 256);
    std::vector<int16_t> out = Render(5);
    const int s255 = 127 * 256, s0 = -128 * 256;
    // With 4 channels the scale is 64, so the output equals the sum itself.
    EXPECT_EQ(out[0], (3 * s255 + 0) / 4); // a new note starts from 0
    EXPECT_EQ(out[1], (3 * s255 + s255) / 4);
    EXPECT_EQ(out[2], (3 * s0 + s255) / 4);
    EXPECT_EQ(out[3], (0 + s0) / 4);
    EXPECT_EQ(out[4], 0); // the sample has ended
}

TEST_F(MixerTest, ChannelCountSetsTheScale) {
    // 12 channels: scale 256 / 12 = 21, output = sum x 21 >> 6.
    AtrakResetMixer(&mixer, 12);
    AtrakSetMixerRate(&mixer, 22050);
    std::vector<uint8_t> data = {200, 200};
    PlayBytes(7, data, 100);
    int s = 72 * 100;
    EXPECT_EQ(Render(1)[0], ((3 * s / 4) * 21) >> 6);
}

TEST_F(MixerTest, UnloopedSampleStopsAtItsEndAndLoopedOneRestartsAtTheLoop) {
    std::vector<uint8_t> data = {10, 20, 30, 40};
    AtrakChannel* once = PlayBytes(0, data, 256);
    AtrakChannel* looped = PlayBytes(1, data, 256, 2);
    std::vector<const uint8_t*> seen;
    for (int i = 0; i < 8; ++i) {
        seen.push_back(looped->currentPtr);
        Render(1);
        if (i == 2) {
            EXPECT_EQ(once->currentPtr, data.data() + 3);
        }
        if (i == 3) {
            EXPECT_EQ(once->currentPtr, nullptr) << "after exactly 4 samples";
        }
    }
    const uint8_t* d = data.data();
    EXPECT_EQ(seen,
              (std::vector<const uint8_t*>{d, d + 1, d + 2, d + 3, d + 2, d + 3, d + 2, d + 3}));
    // An overshoot past the end is dropped: the loop restarts exactly at its start.
    looped->currentPtr = d + 3;
    looped->fraction = 0;
    looped->step = 3 * 65536;
    Render(1);
    EXPECT_EQ(looped->currentPtr, d + 2);
}

TEST_F(MixerTest, SampleSetWhilePlayingTakesEffectAtTheNextStart) {
    std::vector<uint8_t> first = {10, 20}, second = {30, 40, 50, 60};
    AtrakChannel* c = PlayBytes(0, first, 256);
    AtrakSetSample(c, second.data(), second.data() + second.size(), nullptr, 4281);
    Render(1);
    EXPECT_EQ(c->currentPtr, first.data() + 1);
    Render(1);
    EXPECT_EQ(c->currentPtr, nullptr) << "the first sample's end still counts";
    AtrakPlayPeriod(c, 856);
    EXPECT_EQ(c->currentPtr, second.data());
}

TEST_F(MixerTest, SampleOffsetOnlyWithinTheSample) {
    std::vector<uint8_t> data = {1, 2, 3, 4};
    AtrakChannel* c = PlayBytes(0, data, 256);
    AtrakSetSampleOffset(c, 4);
    EXPECT_EQ(c->currentPtr, data.data());
    AtrakSetSampleOffset(c, 1000000);
    EXPECT_EQ(c->currentPtr, data.data());
    AtrakSetSampleOffset(c, 3);
    EXPECT_EQ(c->currentPtr, data.data() + 3);
}

TEST_F(MixerTest, NewNoteResetsSmoothingButNotTheFraction) {
    std::vector<uint8_t> data(16, 228);
    AtrakChannel* c = PlayBytes(0, data, 256);
    Render(3);
    EXPECT_EQ(c->previousValue, 100 * 256);
    c->fraction = 1234;
    AtrakPlayPeriod(c, 856);
    EXPECT_EQ(c->previousValue, 0);
    EXPECT_EQ(c->fraction, 1234);
    c->step = 0;
    EXPECT_EQ(Render(1)[0], 3 * 100 * 256 / 4);
}

TEST_F(MixerTest, SmoothingHoldsTheEffectsLoudestVolume) {
    // 0 x 512 = -65536 does not fit 16 bits; it must not wrap to 0.
    std::vector<uint8_t> data = {0, 0, 0};
    AtrakResetMixer(&mixer, 32);
    AtrakSetMixerRate(&mixer, 22050);
    AtrakChannel* c = PlayBytes(0, data, 512);
    Render(2);
    EXPECT_EQ(c->previousValue, -65536);
    EXPECT_EQ(Render(1)[0], ((-65536 * 3 + -65536) / 4 * 8) >> 6);
}

// One channel as the mix is defined, a sample at a time.
struct ModelChannel {
    const uint8_t* p; // null: silent
    const uint8_t* end;
    const uint8_t* loop;
    int32_t fraction, step, previous, volume;
};

int32_t ModelShare(ModelChannel* c) {
    if (!c->p) return 0;
    int32_t s = (int32_t(*c->p) - 128) * c->volume;
    int32_t share = (3 * s + c->previous) / 4;
    c->fraction += c->step;
    if (c->fraction >= 65536) {
        c->previous = s;
        int32_t advance = c->fraction >> 16;
        c->fraction &= 0xFFFF;
        c->p = advance < c->end - c->p ? c->p + advance : c->loop;
    }
    return share;
}

// Both ways of mixing: with the wider instructions of the machine, where it has them, and
// without.
class MixerWaysTest : public MixerTest, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        MixerTest::SetUp();
        AtrakUsePlainMixing(&mixer, GetParam());
    }
};
INSTANTIATE_TEST_SUITE_P(Mixing, MixerWaysTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "Plain" : "Widest";
                         });

// Long enough for the wider store's groups of sixteen and the rest after them.
TEST_P(MixerWaysTest, LoudChannelsSaturateSymmetrically) {
    std::vector<uint8_t> high(64, 255), low(64, 0);
    for (int k = 0; k < 4; ++k)
        PlayBytes(k, high, 256);
    EXPECT_EQ(Render(37), std::vector<int16_t>(37, 32767));
    for (int k = 0; k < 4; ++k)
        PlayBytes(k, low, 256);
    EXPECT_EQ(Render(37), std::vector<int16_t>(37, -32767));
}

TEST_P(MixerWaysTest, BlocksMixAsOneSampleAtATime) {
    // Steps below, at and above one byte a sample, with and without loops (down to one byte),
    // samples that end inside a block and blocks that end inside a sample's stretch.
    struct Case {
        int32_t step, length, loop, fraction;
    } cases[] = {
        {4096, 300, -1, 0},         {23800, 5000, 1000, 12345},   {65535, 2000, 0, 65535},
        {65536, 777, 776, 0},       {65537, 3000, -1, 1},         {150000, 4000, 3990, 40000},
        {3 * 65536 + 7, 50, 10, 0}, {40 * 65536, 100000, 5, 999}, {0, 10, -1, 777},
        {31000, 1, 0, 0},
    };
    const int n = int(sizeof cases / sizeof cases[0]);
    AtrakResetMixer(&mixer, n);
    AtrakSetMixerRate(&mixer, 22050);
    uint32_t seed = 1;
    auto next = [&seed] { return (seed = seed * 1103515245 + 12345) >> 16; };
    std::vector<std::vector<uint8_t>> data(n);
    std::vector<ModelChannel> model(n);
    for (int k = 0; k < n; ++k) {
        for (int j = 0; j < cases[k].length; ++j)
            data[k].push_back(uint8_t(next()));
        AtrakChannel* c = PlayBytes(k, data[k], 64, cases[k].loop);
        c->step = cases[k].step;
        c->fraction = cases[k].fraction;
        const uint8_t* start = data[k].data();
        model[k] = {start,
                    start + cases[k].length,
                    cases[k].loop < 0 ? nullptr : start + cases[k].loop,
                    cases[k].fraction,
                    cases[k].step,
                    0,
                    64};
    }
    // Volume changes between blocks, to silence and back while the smoothing still holds the
    // old volume.
    const int sizes[] = {1, 7, 441, 1024, 1025, 3000, 2, 2048, 600, 5000};
    const int16_t volumes[] = {64, 0, 0, 512, 1, 37, 0, 64, 255, 9};
    const int32_t scale = 256 / n;
    for (int b = 0; b < int(sizeof sizes / sizeof sizes[0]); ++b) {
        for (int k = 0; k < n; ++k) {
            int16_t v = volumes[(b + k) % 10];
            AtrakSetVolume(AtrakGetChannel(&mixer, k), v);
            model[k].volume = v;
        }
        std::vector<int16_t> out = Render(sizes[b]);
        for (int i = 0; i < sizes[b]; ++i) {
            int32_t sum = 0;
            for (ModelChannel& c : model)
                sum += ModelShare(&c);
            int32_t v = (sum * scale) >> 6;
            ASSERT_EQ(out[size_t(i)], v > 32767    ? 32767
                                      : v < -32767 ? -32767
                                                   : v)
                << "block " << b << ", sample " << i;
        }
        for (int k = 0; k < n; ++k) {
            const AtrakChannel& c = mixer.channel[k];
            ASSERT_EQ(c.currentPtr, model[k].p) << "channel " << k << " after block " << b;
            ASSERT_EQ(c.fraction, model[k].fraction) << "channel " << k << " after block " << b;
            ASSERT_EQ(c.previousValue, model[k].previous) << "channel " << k;
        }
    }
    EXPECT_TRUE(Assertions().empty());
}

struct TickLog {
    std::vector<int32_t> positions; // absolute output sample at each call
    int64_t produced = 0;
    int32_t answer = 441;
};

int32_t LogTick(AtrakMixer*, void* user, int32_t samplesSinceTick) {
    TickLog* log = static_cast<TickLog*>(user);
    log->produced += samplesSinceTick;
    log->positions.push_back(int32_t(log->produced));
    return log->answer;
}

TEST_F(MixerTest, TickCallbackFallsOnExactSamplePositionsAcrossBlocks) {
    TickLog log;
    AtrakSetTickCallback(&mixer, LogTick, &log);
    Render(2000);
    EXPECT_EQ(log.positions, (std::vector<int32_t>{0, 441, 882, 1323, 1764}));
    EXPECT_EQ(mixer.samplesUntilTick, 205);
    EXPECT_EQ(mixer.samplesSinceTick, 236);
    Render(2000);
    ASSERT_GE(log.positions.size(), 6u);
    EXPECT_EQ(log.positions[5], 2205) << "the next block first plays the 205 that remain";
    // A new callback is called before the next sample.
    TickLog other;
    AtrakSetTickCallback(&mixer, LogTick, &other);
    Render(1);
    EXPECT_EQ(other.positions, (std::vector<int32_t>{0}));
}

int32_t RemoveItself(AtrakMixer* mixer, void* user, int32_t) {
    *static_cast<int*>(user) += 1;
    AtrakSetTickCallback(mixer, nullptr, nullptr);
    return 10;
}

TEST_F(MixerTest, TickCallbackMayRemoveItselfOrAskForNothing) {
    int calls = 0;
    AtrakSetTickCallback(&mixer, RemoveItself, &calls);
    Render(100);
    EXPECT_EQ(calls, 1);
    TickLog log;
    log.answer = 0; // would stall the render; it is called every sample instead
    AtrakSetTickCallback(&mixer, LogTick, &log);
    Render(5);
    EXPECT_EQ(log.positions.size(), 5u);
    EXPECT_TRUE(Assertions().empty());
}

TEST_F(MixerTest, ResetWipesChannelsAndKeepsTheRate) {
    std::vector<uint8_t> data = {1, 2};
    PlayBytes(2, data, 99);
    AtrakResetMixer(&mixer, 12);
    EXPECT_EQ(mixer.channels, 12);
    for (const AtrakChannel& c : mixer.channel) {
        EXPECT_EQ(c.currentPtr, nullptr);
        EXPECT_EQ(c.volume, 0);
        EXPECT_EQ(c.sps, 22050);
        EXPECT_EQ(c.notePeriods, g_atrakNotePeriods);
    }
    // There are 32 records, whatever is asked for.
    AtrakResetMixer(&mixer, 40);
    EXPECT_EQ(mixer.channels, 32);
    EXPECT_EQ(AtrakGetChannel(&mixer, 32), nullptr);
}

TEST_F(MixerTest, NotesUseThePeriodTable) {
    std::vector<uint8_t> data = {1, 2};
    AtrakChannel* c = AtrakGetChannel(&mixer, 0);
    AtrakSetSample(c, data.data(), data.data() + 2, nullptr, 4096);
    AtrakPlayNote(c, 4, 9); // A, octave 4: 1016 x 16 >> 4
    EXPECT_EQ(c->period, 1016);
    EXPECT_EQ(c->currentPtr, data.data());
    AtrakPlayNote(c, 5, 0);
    EXPECT_EQ(c->period, 856);
    EXPECT_TRUE(Assertions().empty());
}

TEST_F(MixerTest, FailedChecksAreReportedAndTheOperationFallsBack) {
    std::vector<uint8_t> data = {1, 2, 3};
    EXPECT_EQ(AtrakGetChannel(&mixer, 4), nullptr);
    EXPECT_EQ(AtrakGetChannel(&mixer, -1), nullptr);
    AtrakChannel* c = AtrakGetChannel(&mixer, 0);
    AtrakSetSample(c, data.data(), data.data() + 3, nullptr, 0);
    AtrakPlayPeriod(c, 856); // a channel without base period cannot play
    EXPECT_EQ(c->currentPtr, nullptr);
    AtrakSetSample(c, data.data(), data.data() + 3, nullptr, 4096);
    AtrakPlayNote(c, 0, 0);
    AtrakPlayNote(c, 4, 13); // checked up to 15, but only 12 notes have a period
    EXPECT_EQ(c->currentPtr, nullptr);
    AtrakSetSample(c, data.data() + 3, data.data(), nullptr, 4096);
    AtrakPlayPeriod(c, 856);
    EXPECT_EQ(c->currentPtr, nullptr) << "a reversed sample is empty";
    AtrakSetSample(c, data.data() + 1, data.data() + 3, data.data(), 4096);
    EXPECT_EQ(c->loopStartPtr, nullptr);
    AtrakSetSampleRate(c, 0);
    int16_t out[1];
    AtrakRenderSamples(&mixer, out, 0);
    AtrakRenderSamples(&mixer, nullptr, 10);
    EXPECT_EQ(Assertions(), (std::vector<std::string>{
                                "index < channels", "sampleBasePeriod",
                                "octave >= 1 && octave <= 9", "(long)startPtr <= (long)endPtr",
                                "loopStartPtr == 0 || (long)loopStartPtr >= (long)startPtr",
                                "sps > 0 && sps <= 44100", "outSamples > 0", "outPtr"}));
}

TEST_F(MixerTest, APositionOutsideThePlayingSampleIsReportedOnceAndSilenced) {
    std::vector<uint8_t> data = {200, 200, 200, 200};
    AtrakChannel* c = PlayBytes(0, data, 256);
    c->currentPtr = data.data() + data.size() + 8; // a damaged record, past the sample
    EXPECT_EQ(Render(3), (std::vector<int16_t>{0, 0, 0}));
    EXPECT_EQ(c->currentPtr, nullptr);
    EXPECT_EQ(Assertions(),
              (std::vector<std::string>{"channelPtr->currentPtr < channelPtr->playingEndPtr"}));
}

TEST_F(MixerTest, ChecksFailingOnTheAudioThreadShowNoBox) {
    // The render and the music player's ticks run on the audio thread, which owns no window.
    AtrakChannel* found = &mixer.channel[0];
    std::thread([&] { found = AtrakGetChannel(&mixer, 9); }).join();
    EXPECT_EQ(found, nullptr);
    EXPECT_TRUE(Assertions().empty());
}

TEST_F(MixerTest, NoChannelsMixToSilence) {
    AtrakResetMixer(&mixer, 0);
    EXPECT_EQ(Render(4), (std::vector<int16_t>{0, 0, 0, 0}));
    EXPECT_TRUE(Assertions().empty());
}

TEST_F(MixerTest, StoppingSilencesEveryRecord) {
    std::vector<uint8_t> data(10, 200);
    AtrakChannel* c = PlayBytes(0, data, 256);
    AtrakStopChannel(c);
    EXPECT_EQ(Render(1)[0], 0);
    PlayBytes(1, data, 256);
    mixer.channel[20].currentPtr = data.data(); // beyond the channels in use
    AtrakStopAllChannels(&mixer);
    for (const AtrakChannel& ch : mixer.channel)
        EXPECT_EQ(ch.currentPtr, nullptr);
}

} // namespace
