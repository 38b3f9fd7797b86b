// The game's music module: it loads cleanly, stays within the player's capacities and the
// effects it plays, each theme loops on itself, our player renders it at sane levels without
// silence, and a well-known S3M player reads and renders it without a warning.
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
#include "zel/shell/qv_app.h"
#include "zel/store/settings.h"
#include "zel/tracker/music.h"

namespace {

const char* kModule = PAVONIX_SOURCE_DIR "/resources/music/pavonix-music.s3m";
const int kRate = 22050;

struct Render {
    std::vector<int16_t> samples;
    std::vector<int> orderAt; // the order position after each block of 2000 samples
};

// --- steps at the ticks: the player changes a channel's note or volume only when a tick
// runs, so every click it makes falls on a tick boundary, in one channel.

// What a channel puts into the next output sample, as the mixer computes it (before scaling).
int32_t ChannelValue(const AtrakChannel& c) {
    if (!c.currentPtr) return 0;
    return (3 * (int32_t(*c.currentPtr) - 128) * c.volume + c.previousValue) / 4;
}

struct TickSteps {
    int over = 0;    // steps above kClickStep
    int largest = 0; // the largest step, in output units
    std::vector<std::string> where;
};
TickSteps s_steps;
const int kClickStep = 400; // about 1.2 % of full scale

int32_t MeasuringTick(AtrakMixer* mixer, void* user, int32_t since) {
    AtrakPlayer* p = static_cast<AtrakPlayer*>(user);
    int32_t before[ATRAK_MAX_CHANNELS];
    const int first = p->firstMusicChannel, count = p->musicChannelCount;
    for (int k = 0; k < count; ++k)
        before[k] = ChannelValue(mixer->channel[first + k]);
    int32_t next = onTick(mixer, user, since);
    const int scale = 256 / mixer->channels;
    for (int k = 0; k < count; ++k) {
        int step = std::abs(ChannelValue(mixer->channel[first + k]) - before[k]) * scale / 64;
        s_steps.largest = std::max(s_steps.largest, step);
        if (step > kClickStep) {
            s_steps.over++;
            if (s_steps.where.size() < 8)
                s_steps.where.push_back("order " + std::to_string(p->orderPosition) + " row " +
                                        std::to_string(p->row) + " tick " +
                                        std::to_string(p->tick) + " channel " + std::to_string(k) +
                                        " step " + std::to_string(step));
        }
    }
    return next;
}

class PavonixMusicTest : public ::testing::Test {
  protected:
    void SetUp() override {
        home = TestStartPlatform();
        ResetMusicForTest(kRate);
    }
    void TearDown() override {
        QVResetMusic();
        atrakClearMixer(&g_atrakMixer);
    }

    // The shipped module, as the game loads it from its install folder.
    void LoadShipped() {
        testing::internal::CaptureStderr();
        ASSERT_EQ(QVLoadMusic(&g_atrakModule, u"pavonix-music.s3m"), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }

    Render Play(int order, int seconds) {
        Render r;
        QVAttachMusic(&g_atrakModule);
        resetPlayer(&g_atrakPlayer);
        startAtOrder(&g_atrakPlayer, order);
        s_steps = TickSteps{};
        setTickCallback(&g_atrakMixer, MeasuringTick, &g_atrakPlayer);
        int16_t block[2000];
        for (int done = 0; done < seconds * kRate; done += 2000) {
            renderSamples(&g_atrakMixer, block, 2000);
            r.samples.insert(r.samples.end(), block, block + 2000);
            r.orderAt.push_back(g_atrakPlayer.orderPosition);
        }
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

    // Seconds from the start until the order position first comes back to first.
    static double LoopSeconds(const Render& r, int first) {
        bool left = false;
        for (size_t i = 0; i < r.orderAt.size(); ++i) {
            if (r.orderAt[i] != first) left = true;
            if (left && r.orderAt[i] == first) return i * 2000.0 / kRate;
        }
        return -1;
    }

    std::string home;
};

TEST_F(PavonixMusicTest, StaysWithinThePlayersCapacitiesAndEffects) {
    LoadShipped();
    const AtrakModule& m = g_atrakModule;
    EXPECT_GE(m.orderCount, 23);
    EXPECT_LE(m.instrumentCount, ATRAK_MAX_INSTRUMENTS);
    EXPECT_LE(m.patternCount, ATRAK_MAX_PATTERNS);
    EXPECT_LE(countModuleChannels(&m), ATRAK_MAX_MUSIC_CHANNELS);
    EXPECT_EQ(m.fastVolumeSlides, 0);
    for (int i = 0; i < m.instrumentCount; ++i)
        EXPECT_GT(m.instruments[i].length, 0u) << i;
    // Every command is one the player carries out, and every note one it can play.
    const std::set<int> played = {1, 2, 3, 4, 5, 6, 7, 8, 11, 15, 20};
    for (int p = 0; p < m.patternCount; ++p) {
        ASSERT_NE(m.patterns[p], nullptr);
        AtrakPlayer player = {};
        player.module = &g_atrakModule;
        loadPattern(&player, p);
        for (int row = 0; row < 64; ++row) {
            unpackRow(&player);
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

TEST_F(PavonixMusicTest, EachThemeLoopsOnItselfForAMinuteOrMoreAtAGoodLevel) {
    const struct {
        int startOrder;
        int seconds;
        bool title; // the title theme stays below order 22, the play theme from it on
        const char* wav;
    } themes[] = {{0, 150, true, "pavonix-music-title.wav"},
                  {22, 140, false, "pavonix-music-play.wav"}};
    LoadShipped();
    for (const auto& t : themes) {
        Render r = Play(t.startOrder, t.seconds);
        for (int order : r.orderAt)
            EXPECT_EQ(order < 22, t.title) << t.wav;
        EXPECT_GE(LoopSeconds(r, t.startOrder), 60.0) << t.wav;
        int peak;
        double quietest;
        Levels(r.samples, &peak, &quietest);
        EXPECT_LT(peak, 32767) << t.wav;
        EXPECT_GT(peak, 4000) << t.wav;
        EXPECT_GT(quietest, 400.0) << t.wav;
        WriteWav(t.wav, r.samples);
    }
}

// A note struck over one still sounding, a cut, or a volume set on a sounding note would step
// the output (the player has no ramp); the score fades such notes out first.
TEST_F(PavonixMusicTest, NoNoteStartsOrStopsWithAClick) {
    LoadShipped();
    for (int order : {0, 22}) {
        Play(order, 150);
        EXPECT_EQ(s_steps.over, 0) << "from order " << order << ", the first at "
                                   << (s_steps.where.empty() ? "" : s_steps.where[0]);
        EXPECT_GT(s_steps.largest, 0) << "no note measured";
    }
}

// The module plays in a well-known S3M player without a word of complaint: the proof that it
// is a real module and not one only this player accepts.
std::string RunCommand(const std::string& command, int* status) {
    return TestRunCommand(command + " 2>&1", status);
}

TEST(PavonixMusicElsewhere, OpenMptReadsAndRendersItWithoutWarnings) {
    int status = -1;
    RunCommand("command -v openmpt123", &status);
    if (status != 0) GTEST_SKIP() << "openmpt123 is not installed (scripts/bootstrap installs it)";
    std::string info = RunCommand(std::string("openmpt123 --info ") + kModule, &status);
    EXPECT_EQ(status, 0) << info;
    EXPECT_NE(info.find("Type.......: s3m"), std::string::npos) << info;
    EXPECT_NE(info.find("Subsongs...: 2"), std::string::npos) << info;
    EXPECT_NE(info.find("Channels...: 9"), std::string::npos) << info;
    for (const char* word : {"arning", "rror", "nvalid"})
        EXPECT_EQ(info.find(word), std::string::npos) << info;

    std::string dir = TestTempDir();
    std::string copy = dir + "/pavonix-music.s3m";
    std::string bytes = TestReadFile(kModule);
    TestWriteFile(copy, bytes);
    for (int subsong : {0, 1}) {
        std::string out = RunCommand("openmpt123 --render --quiet --force --no-float --channels 1 "
                                     "--samplerate 22050 --subsong " +
                                         std::to_string(subsong) + " " + copy,
                                     &status);
        EXPECT_EQ(status, 0) << out;
        for (const char* word : {"arning", "rror", "nvalid"})
            EXPECT_EQ(out.find(word), std::string::npos) << out;
        std::string wav = TestReadFile(copy + ".wav");
        // 16-bit mono at 22050 Hz, a minute or more.
        EXPECT_GT(wav.size(), size_t(60 * 22050 * 2)) << subsong;
        std::remove((copy + ".wav").c_str());
    }
}

} // namespace
