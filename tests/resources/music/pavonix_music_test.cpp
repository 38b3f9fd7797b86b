// The game's music module: it loads cleanly, stays within the player's capacities and the
// effects it plays, each theme comes round on itself after its length (the play theme after
// four minutes of distinct music), our player renders it at sane levels, without silence and
// without a click at any note, and a well-known S3M player reads it without a warning and
// plays it at the same length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/plat_text.h"
#include "tests/support/audio_support.h"
#include "tests/support/test_support.h"
#include "tests/support/tracker_support.h"
#include "zel/audio/music.h"
#include "zel/core/qv_app.h"
#include "zel/store/settings.h"

namespace {

const char* kModule = PAVONIX_SOURCE_DIR "/resources/music/pavonix-music.s3m";
const int kRate = 22050;

// A theme played from its first order position: what it gave, with the row starts and the steps
// its notes made, kept for the tests of this program (the module does not change while it runs).
struct RowStart {
    int order, pattern;
    uint64_t sample;
};
struct ThemeRun {
    std::vector<int16_t> samples;
    std::vector<int> orderAt; // the order position after each block of 2000 samples
    std::vector<RowStart> rows;
    int clicks = 0;      // steps above kClickStep
    int largestStep = 0; // in output units
    std::string firstClick;
};

const int kClickStep = 400; // about 1.2 % of full scale

// --- steps at the ticks: the player changes a channel's note or volume only when a tick
// runs, so every click it makes falls on a tick boundary, in one channel.

// What a channel puts into the next output sample, as the mixer computes it (before scaling).
int32_t ChannelValue(const AtrakChannel& c) {
    if (!c.currentPtr) return 0;
    return (3 * (int32_t(*c.currentPtr) - 128) * c.volume + c.previousValue) / 4;
}

ThemeRun* s_run;
uint64_t s_rendered;

int32_t MeasuringTick(AtrakMixer* mixer, void* user, int32_t since) {
    AtrakPlayer* p = static_cast<AtrakPlayer*>(user);
    s_rendered += uint64_t(since);
    int32_t before[ATRAK_MAX_CHANNELS];
    const int first = p->firstMusicChannel, count = p->musicChannelCount;
    for (int k = 0; k < count; ++k)
        before[k] = ChannelValue(mixer->channel[first + k]);
    int32_t next = AtrakOnTick(mixer, user, since);
    if (p->tick == 0) s_run->rows.push_back({p->orderPosition, p->pattern, s_rendered});
    const int scale = 256 / mixer->channels;
    for (int k = 0; k < count; ++k) {
        int step = std::abs(ChannelValue(mixer->channel[first + k]) - before[k]) * scale / 64;
        s_run->largestStep = std::max(s_run->largestStep, step);
        if (step > kClickStep && s_run->clicks++ == 0)
            s_run->firstClick = "order " + std::to_string(p->orderPosition) + " row " +
                                std::to_string(p->row) + " tick " + std::to_string(p->tick) +
                                " channel " + std::to_string(k) + ": " + std::to_string(step);
    }
    return next;
}

struct Theme {
    int startOrder;
    int seconds;       // rendered: more than once round
    double minSeconds; // before it comes round
    bool title;        // the title theme stays below order 22, the play theme from it on
    const char* wav;
};
const Theme kThemes[] = {{0, 150, 120.0, true, "pavonix-music-title.wav"},
                         {22, 270, 240.0, false, "pavonix-music-play.wav"}};

class PavonixMusicTest : public ::testing::Test {
  protected:
    void SetUp() override {
        home = TestStartPlatform();
        ResetMusicForTest(kRate);
        LoadShipped();
    }
    void TearDown() override {
        QVResetMusic();
        AtrakClearMixer(&g_atrakMixer);
    }

    // The shipped module, as the game loads it from its install folder.
    void LoadShipped() {
        testing::internal::CaptureStderr();
        ASSERT_EQ(QVLoadMusic(&g_atrakModule, u"pavonix-music.s3m"), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }

    // The theme played once in this program, through the player's own tick and a measure.
    const ThemeRun& Played(const Theme& t) {
        static ThemeRun runs[2];
        ThemeRun& r = runs[t.title ? 0 : 1];
        if (!r.samples.empty()) return r;
        QVAttachMusic(&g_atrakModule);
        AtrakResetPlayer(&g_atrakPlayer);
        AtrakStartAtOrder(&g_atrakPlayer, t.startOrder);
        s_run = &r;
        s_rendered = 0;
        AtrakSetTickCallback(&g_atrakMixer, MeasuringTick, &g_atrakPlayer);
        int16_t block[2000];
        for (int done = 0; done < t.seconds * kRate; done += 2000) {
            AtrakRenderSamples(&g_atrakMixer, block, 2000);
            r.samples.insert(r.samples.end(), block, block + 2000);
            r.orderAt.push_back(g_atrakPlayer.orderPosition);
        }
        WriteWav(t.wav, r.samples);
        return r;
    }

    // Kept in the build tree for whoever wants to listen.
    static void WriteWav(const std::string& name, const std::vector<int16_t>& s) {
        std::string path = std::string(PAVONIX_BINARY_DIR) + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        uint32_t bytes = uint32_t(s.size() * 2);
        auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
        auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
        std::fwrite("RIFF", 1, 4, f), u32(36 + bytes), std::fwrite("WAVEfmt ", 1, 8, f);
        u32(16), u16(1), u16(1), u32(kRate), u32(kRate * 2), u16(2), u16(16);
        std::fwrite("data", 1, 4, f), u32(bytes);
        std::fwrite(s.data(), 2, s.size(), f);
        std::fclose(f);
    }

    // Peak, and the quietest one-second stretch, as RMS.
    static void Levels(const std::vector<int16_t>& s, int* peak, double* quietest) {
        *peak = 0;
        *quietest = 1e9;
        for (size_t i = 0; i + kRate <= s.size(); i += kRate) {
            double sum = 0;
            for (size_t j = i; j < i + kRate; ++j) {
                sum += double(s[j]) * s[j];
                *peak = std::max(*peak, std::abs(int(s[j])));
            }
            *quietest = std::min(*quietest, std::sqrt(sum / kRate));
        }
    }

    // The row at which the theme first comes back to its first order position (the rows'
    // count when it never does).
    static size_t LoopEnd(const ThemeRun& r, int first) {
        bool left = false;
        for (size_t i = 0; i < r.rows.size(); ++i) {
            if (r.rows[i].order != first) left = true;
            if (left && r.rows[i].order == first) return i;
        }
        return r.rows.size();
    }
    static double LoopSeconds(const ThemeRun& r, int first) {
        size_t end = LoopEnd(r, first);
        return end < r.rows.size() ? double(r.rows[end].sample) / kRate : -1;
    }

    std::string home;
};

TEST_F(PavonixMusicTest, StaysWithinThePlayersCapacitiesAndEffects) {
    const AtrakModule& m = g_atrakModule;
    EXPECT_GE(m.orderCount, 23);
    EXPECT_LE(m.instrumentCount, ATRAK_MAX_INSTRUMENTS);
    EXPECT_LE(m.patternCount, ATRAK_MAX_PATTERNS);
    EXPECT_LE(AtrakCountModuleChannels(&m), ATRAK_MAX_MUSIC_CHANNELS);
    EXPECT_EQ(m.fastVolumeSlides, 0);
    for (int i = 0; i < m.instrumentCount; ++i)
        EXPECT_GT(m.instruments[i].length, 0u) << i;
    // Every command is one the player carries out, and every note one it can play.
    const std::set<int> played = {1, 2, 3, 4, 5, 6, 7, 8, 11, 15, 20};
    for (int p = 0; p < m.patternCount; ++p) {
        ASSERT_NE(m.patterns[p], nullptr);
        AtrakPlayer player = {};
        player.module = &g_atrakModule;
        AtrakLoadPattern(&player, p);
        for (int row = 0; row < 64; ++row) {
            AtrakUnpackRow(&player);
            for (const AtrakRowEntry& e : player.rowBuffer) {
                if (e.command) {
                    EXPECT_TRUE(played.count(e.command)) << p << " " << row;
                }
                if (e.note && e.note < 254) {
                    EXPECT_LT(e.note & 15, 12) << p << " " << row;
                }
            }
        }
        EXPECT_NE(player.readPosition, nullptr) << p; // all 64 rows inside the pattern
    }
}

TEST_F(PavonixMusicTest, EachThemeComesRoundOnItselfAfterItsLengthAtAGoodLevel) {
    for (const Theme& t : kThemes) {
        const ThemeRun& r = Played(t);
        for (int order : r.orderAt)
            EXPECT_EQ(order < 22, t.title) << t.wav;
        EXPECT_GE(LoopSeconds(r, t.startOrder), t.minSeconds) << t.wav;
        int peak;
        double quietest;
        Levels(r.samples, &peak, &quietest);
        EXPECT_LT(peak, 32767) << t.wav;
        EXPECT_GT(peak, 4000) << t.wav;
        EXPECT_GT(quietest, 400.0) << t.wav;
    }
}

// Once round the play theme, counting each pattern only the first time it is heard (and
// patterns of the same notes as one): the music a player hears before anything repeats.
TEST_F(PavonixMusicTest, ThePlayThemeHoldsFourMinutesOfDistinctMusic) {
    const Theme& play = kThemes[1];
    const ThemeRun& r = Played(play);
    const size_t end = LoopEnd(r, play.startOrder);
    ASSERT_LT(end, r.rows.size()) << "the play theme does not come round";
    std::set<std::string> heard;
    bool fresh = false;
    uint64_t distinct = 0;
    for (size_t i = 0; i < end; ++i) {
        if (i == 0 || r.rows[i].pattern != r.rows[i - 1].pattern ||
            r.rows[i].order != r.rows[i - 1].order) {
            const uint8_t* data = g_atrakModule.patterns[r.rows[i].pattern];
            std::string bytes(reinterpret_cast<const char*>(data), data[0] | data[1] << 8);
            fresh = heard.insert(bytes).second;
        }
        if (fresh) distinct += r.rows[i + 1].sample - r.rows[i].sample;
    }
    EXPECT_GE(double(distinct) / kRate, 240.0);
}

// A note struck over one still sounding, a cut, or a volume set on a sounding note would step
// the output (the player has no ramp); the score fades such notes out first.
TEST_F(PavonixMusicTest, NoNoteStartsOrStopsWithAClick) {
    for (const Theme& t : kThemes) {
        const ThemeRun& r = Played(t);
        EXPECT_EQ(r.clicks, 0) << t.wav << ", the first at " << r.firstClick;
        EXPECT_GT(r.largestStep, 0) << "no note measured";
    }
}

// The module plays in a well-known S3M player without a word of complaint and takes as long
// there as here: the proof that it is a real module, not one only this player accepts, and
// that its tempos give the same ticks everywhere.
std::string RunCommand(const std::string& command, int* status) {
    return TestRunCommand(command + " 2>&1", status);
}

TEST_F(PavonixMusicTest, OpenMptPlaysItWithoutWarningsAndAtTheSameLength) {
    int status = -1;
    RunCommand("command -v openmpt123", &status);
    if (status != 0) GTEST_SKIP() << "openmpt123 is not installed (scripts/bootstrap installs it)";
    std::string info = RunCommand(std::string("openmpt123 --info ") + kModule, &status);
    EXPECT_EQ(status, 0) << info;
    EXPECT_NE(info.find("Type.......: s3m"), std::string::npos) << info;
    EXPECT_NE(info.find("Subsongs...: 2"), std::string::npos) << info;
    EXPECT_NE(info.find("Channels...: 12"), std::string::npos) << info;
    for (const char* word : {"arning", "rror", "nvalid"})
        EXPECT_EQ(info.find(word), std::string::npos) << info;

    std::string dir = TestTempDir();
    std::string copy = dir + "/pavonix-music.s3m";
    std::string bytes = TestReadFile(kModule);
    TestWriteFile(copy, bytes);
    // Its subsongs in the order of their first positions: the title's, then the play theme's.
    for (int subsong : {0, 1}) {
        const Theme& theme = kThemes[subsong];
        std::string out = RunCommand("openmpt123 --render --quiet --force --no-float --channels 1 "
                                     "--samplerate 22050 --subsong " +
                                         std::to_string(subsong) + " " + copy,
                                     &status);
        EXPECT_EQ(status, 0) << out;
        for (const char* word : {"arning", "rror", "nvalid"})
            EXPECT_EQ(out.find(word), std::string::npos) << out;
        // 16-bit mono at 22050 Hz, once round.
        std::string wav = TestReadFile(copy + ".wav");
        ASSERT_GT(wav.size(), 44u) << subsong;
        double there = double(wav.size() - 44) / 2 / kRate;
        double here = LoopSeconds(Played(theme), theme.startOrder);
        EXPECT_NEAR(there / here, 1.0, 0.005)
            << theme.wav << ": " << there << " s there, " << here << " s here";
        std::remove((copy + ".wav").c_str());
    }
}

} // namespace
