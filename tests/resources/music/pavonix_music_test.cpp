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
#include <cstring>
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
    std::vector<uint64_t> kicks; // where the kick drum's notes start
    int clicks = 0;              // steps above kClickStep
    int largestStep = 0;         // in output units
    std::string firstClick;
};

const int kClickStep = 400; // about 1.2 % of full scale
const int kKickChannel = 7; // the score's "channel kick"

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
    if (p->tick == 0) {
        s_run->rows.push_back({p->orderPosition, p->pattern, s_rendered});
        uint8_t kick = p->rowBuffer[kKickChannel].note;
        if (kick && kick < 254) s_run->kicks.push_back(s_rendered);
    }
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
    int endOrder;      // it plays the orders from its start up to this one, and no others
    int seconds;       // rendered: more than once round
    double minSeconds; // before it comes round
    bool title;
    const char* wav;
};
const Theme kThemes[] = {{0, 22, 150, 120.0, true, "pavonix-music-title.wav"},
                         {22, 60, 270, 240.0, false, "pavonix-music-play.wav"},
                         {60, 256, 210, 180.0, false, "pavonix-music-play-harder.wav"}};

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
        static ThemeRun runs[3];
        ThemeRun& r = runs[&t - kThemes];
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
        for (int order : r.orderAt) {
            EXPECT_GE(order, t.startOrder) << t.wav;
            EXPECT_LT(order, t.endOrder) << t.wav;
        }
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
    EXPECT_NE(info.find("Subsongs...: 3"), std::string::npos) << info;
    EXPECT_NE(info.find("Channels...: 12"), std::string::npos) << info;
    for (const char* word : {"arning", "rror", "nvalid"})
        EXPECT_EQ(info.find(word), std::string::npos) << info;

    std::string dir = TestTempDir();
    std::string copy = dir + "/pavonix-music.s3m";
    std::string bytes = TestReadFile(kModule);
    TestWriteFile(copy, bytes);
    // Its subsongs in the order of their first positions: the title's, then the two themes for
    // play.
    for (int subsong : {0, 1, 2}) {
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

// A band of a signal: second-order band-pass sections (of the kind audio equalisers use) from
// low to high, run twice over, so that the band's edges fall off steeply.
std::vector<double> Band(const std::vector<int16_t>& in, double low, double high) {
    std::vector<double> x(in.begin(), in.end());
    double centre = std::sqrt(low * high), q = centre / (high - low);
    double w = 2 * M_PI * centre / kRate, alpha = std::sin(w) / (2 * q);
    double b0 = alpha, b2 = -alpha, a0 = 1 + alpha, a1 = -2 * std::cos(w), a2 = 1 - alpha;
    for (int pass = 0; pass < 2; pass++) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double& v : x) {
            double y = (b0 * v + b2 * x2 - a1 * y1 - a2 * y2) / a0;
            x2 = x1, x1 = v, y2 = y1, y1 = y;
            v = y;
        }
    }
    return x;
}

double Energy(const std::vector<double>& x, uint64_t from, uint64_t to) {
    double sum = 1e-9;
    for (uint64_t i = from; i < to && i < x.size(); i++)
        sum += x[i] * x[i];
    return sum;
}

// The kick drum is heard through the bass, on a small speaker too: at nearly every hit the band
// such a speaker still plays of it (100 to 300 Hz, where the bass plays as well) rises 3 dB or
// more over what that band holds around it (its median over the second before and after, in
// steps of the hit's own length).
TEST_F(PavonixMusicTest, TheKickRisesOverTheBassAtNearlyEveryHit) {
    for (const Theme& t : kThemes) {
        if (t.title) continue;
        const ThemeRun& r = Played(t);
        ASSERT_GT(r.kicks.size(), 100u) << t.wav;
        std::vector<double> band = Band(r.samples, 100, 300);
        const uint64_t span = kRate * 50 / 1000, around = kRate;
        int risen = 0;
        std::vector<double> rises;
        for (uint64_t hit : r.kicks) {
            if (hit < around || hit + around > band.size()) continue;
            std::vector<double> context;
            for (uint64_t at = hit - around; at + span <= hit + around; at += span)
                context.push_back(Energy(band, at, at + span));
            std::nth_element(context.begin(), context.begin() + context.size() / 2, context.end());
            double rise =
                10 * std::log10(Energy(band, hit, hit + span) / context[context.size() / 2]);
            rises.push_back(rise);
            risen += rise >= 3.0;
        }
        ASSERT_FALSE(rises.empty());
        std::nth_element(rises.begin(), rises.begin() + rises.size() / 2, rises.end());
        EXPECT_GE(double(risen) / double(rises.size()), 0.80)
            << t.wav << ": " << risen << " of " << rises.size() << " hits rise 3 dB, the median "
            << rises[rises.size() / 2] << " dB";
    }
}

// The title's flute carries no fizz of its own above its partials: the 8 to 11 kHz band of our
// rendering, against the rest of it, stays within 6 dB of that of openmpt123's interpolating
// rendering of the same module (the fizz would be the nearest-sample mixer's aliasing).
TEST_F(PavonixMusicTest, TheTitleThemeHasNoMoreHighFizzThanAnInterpolatingPlayerGives) {
    int status = -1;
    RunCommand("command -v openmpt123", &status);
    if (status != 0) GTEST_SKIP() << "openmpt123 is not installed (scripts/bootstrap installs it)";
    const Theme& title = kThemes[0];
    std::string dir = TestTempDir(), copy = dir + "/pavonix-music.s3m";
    TestWriteFile(copy, TestReadFile(kModule));
    std::string out = RunCommand("openmpt123 --render --quiet --force --no-float --channels 1 "
                                 "--samplerate 22050 --subsong 0 " +
                                     copy,
                                 &status);
    ASSERT_EQ(status, 0) << out;
    std::string wav = TestReadFile(copy + ".wav");
    ASSERT_GT(wav.size(), 44u + 2 * kRate);
    std::vector<int16_t> there((wav.size() - 44) / 2);
    std::memcpy(there.data(), wav.data() + 44, there.size() * 2);
    const std::vector<int16_t>& here = Played(title).samples;
    const size_t n = std::min(here.size(), there.size());
    auto fizz = [n](const std::vector<int16_t>& s) {
        std::vector<int16_t> part(s.begin(), s.begin() + long(n));
        return 10 * std::log10(Energy(Band(part, 8000, 11000), 0, n) /
                               Energy(Band(part, 200, 4000), 0, n));
    };
    double ours = fizz(here), theirs = fizz(there);
    EXPECT_LE(ours - theirs, 6.0) << "ours " << ours << " dB, openmpt123's " << theirs << " dB";
}

} // namespace
