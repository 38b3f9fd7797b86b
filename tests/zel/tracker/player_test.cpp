// pavonix-test: threads
// The tracker player: timing of ticks, rows and patterns, the order list, decoding rows and
// starting notes, and the order positions set from outside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "tests/support/tracker_support.h"
#include "zel/tracker/player.h"

namespace {

using Lines = std::vector<std::string>;

class PlayerTest : public TrackerTest {
  protected:
    // A module of four channels with one long unlooped sample as instrument 1.
    TestModuleDesc OneSample() {
        TestModuleDesc desc;
        desc.samples = {TestSample{TestWave(60000)}};
        return desc;
    }

    void Load(const TestModuleDesc& desc) {
        ASSERT_TRUE(LoadTestModule(&g_atrakModule, BuildTestModule(desc), home));
        TraceAttach(&g_atrakModule);
    }

    // The lines of the ticks whose row.tick is in keep.
    static Lines Only(const Lines& lines, const std::vector<std::string>& keep) {
        Lines out;
        for (const std::string& l : lines) {
            for (const std::string& k : keep) {
                if (l.compare(0, k.size() + 1, k + " ") == 0) out.push_back(l);
            }
        }
        return out;
    }
};

TEST_F(PlayerTest, RowsAndPatternsLastTheirTicksAtTempo125Speed6) {
    TestModuleDesc desc = OneSample();
    desc.orders = {0, 1};
    desc.patterns = {{}, {}};
    Load(desc);
    EXPECT_EQ(g_atrakPlayer.samplesPerTick, 441);
    TraceTicks(2 * 64 * 6 + 1, {});
    Lines starts = TraceRowStarts();
    ASSERT_EQ(starts.size(), 129u);
    EXPECT_EQ(starts[0], "0 0 0");
    EXPECT_EQ(starts[1], "2646 0 0");
    EXPECT_EQ(starts[63], "166698 0 0");
    EXPECT_EQ(starts[64], "169344 1 1");
    EXPECT_EQ(starts[128], "338688 0 0"); // the end of the order list goes back to order 0
}

TEST_F(PlayerTest, MarkersAreSkippedAndTheEndMarkerRestartsTheSong) {
    TestModuleDesc desc = OneSample();
    desc.orders = {0, 254, 1, 255};
    desc.patterns = {{}, {}};
    Load(desc);
    TraceTicks(2 * 64 * 6 + 1, {});
    Lines starts = TraceRowStarts();
    ASSERT_EQ(starts.size(), 129u);
    EXPECT_EQ(starts[64], "169344 2 1");
    EXPECT_EQ(starts[128], "338688 0 0");
}

TEST_F(PlayerTest, AnOrderListOfMarkersOnlyPlaysSilenceWithoutHanging) {
    TestModuleDesc desc = OneSample();
    desc.orders = {254, 254, 254};
    Load(desc);
    TraceTicks(20, {0});
    EXPECT_EQ(g_atrakPlayer.newPattern, 1);
    EXPECT_EQ(g_atrakMixer.channel[4].currentPtr, nullptr);
}

TEST_F(PlayerTest, NotesInstrumentsAndVolumesOfARow) {
    TestModuleDesc desc = OneSample();
    desc.samples.push_back(TestSample{{}, 10}); // instrument 2 has no sample
    desc.patterns = {{
        {0, 2, NOTE_C4, 1},      // starts with the instrument's volume
        {1, 2, -1, 0, 20},       // only a volume: the note goes on
        {2, 2, NOTE_E4, 2},      // an empty instrument keeps instrument 1
        {3, 2, NOTE_G4, 0, 30},  // a note and a volume
        {4, 2, 254},             // note cut
        {5, 2, -1, 0, 40},       // a volume does not restart a cut note
        {6, 2, NOTE_C4, 1, 255}, // a volume byte of 255 is none
        {7, 2, 255, 0, 50},      // note 255 is none
    }};
    Load(desc);
    Lines got =
        Only(TraceTicks(8 * 6, {2}), {"0.0", "1.0", "2.0", "3.0", "4.0", "5.0", "6.0", "7.0"});
    Lines want = {
        "0.0 c2 856 64", "1.0 c2 856 20", "2.0 c2 678 20", "3.0 c2 570 30",
        "4.0 c2 cut 30", "5.0 c2 cut 40", "6.0 c2 856 64", "7.0 c2 856 50",
    };
    EXPECT_EQ(got, want);
    EXPECT_EQ(g_atrakPlayer.channelState[2].instrument, 1);
}

TEST_F(PlayerTest, InstrumentNumbersOutsideTheModuleChangeNothing) {
    TestModuleDesc desc = OneSample();
    desc.patterns = {{{0, 0, NOTE_C4, 1}, {1, 0, NOTE_E4, 2}, {2, 0, NOTE_G4, 255}}};
    Load(desc);
    Lines got = Only(TraceTicks(3 * 6, {0}), {"1.0", "2.0"});
    EXPECT_EQ(got, (Lines{"1.0 c0 678 64", "2.0 c0 570 64"}));
}

TEST_F(PlayerTest, ANoteWithoutAnInstrumentYetPlaysNothing) {
    TestModuleDesc desc = OneSample();
    desc.patterns = {{{0, 0, NOTE_C4, 0}, {1, 0, NOTE_C4, 1}}};
    Load(desc);
    Lines got = Only(TraceTicks(2 * 6, {0}), {"0.0", "1.0"});
    EXPECT_EQ(got, (Lines{"0.0 c0 cut 0", "1.0 c0 856 64"}));
}

TEST_F(PlayerTest, DamagedNotesStartNothing) {
    TestModuleDesc desc = OneSample();
    // Low nibbles 12..15 are outside the period table; octave 9 and up outside the mixer's.
    desc.patterns = {{{0, 0, 0x4C, 1}, {1, 0, 0x9F, 1}, {2, 0, 0xA0, 1}, {3, 0, 0x80, 1}}};
    Load(desc);
    Lines got = Only(TraceTicks(4 * 6, {0}), {"0.0", "1.0", "2.0", "3.0"});
    // 0x80 is C of octave 8, the highest the mixer plays: 1712 x 16 >> 9.
    EXPECT_EQ(got, (Lines{"0.0 c0 cut 64", "1.0 c0 cut 64", "2.0 c0 cut 64", "3.0 c0 53 64"}));
}

TEST_F(PlayerTest, ChannelVolumeFollowsPlayerAndGlobalVolume) {
    struct Case {
        uint8_t global;
        int player;
        int volume;
        int want;
    } cases[] = {
        {64, 256, 40, 40}, {64, 512, 64, 128}, {32, 256, 63, 31}, {64, 128, 33, 16}, {48, 0, 64, 0},
    };
    for (const Case& c : cases) {
        TestModuleDesc desc = OneSample();
        desc.globalVolume = c.global;
        desc.patterns = {{{0, 0, NOTE_C4, 1, c.volume}}};
        Load(desc);
        AtrakSetPlayerVolume(&g_atrakPlayer, c.player);
        TraceTicks(1, {0});
        EXPECT_EQ(g_atrakMixer.channel[4].volume, c.want) << int(c.global) << " " << c.player;
        AtrakReleaseModule(&g_atrakPlayer, &g_atrakModule);
    }
}

TEST_F(PlayerTest, StartAtOrderPlaysFromThatOrderAndAnUnknownOneFromTheStart) {
    TestModuleDesc desc = OneSample();
    desc.orders = {0, 1, 2};
    desc.patterns = {{}, {}, {}};
    for (int order : {2, 3, 300, -4}) {
        Load(desc);
        AtrakStartAtOrder(&g_atrakPlayer, order);
        TraceTicks(1, {});
        std::string want = order == 2 ? "0 2 2" : "0 0 0";
        EXPECT_EQ(TraceRowStarts().at(0), want) << order;
        AtrakReleaseModule(&g_atrakPlayer, &g_atrakModule);
    }
}

TEST_F(PlayerTest, ResetKeepsChannelStatesAndStopsTheChannels) {
    TestModuleDesc desc = OneSample();
    desc.patterns = {{{0, 0, NOTE_E4, 1, 33}}};
    Load(desc);
    TraceTicks(7, {0});
    AtrakResetPlayer(&g_atrakPlayer);
    EXPECT_EQ(g_atrakMixer.channel[4].currentPtr, nullptr);
    EXPECT_EQ(g_atrakPlayer.channelState[0].instrument, 1);
    EXPECT_EQ(g_atrakPlayer.channelState[0].volume, 33);
    EXPECT_EQ(g_atrakPlayer.channelState[0].period, 678);
    EXPECT_EQ(g_atrakPlayer.row, 0);
    EXPECT_EQ(g_atrakMixer.samplesUntilTick, 0);
}

TEST_F(PlayerTest, WithoutALoadedModuleTheCallbackWaits8000Samples) {
    AtrakPlayer player;
    AtrakResetPlayerRecord(&player);
    EXPECT_EQ(AtrakOnTick(&g_atrakMixer, &player, 441), 8000);
    AtrakModule empty = {};
    player.module = &empty;
    EXPECT_EQ(AtrakOnTick(&g_atrakMixer, &player, 441), 8000);
    EXPECT_EQ(player.playerVolume, 256);
}

} // namespace
