// The effect commands, as per-tick traces of small modules: volume slides, portamentos, tone
// portamento, vibrato, sample offset, speed, tempo, jumps and breaks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "tests/support/tracker_support.h"
#include "zel/tracker/effects.h"

namespace {

using Lines = std::vector<std::string>;

class EffectsTest : public TrackerTest {
  protected:
    // One pattern of the cells given, instrument 1 a long unlooped sample.
    void Play(const std::vector<TestCell>& cells, uint16_t version = 0x1320,
              size_t sampleLength = 60000) {
        TestModuleDesc desc;
        desc.samples = {TestSample{TestWave(sampleLength)}};
        desc.version = version;
        desc.patterns = {cells};
        ASSERT_TRUE(LoadTestModule(&g_atrakModule, BuildTestModule(desc), home));
        TraceAttach(&g_atrakModule);
    }

    // The volumes (or periods) channel 0 shows on each tick of the first rows.
    std::vector<int> Volumes(int ticks) { return Field(ticks, 3); }
    std::vector<int> Periods(int ticks) { return Field(ticks, 2); }
    std::vector<int> Field(int ticks, int field) {
        std::vector<int> out;
        for (const std::string& line : TraceTicks(ticks, {0})) {
            size_t at = 0;
            for (int i = 0; i < field; ++i)
                at = line.find(' ', at) + 1;
            out.push_back(std::stoi(line.substr(at)));
        }
        return out;
    }
};

TEST_F(EffectsTest, VolumeSlideForms) {
    struct Case {
        uint8_t info;
        std::vector<int> want; // ticks 0..5 of the row, from volume 32
    } cases[] = {
        {0x0F, {32, 17, 2, 0, 0, 0}},     // x = 0: down y on every later tick
        {0xF0, {32, 47, 62, 64, 64, 64}}, // y = 0: up x on every later tick
        {0xF3, {29, 29, 29, 29, 29, 29}}, // fine down, once
        {0x3F, {35, 35, 35, 35, 35, 35}}, // fine up, once
        {0x23, {32, 32, 32, 32, 32, 32}}, // anything else: nothing
        {0xFF, {17, 17, 17, 17, 17, 17}}, // x = 15 wins over y = 15
    };
    for (const Case& c : cases) {
        Play({{0, 0, NOTE_C4, 1, 32, 'D', c.info}});
        EXPECT_EQ(Volumes(6), c.want) << std::hex << int(c.info);
        AtrakReleaseModule(&g_atrakPlayer, &g_atrakModule);
    }
}

TEST_F(EffectsTest, VolumeSlideRemembersItsLastParameter) {
    Play({{0, 0, NOTE_C4, 1, 40, 'D', 0x02}, {1, 0, -1, 0, -1, 'D', 0x00}});
    EXPECT_EQ(Volumes(12), (std::vector<int>{40, 38, 36, 34, 32, 30, 30, 28, 26, 24, 22, 20}));
}

TEST_F(EffectsTest, FastVolumeSlidesAlsoSlideOnTheFirstTick) {
    struct Case {
        uint16_t version;
        uint16_t flags;
        int afterOneRow;
    } cases[] = {{0x1300, 0, 64 - 24}, {0x1320, 0x40, 64 - 24}, {0x1320, 0, 64 - 20}};
    for (const Case& c : cases) {
        TestModuleDesc desc;
        desc.samples = {TestSample{TestWave(60000)}};
        desc.version = c.version;
        desc.flags = c.flags;
        desc.patterns = {{{0, 0, NOTE_C4, 1, -1, 'D', 0x04}}};
        ASSERT_TRUE(LoadTestModule(&g_atrakModule, BuildTestModule(desc), home));
        TraceAttach(&g_atrakModule);
        EXPECT_EQ(Volumes(7).back(), c.afterOneRow) << std::hex << c.version;
        AtrakReleaseModule(&g_atrakPlayer, &g_atrakModule);
    }
}

TEST_F(EffectsTest, PortamentoDownAndUp) {
    // E 0x10 adds 64 on each later tick; E 0x40 (amount 256) does nothing.
    Play({{0, 0, NOTE_C4, 1, -1, 'E', 0x10}, {1, 0, -1, 0, -1, 'E', 0x40}});
    EXPECT_EQ(Periods(12), (std::vector<int>{856, 920, 984, 1048, 1112, 1176, 1176, 1176, 1176,
                                             1176, 1176, 1176}));
    AtrakReleaseModule(&g_atrakPlayer, &g_atrakModule);
    // F with 0 after E uses the amount E stored: the two share one.
    Play({{0, 0, NOTE_C4, 1, -1, 'E', 0x10}, {1, 0, -1, 0, -1, 'F', 0x00}});
    EXPECT_EQ(Periods(12),
              (std::vector<int>{856, 920, 984, 1048, 1112, 1176, 1176, 1112, 1048, 984, 920, 856}));
}

TEST_F(EffectsTest, PortamentosStopAtThePeriodLimits) {
    // F from A-7 (period 63) by 8 stops at 56.
    Play({{0, 0, 0x79, 1, -1, 'F', 0x02}});
    EXPECT_EQ(Periods(6), (std::vector<int>{63, 56, 56, 56, 56, 56}));
    AtrakReleaseModule(&g_atrakPlayer, &g_atrakModule);
    // E from C#0 (12928) by 220 a tick, 79 later ticks in one row of speed 80: up to 27392.
    Play({{0, 0, 0x01, 1, -1, 'E', 0x37}, {0, 1, -1, 0, -1, 'A', 80}});
    std::vector<int> got = Periods(80);
    EXPECT_EQ(got[65], 12928 + 65 * 220);
    EXPECT_EQ(got[66], 27392);
    EXPECT_EQ(got[79], 27392);
}

TEST_F(EffectsTest, TonePortamentoGlidesToItsNoteAndStopsExactlyThere) {
    // From C-4 (856) towards D-4 (762) by 32: 824, 792, then 760 would pass it.
    Play({{0, 0, NOTE_C4, 1},
          {1, 0, NOTE_D4, 0, -1, 'G', 0x08},
          {2, 0, -1, 0, -1, 'G', 0x00},
          {3, 0, 0x4C, 0, -1, 'G', 0x08}, // a note outside the table sets no target
          {4, 0, NOTE_C4, 0, -1, 'G', 0x10}});
    std::vector<int> got = Periods(30);
    EXPECT_EQ(std::vector<int>(got.begin() + 6, got.begin() + 12),
              (std::vector<int>{856, 824, 792, 762, 762, 762}));
    EXPECT_EQ(std::vector<int>(got.begin() + 12, got.begin() + 24), (std::vector<int>(12, 762)));
    // Back up to C-4 by 64, overshooting onto it.
    EXPECT_EQ(std::vector<int>(got.begin() + 24, got.end()),
              (std::vector<int>{762, 826, 856, 856, 856, 856}));
    // The glide never restarted the sample.
    EXPECT_GT(g_atrakMixer.channel[4].currentPtr - g_atrakModule.instruments[0].startPtr, 2000);
}

TEST_F(EffectsTest, VibratoOffsetsThePitchAndTheNextRowRestoresIt) {
    // H 0x44: depth 16, speed 4: positions 0, 4, 8, 12, 16 on the later ticks.
    Play({{0, 0, NOTE_C4, 1, -1, 'H', 0x44}, {1, 0, -1, 0, -1, 'K', 0x00}, {2, 0}});
    std::vector<int> got = Periods(18);
    EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + 7),
              (std::vector<int>{856, 856, 868, 878, 885, 887, 856}));
    // K goes on from position 20 with the depth and speed H left, past 31 to -32.
    EXPECT_EQ(std::vector<int>(got.begin() + 7, got.begin() + 12),
              (std::vector<int>{885, 878, 868, 856, 844}));
    EXPECT_EQ(g_atrakPlayer.channelState[0].period, 856);
    EXPECT_EQ(g_atrakPlayer.channelState[0].vibratoPosition, -24);
}

TEST_F(EffectsTest, VibratoBelowZeroSlidesThePitchDown) {
    Play({{0, 0, NOTE_C4, 1, -1, 'H', 0xF2}});
    // Speed 15 from 0: 0, 15, 30, 45 - 64 = -19, -4 ...
    std::vector<int> got = Periods(6);
    int d30 = (g_atrakVibratoTable[30] * 8) / 128,
        d19 = (g_atrakVibratoTable[(-19) & 31] * 8) / 128;
    EXPECT_EQ(got[3], 856 + d30);
    EXPECT_EQ(got[4], 856 - d19);
}

TEST_F(EffectsTest, SampleOffsetMovesOnlyInsideTheSample) {
    for (size_t length : {8000u, 4096u, 3000u}) {
        Play({{0, 0, NOTE_C4, 1, -1, 'O', 0x10}}, 0x1320, length);
        TraceTicks(1, {0});
        const uint8_t* start = g_atrakModule.instruments[0].startPtr;
        ptrdiff_t at = g_atrakMixer.channel[4].currentPtr - start;
        EXPECT_EQ(at, length > 4096 ? 4096 : 0) << length;
        AtrakReleaseModule(&g_atrakPlayer, &g_atrakModule);
    }
}

TEST_F(EffectsTest, SpeedAndTempo) {
    Play({{0, 0, -1, 0, -1, 'T', 0x96},
          {1, 0, -1, 0, -1, 'T', 0x7D},
          {2, 0, -1, 0, -1, 'T', 2},
          {3, 0, -1, 0, -1, 'A', 0},
          {7, 0, -1, 0, -1, 'A', 3}});
    TraceTicks(1, {});
    EXPECT_EQ(g_atrakPlayer.samplesPerTick, 367); // 22050 / 60
    TraceTicks(6, {});
    EXPECT_EQ(g_atrakPlayer.samplesPerTick, 441);
    TraceTicks(6, {});
    EXPECT_EQ(g_atrakPlayer.samplesPerTick, 441); // a tempo of 0..2 is ignored
    EXPECT_EQ(g_atrakPlayer.tempo, 125);
    TraceTicks(5, {});
    // Speed 0 from row 3: every tick is a new row, until row 7 sets 3.
    Lines got = TraceTicks(8, {0});
    Lines rows;
    for (const std::string& l : got)
        rows.push_back(l.substr(0, l.find(' ')));
    EXPECT_EQ(rows, (Lines{"3.0", "4.0", "5.0", "6.0", "7.0", "7.1", "7.2", "8.0"}));
}

TEST_F(EffectsTest, JumpsAndBreaksTakeEffectAtTheEndOfTheRow) {
    struct Case {
        const char* what;
        std::vector<TestCell> cells; // of pattern 0, row 2
        const char* next;            // "sample order pattern" of the row after
    } cases[] = {
        {"B to order 2", {{2, 0, -1, 0, -1, 'B', 2}}, "2 2"},
        {"C to row 5 starts the next order at row 0", {{2, 0, -1, 0, -1, 'C', 5}}, "1 1"},
        {"C with 64 moves one order further", {{2, 0, -1, 0, -1, 'C', 64}}, "2 2"},
        {"B past the order list goes to order 0", {{2, 0, -1, 0, -1, 'B', 9}}, "0 0"},
        {"the last channel decides: B",
         {{2, 0, -1, 0, -1, 'C', 0}, {2, 3, -1, 0, -1, 'B', 3}},
         "3 3"},
        {"the last channel decides: C",
         {{2, 1, -1, 0, -1, 'B', 3}, {2, 2, -1, 0, -1, 'C', 0}},
         "1 1"},
    };
    for (const Case& c : cases) {
        TestModuleDesc desc;
        desc.samples = {TestSample{TestWave(100)}};
        desc.orders = {0, 1, 2, 3};
        desc.patterns = {c.cells, {}, {}, {}};
        ASSERT_TRUE(LoadTestModule(&g_atrakModule, BuildTestModule(desc), home));
        TraceAttach(&g_atrakModule);
        TraceTicks(3 * 6 + 1, {});
        Lines starts = TraceRowStarts();
        ASSERT_EQ(starts.size(), 4u);
        EXPECT_EQ(starts[3], "7938 " + std::string(c.next)) << c.what;
        EXPECT_EQ(g_atrakPlayer.row, 0) << c.what;
        AtrakReleaseModule(&g_atrakPlayer, &g_atrakModule);
    }
}

TEST_F(EffectsTest, IgnoredCommandsChangeNothing) {
    for (int command : {'I', 'J', 'L', 'M', 'N', 'P', 'Q', 'R', 'S', 'U', 'V', 'Z'}) {
        Play({{0, 0, NOTE_C4, 1, 40, command, 0x37}});
        for (const std::string& line : TraceTicks(6, {0}))
            EXPECT_EQ(line.substr(line.find(' ') + 1), "c0 856 40") << char(command);
        AtrakReleaseModule(&g_atrakPlayer, &g_atrakModule);
    }
}

} // namespace
