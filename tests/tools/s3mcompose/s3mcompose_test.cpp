// The score compiler: the committed module is exactly what the committed score compiles to,
// a small score gives the module its statements describe, and a faulty score is refused with
// the line that is wrong.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/test_support.h"
#include "tests/support/tracker_support.h"
#include "tests/tools/python_tool.h"
#include "zel/tracker/module_file.h"
#include "zel/tracker/player.h"

namespace {

const std::string kTool = PAVONIX_SOURCE_DIR "/tools/s3mcompose/s3mcompose.py";

class S3mComposeTest : public PythonToolTest {
  protected:
    void TearDown() override { AtrakReleaseModule(&g_atrakPlayer, &g_atrakModule); }

    // Compiles score; the compiler's output, and its exit status in *status.
    std::string Compile(const std::string& score, int* status) {
        TestWriteFile(dir + "/test.score", score);
        return Python(kTool + " " + dir + "/test.score " + dir + "/test.s3m", status);
    }
};

TEST_F(S3mComposeTest, TheCommittedModuleIsWhatTheScoreGives) {
    int status = -1;
    std::string out = Python(kTool + " --check " PAVONIX_SOURCE_DIR
                                     "/resources/music/pavonix-music.score " PAVONIX_SOURCE_DIR
                                     "/resources/music/pavonix-music.s3m",
                             &status);
    EXPECT_EQ(status, 0) << out;
}

TEST_F(S3mComposeTest, ASmallScoreGivesItsModule) {
    int status = -1;
    std::string out = Compile(R"(
song "Small"
speed 4
tempo 150
channel lead 0
channel pad 1 2
instrument tone loop partials=1:1 cycle=32 volume=50
instrument pling oneshot partials=1:1,2:0.5 cycle=32 length=0.2 volume=30
chord Am = a3 c4
define up c4:2 d4 e4
pattern A
    lead: @tone $up $up^+12 ^:4 | v20:16 | !D04:16 | .
    pad: @pling Am:32 | Am:8v10
    jump 1
end
pattern B
    like A
    tempo 120
end
orders 0: A
orders 2: B A
)",
                              &status);
    ASSERT_EQ(status, 0) << out;
    std::string image = TestReadFile(dir + "/test.s3m");
    std::string home = TestStartPlatform(dir);
    ASSERT_TRUE(LoadTestModule(&g_atrakModule, std::vector<uint8_t>(image.begin(), image.end()),
                               home, "test.s3m"));
    const AtrakModule& m = g_atrakModule;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.fileImage)), "Small");
    EXPECT_EQ(m.initialSpeed, 4);
    EXPECT_EQ(m.initialTempo, 150);
    EXPECT_EQ(AtrakCountModuleChannels(&m), 3);
    // Orders A, marker, B, A: an even count.
    ASSERT_EQ(m.orderCount, 4);
    EXPECT_EQ(std::vector<uint8_t>(m.orderList, m.orderList + 4),
              (std::vector<uint8_t>{0, 254, 1, 0}));
    EXPECT_EQ(m.instruments[0].c2spd, 8372); // a 32-sample cycle is middle C
    EXPECT_NE(m.instruments[0].loopStartPtr, nullptr);
    EXPECT_EQ(m.instruments[1].loopStartPtr, nullptr);
    EXPECT_EQ(m.instruments[0].defaultVolume, 50);

    AtrakPlayer player = {};
    player.module = &g_atrakModule;
    AtrakLoadPattern(&player, 0);
    auto row = [&](int k) { return player.rowBuffer[k]; };
    AtrakUnpackRow(&player); // row 0: c4 with the tone, the chord on 1 and 2
    EXPECT_EQ(row(0).note, 0x40);
    EXPECT_EQ(row(0).instrument, 1);
    EXPECT_EQ(row(1).note, 0x39);
    EXPECT_EQ(row(2).note, 0x40);
    EXPECT_EQ(row(2).instrument, 2);
    AtrakUnpackRow(&player);
    AtrakUnpackRow(&player); // row 2: d4
    EXPECT_EQ(row(0).note, 0x42);
    for (int r = 3; r <= 6; ++r)
        AtrakUnpackRow(&player); // row 6: c5, the phrase an octave up
    EXPECT_EQ(row(0).note, 0x50);
    for (int r = 7; r <= 12; ++r)
        AtrakUnpackRow(&player); // row 12: the cut
    EXPECT_EQ(row(0).note, 254);
    for (int r = 13; r <= 16; ++r)
        AtrakUnpackRow(&player); // row 16: only a volume
    EXPECT_EQ(row(0).note, 0);
    EXPECT_EQ(row(0).volume, 21);
    for (int r = 17; r <= 32; ++r)
        AtrakUnpackRow(&player); // row 32: a command alone, and the chord again with its volume
    EXPECT_EQ(row(0).command, 4);
    EXPECT_EQ(row(0).info, 0x04);
    EXPECT_EQ(row(1).volume, 11);
    for (int r = 33; r <= 63; ++r)
        AtrakUnpackRow(&player); // row 63: the jump on the last channel
    EXPECT_EQ(row(2).command, 2);
    EXPECT_EQ(row(2).info, 1);
    AtrakLoadPattern(&player, 1);
    AtrakUnpackRow(&player); // B starts with its tempo, on the last channel
    EXPECT_EQ(row(2).command, 20);
    EXPECT_EQ(row(2).info, 120);
}

// The player has no ramp, so the compiler fades a sounding note out over the row before a
// strike lands on it, and a tie changes the pitch of a sounding note without a restart.
TEST_F(S3mComposeTest, AStrikeOverASoundingNoteFadesItFirstAndATieGlides) {
    int status = -1;
    std::string out = Compile(R"(
speed 8
tempo 125
channel lead 0
channel pad 1 2
channel hit 3
channel arp 4 5 alternate
instrument tone loop partials=1:1 cycle=32 volume=56
instrument tick oneshot partials=1:1 cycle=32 length=0.05 volume=40
chord A = a3 c4
chord B = a3 d4
pattern P
    lead: @tone c4:4 d4:2v21 ^:2 .:8 | .:16 | .:16 | .:15 c4:1
    pad:  @tone A:16 | ~B | ~A:8 ~B:8 | B:16
    hit:  @tick c4:16 c4 | .:32
    arp:  @tone c4:2 e4 g4:4 .:8 | .:48
end
pattern Q
    lead: e4:64
end
orders 0: P Q
)",
                              &status);
    ASSERT_EQ(status, 0) << out;
    std::string image = TestReadFile(dir + "/test.s3m");
    std::string home = TestStartPlatform(dir);
    ASSERT_TRUE(LoadTestModule(&g_atrakModule, std::vector<uint8_t>(image.begin(), image.end()),
                               home, "test.s3m"));
    AtrakPlayer player = {};
    player.module = &g_atrakModule;
    std::vector<std::vector<AtrakRowEntry>> rows;
    for (int p = 0; p < 2; ++p) {
        AtrakLoadPattern(&player, p);
        for (int row = 0; row < 64; ++row) {
            AtrakUnpackRow(&player);
            rows.emplace_back(player.rowBuffer, player.rowBuffer + 6);
        }
    }
    auto fade = [](const AtrakRowEntry& e) { return e.command == 4 ? int(e.info) : -1; };
    // The tone at volume 56 fades over the 7 later ticks of row 3: 8 a tick; d4 at volume 21
    // fades by 3 before the cut.
    EXPECT_EQ(fade(rows[3][0]), 8);
    EXPECT_EQ(fade(rows[5][0]), 3);
    EXPECT_EQ(fade(rows[2][0]), -1);
    // After the cut nothing sounds, so the strike at row 63 needs no fade; but it sounds on
    // into Q, whose first row strikes over it.
    EXPECT_EQ(fade(rows[62][0]), -1);
    EXPECT_EQ(fade(rows[63][0]), 8);
    EXPECT_EQ(fade(rows[64][0]), -1); // and not on the strike itself
    // A tie: the voice whose note changes glides at once and keeps its instrument and volume;
    // the voice that keeps its note is left alone.
    EXPECT_EQ(rows[16][2].note, 0x42);
    EXPECT_EQ(rows[16][2].instrument, 0);
    EXPECT_EQ(rows[16][2].command, 7);
    EXPECT_EQ(rows[16][2].info, 0xFF);
    EXPECT_EQ(rows[16][1].note, 0);
    EXPECT_EQ(rows[40][2].command, 7);
    EXPECT_EQ(fade(rows[39][2]), -1);
    // A strike (not a tie) over the held chord fades both voices first.
    EXPECT_EQ(fade(rows[47][1]), 8);
    EXPECT_EQ(fade(rows[47][2]), 8);
    // The short oneshot has died away by row 16: no fade before it is struck again.
    EXPECT_EQ(fade(rows[15][3]), -1);
    // An alternating group gives its single notes to its channels in turn; each rings on
    // until its channel's next note, which fades it first.
    EXPECT_EQ(rows[0][4].note, 0x40);
    EXPECT_EQ(rows[2][5].note, 0x44);
    EXPECT_EQ(rows[2][4].note, 0);
    EXPECT_EQ(rows[4][4].note, 0x47);
    EXPECT_EQ(fade(rows[1][4]), -1);
    EXPECT_EQ(fade(rows[3][4]), 8);

    AtrakReleaseModule(&g_atrakPlayer, &g_atrakModule);
    out = Compile("channel pad 0\ninstrument tone loop partials=1:1\n"
                  "pattern P\n pad: @tone ~c4:64\nend\norders 0: P\n",
                  &status);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("starts order 0 with a tie"), std::string::npos) << out;
}

TEST_F(S3mComposeTest, AFaultyScoreIsRefusedWithItsLine) {
    const char* head = "channel lead 0\ninstrument tone loop partials=1:1 volume=50\n";
    struct Case {
        const char* body;
        const char* says;
    } cases[] = {
        {"pattern A\n lead: c4:60 d4:8\nend\norders 0: A\n", "runs past row 63"},
        {"pattern A\n lead: c4:4 | d4\nend\norders 0: A\n", "bar line at row 4"},
        {"pattern A\n lead: h9\nend\norders 0: A\n", "unknown token h9"},
        {"pattern A\n lead: $nothing\nend\norders 0: A\n", "no phrase $nothing"},
        {"pattern A\n pad: c4\nend\norders 0: A\n", "no channel pad"},
        {"pattern A\n lead: c4v80\nend\norders 0: A\n", "volume above 64"},
        {"pattern A\n lead: c4\n", "has no end"},
        {"bogus 1\n", "test.score:3: unknown statement bogus"},
    };
    for (const Case& c : cases) {
        int status = -1;
        std::string out = Compile(std::string(head) + c.body, &status);
        EXPECT_NE(status, 0) << c.body;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
}

} // namespace
