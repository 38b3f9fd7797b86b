// pavonix-test: threads
// The game's sound effects: the table, priorities within one sound step, effects off.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/game_record.h"
#include "app/sound_effects.h"
#include "app/states.h"
#include "platform/plat_resources.h"
#include "platform/plat_time.h"
#include "tests/app/game_runner.h"
#include "tests/support/audio_support.h"
#include "tests/support/test_support.h"
#include "zel/audio/audio_output.h"
#include "zel/audio/sound_buffer.h"
#include "zel/audio/sound_effects.h"
#include "zel/tracker/atrak.h"

namespace {

class AppSoundEffectsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TestStartPlatform();
        ResetAudioForTest();
        std::vector<std::pair<int32_t, std::vector<uint8_t>>> images;
        for (int32_t id = 4000; id <= 4009; ++id) {
            images.push_back({id, MakeWaveImage(std::vector<uint8_t>(size_t(id - 3990), 150))});
        }
        InstallWaveResources(&resources, images);
        QVStartAudio();
        QVEnableAudioOutput(false);
    }
    void TearDown() override {
        QVStopAudio();
        ResetAudioForTest();
    }

    static const SoundNote& Current() {
        return g_qvSoundBuffer.ring[g_qvSoundBuffer.soundBufferPosition];
    }
    static void Step() {
        PlatSleep(40);
        QVRunSound();
    }

    TestWaveResources resources;
};

TEST_F(AppSoundEffectsTest, EachIndexQueuesItsSoundAtItsPriority) {
    struct Entry {
        int32_t priority, sound;
    } table[APP_SFX_COUNT] = {{1, 4000}, {5, 4000}, {5, 4001},  {5, 4003},  {15, 4004},
                              {5, 4005}, {5, 4006}, {20, 4007}, {20, 4008}, {25, 4009}};
    for (int i = 0; i < APP_SFX_COUNT; ++i) {
        AppPlaySoundEffect(i);
        EXPECT_EQ(Current().note, table[i].sound) << "effect " << i;
        EXPECT_EQ(Current().priority, table[i].priority) << "effect " << i;
        EXPECT_EQ(Current().value, 64);
        QVClearSoundBuffer();
    }
    AppPlaySoundEffect(-1);
    AppPlaySoundEffect(APP_SFX_COUNT);
    EXPECT_EQ(Current().note, 0);
}

TEST_F(AppSoundEffectsTest, EnergyLossOutranksAPutBackInTheSameStep) {
    for (bool lossFirst : {false, true}) {
        QVClearSoundBuffer();
        if (lossFirst) AppPlaySoundEffect(APP_SFX_ENERGY_LOST);
        AppPlaySoundEffect(APP_SFX_PUT_BACK);
        if (!lossFirst) AppPlaySoundEffect(APP_SFX_ENERGY_LOST);
        EXPECT_EQ(Current().note, 4004) << (lossFirst ? "loss first" : "loss second");
    }
    int turn = g_qvEffects.effectChannelTurn;
    Step();
    EXPECT_EQ(g_atrakMixer.channel[turn].currentPtr, g_qvEffects.sample[4].data);
    EXPECT_EQ(g_qvEffects.effectChannelTurn, (turn + 1) & 3) << "the other one is dropped";
}

TEST_F(AppSoundEffectsTest, EffectsOffQueueNothingButAQueuedNoteStillPlays) {
    AppPlaySoundEffect(APP_SFX_LIFT);
    QVSetSoundEffectMode(QV_EFFECTS_OFF);
    AppPlaySoundEffect(APP_SFX_SET_DOWN);
    EXPECT_EQ(Current().note, 4005);
    Step();
    EXPECT_EQ(g_atrakMixer.channel[0].currentPtr, g_qvEffects.sample[5].data);
    AppPlaySoundEffect(APP_SFX_LEVEL_DONE);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(g_qvSoundBuffer.ring[i].note, 0);
}

TEST_F(AppSoundEffectsTest, FiveEffectsInARowComeBackToTheFirstChannel) {
    int effects[] = {APP_SFX_LIFT, APP_SFX_SET_DOWN, APP_SFX_LIFT, APP_SFX_PUT_BACK,
                     APP_SFX_ENERGY_LOST};
    for (int e : effects) {
        AppPlaySoundEffect(e);
        Step();
    }
    EXPECT_EQ(g_atrakMixer.channel[0].currentPtr, g_qvEffects.sample[4].data);
    EXPECT_EQ(g_atrakMixer.channel[1].currentPtr, g_qvEffects.sample[6].data);
    EXPECT_EQ(g_atrakMixer.channel[3].currentPtr, g_qvEffects.sample[3].data);
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    int c;
    while ((c = std::fgetc(f)) != EOF)
        bytes.push_back(uint8_t(c));
    std::fclose(f);
    return bytes;
}

TEST_F(AppSoundEffectsTest, ShippedEffectsAreCleanSamplesOfTheirLengths) {
    struct Shipped {
        const char* file;
        uint32_t length;
    } shipped[] = {{"4000-test.wav", 1463},        {"4001-ping-high.wav", 1463},
                   {"4002-ping-low.wav", 1463},    {"4003-put-back.wav", 3505},
                   {"4004-energy-lost.wav", 7983}, {"4005-lift.wav", 1463},
                   {"4006-set-down.wav", 2270},    {"4007-level-done.wav", 6435},
                   {"4008-energy-out.wav", 14420}, {"4009-fanfare.wav", 14016}};
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> images;
    for (int k = 0; k < 10; ++k) {
        std::string path = std::string(PAVONIX_SOURCE_DIR) + "/resources/sounds/" + shipped[k].file;
        images.push_back({4000 + k, ReadFile(path)});
        ASSERT_FALSE(images.back().second.empty()) << path;
    }
    InstallWaveResources(&resources, images);
    ASSERT_EQ(QVLoadSampleResources(), 0);
    for (int k = 0; k < 10; ++k) {
        const QVSampleSlot& s = g_qvEffects.sample[k];
        SCOPED_TRACE(shipped[k].file);
        ASSERT_TRUE(s.loaded);
        EXPECT_EQ(s.formatTag, 1);
        EXPECT_EQ(s.channels, 1);
        EXPECT_EQ(s.samplesPerSecond, 8000u);
        EXPECT_EQ(s.bitsPerSample, 8);
        ASSERT_EQ(s.dataLength, shipped[k].length);
        // Silence at both ends, no offset, no clipping.
        EXPECT_EQ(s.data[0], 128);
        EXPECT_EQ(s.data[s.dataLength - 1], 128);
        uint64_t sum = 0;
        uint8_t lo = 255, hi = 0;
        for (uint32_t i = 0; i < s.dataLength; ++i) {
            sum += s.data[i];
            lo = s.data[i] < lo ? s.data[i] : lo;
            hi = s.data[i] > hi ? s.data[i] : hi;
        }
        EXPECT_NEAR(double(sum) / s.dataLength, 128.0, 0.5);
        EXPECT_GE(lo, 16);
        EXPECT_LE(hi, 240);
    }
}

// The whole program, headless, with its own resources: what it plays is captured, with the
// times the output opened, so that an effect can be placed against the script.
TEST(AppSoundEffectsProgram, HeadlessRunCapturesWhatIsPlayed) {
    TestStartPlatform();
    if (!PlatFindResource(PLAT_RT_WAVE, 4000)) GTEST_SKIP() << "the program carries no sounds";
    ResetAudioForTest();
    std::string dir = TestTempDir();
    std::string script = dir + "/script.txt", capture = dir + "/played.wav";
    TestWriteFile(script, "wait 1000\nfocus out\nwait 500\nfocus in\nwait 700\n");
    ASSERT_EQ(TestRunProgram(g_appHooks, {"--headless", "--home", dir, "--script", script,
                                          "--audio-out", capture}),
              0);
    CaptureFile played = ReadCaptureFile(capture);
    ASSERT_TRUE(played.ok);
    EXPECT_EQ(played.rate, 22050u);
    ASSERT_EQ(played.openings, 2u);
    // Open from the start until leaving, which closes it after at most ten 100 ms passes;
    // open again from coming back to the end.
    uint32_t firstOpen = played.openSample[1] * 1000u / 22050u;
    EXPECT_GE(firstOpen, 1000u);
    EXPECT_LE(firstOpen, 2000u);
    EXPECT_EQ(played.openMs[1] - played.openMs[0], firstOpen + 500u);
    EXPECT_GE(played.samples.size(), size_t(played.openSample[1]) + 700u * 22050u / 1000u);
    ResetAudioForTest();
}

// One game played three times with the same seed: lifting a piece and setting it down, lifting
// it and holding it, and touching nothing. The first sample where two captures part is where
// the effect that only one of them played is heard.
struct MoveCapture {
    CaptureFile played;
    uint32_t downMs; // virtual time of the stylus down
    uint32_t upMs;   // of the release (or where it would have been)
};

// steps: what to do with the move, "drop", "hold" or "none".
MoveCapture CaptureMove(const std::string& steps) {
    ResetAudioForTest();
    std::string home = TestTempDir(), capture = home + "/played.wav";
    MoveCapture result{};
    GameRun run;
    run.onFrame = [&](GameRun& r, int32_t) {
        static bool given;
        if (r.frames == 1) given = false;
        if (given || QVGetCurrentState() != APP_STATE_PLAYING ||
            g_game.phase != APP_PHASE_FIRST_TAP || !g_game.inputEnabled || r.entered.size() < 6)
            return;
        TestMove m;
        ASSERT_TRUE(TestFindMove(&m));
        std::string move = TestMoveSteps(m, false); // down, wait 40, move, wait 60, up, wait 100
        if (steps == "hold") move.replace(move.find("up "), 2, "move");
        if (steps == "none") move = "wait 40\nwait 60\nwait 100\n";
        result.downMs = HeadlessNow();
        result.upMs = result.downMs + 100;
        TestGive(r, move + "wait 1000\nquit\n");
        given = true;
    };
    EXPECT_EQ(TestRunGame(run, home, TestScriptAfterTutorial() + "wait 100000000\n",
                          {"--audio-out", capture}),
              0);
    result.played = ReadCaptureFile(capture);
    ResetAudioForTest();
    return result;
}

// The virtual time at which the capture's sample was played.
uint32_t PlayedAt(const CaptureFile& c, size_t sample) {
    size_t k = 0;
    while (k + 1 < c.openSample.size() && c.openSample[k + 1] <= sample)
        ++k;
    return c.openMs[k] + uint32_t((sample - c.openSample[k]) * 1000 / c.rate);
}

size_t FirstDifference(const CaptureFile& a, const CaptureFile& b) {
    size_t n = std::min(a.samples.size(), b.samples.size());
    for (size_t i = 0; i < n; ++i)
        if (a.samples[i] != b.samples[i]) return i;
    return n;
}

TEST(AppSoundEffectsProgram, ALiftAndASetDownAreHeardWithinAStepAndTwoBuffers) {
    TestStartPlatform();
    if (!PlatFindResource(PLAT_RT_WAVE, 4005)) GTEST_SKIP() << "the program carries no sounds";
    MoveCapture drop = CaptureMove("drop"), hold = CaptureMove("hold"), none = CaptureMove("none");
    ASSERT_TRUE(drop.played.ok && hold.played.ok && none.played.ok);
    ASSERT_EQ(drop.downMs, none.downMs); // the same game, to the same moment
    // A sound step comes at most 40 ms after the event; what it starts is rendered into the
    // buffer after the two queued ones, 2 x 2000 samples at 22050 Hz later at most.
    const uint32_t kStepMs = 40, kTwoBuffersMs = 2 * 2000 * 1000 / 22050 + 1;
    uint32_t lifted = PlayedAt(drop.played, FirstDifference(drop.played, none.played));
    EXPECT_GE(lifted, drop.downMs);
    EXPECT_LE(lifted, drop.downMs + kStepMs + kTwoBuffersMs);
    uint32_t setDown = PlayedAt(drop.played, FirstDifference(drop.played, hold.played));
    EXPECT_GE(setDown, drop.upMs);
    EXPECT_LE(setDown, drop.upMs + kStepMs + kTwoBuffersMs);
}

} // namespace
