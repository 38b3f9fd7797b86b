// Scream Tracker 3 modules built in code for the tracker tests, and runs of the player with a
// per-tick trace.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <cstdio>

#include <gtest/gtest.h>

#include "tests/support/test_support.h"
#include "zel/tracker/module_file.h"
#include "zel/tracker/player.h"

// The tracker's tests: a started platform with a new home; afterwards the module, the player
// and the mixer put back as at program start.
class TrackerTest : public ::testing::Test {
  protected:
    void SetUp() override { home = TestStartPlatform(); }
    void TearDown() override {
        AtrakReleaseModule(&g_atrakPlayer, &g_atrakModule);
        AtrakResetPlayerRecord(&g_atrakPlayer);
        AtrakClearMixer(&g_atrakMixer);
    }
    std::string home;
};

struct TestSample {
    std::vector<uint8_t> data;
    uint8_t volume = 64;
    int loopBegin = -1; // -1: no loop
    uint16_t c2spd = 8363;
    uint8_t type = 1; // 1: a sample
};

// One channel's part of a row; -1 leaves a field out.
struct TestCell {
    int row;
    int channel;
    int note = -1; // S3M note byte (0x40 is C-4, 254 cut)
    int instrument = 0;
    int volume = -1;
    int command = 0; // 'A'..'Z' or 0
    int info = 0;
};

struct TestModuleDesc {
    std::vector<uint8_t> orders = {0};
    std::vector<TestSample> samples;
    std::vector<std::vector<TestCell>> patterns = {{}};
    int channels = 4; // channel settings 0..channels-1 enabled (left), the rest 255
    uint8_t speed = 6;
    uint8_t tempo = 125;
    uint8_t globalVolume = 64;
    uint16_t version = 0x1320;
    uint16_t flags = 0;
};

// Every note field a test names: C-4 and friends.
enum : int { NOTE_C4 = 0x40, NOTE_D4 = 0x42, NOTE_E4 = 0x44, NOTE_G4 = 0x47, NOTE_C5 = 0x50 };

struct TestModuleLayout {
    uint32_t orderTable;      // 0x60
    uint32_t instrumentTable; // instrument parapointers
    uint32_t patternTable;    // pattern parapointers
    std::vector<uint32_t> instrumentAt;
    std::vector<uint32_t> sampleAt;
    std::vector<uint32_t> patternAt;
};

// The file image, laid out as Scream Tracker 3 does: header, orders, parapointers, instrument
// headers, patterns, samples, each at a 16-byte boundary.
std::vector<uint8_t> BuildTestModule(const TestModuleDesc& desc,
                                     TestModuleLayout* layout = nullptr);
// The packed data of one pattern (without its length word).
std::vector<uint8_t> PackTestPattern(const std::vector<TestCell>& cells);

// Writes the image to a file in home (the started platform's, TestStartPlatform) and loads it
// with AtrakLoadModuleFile, which reads it into a block of exactly its size. Returns what that
// returned.
bool LoadTestModule(AtrakModule* module, const std::vector<uint8_t>& image, const std::string& home,
                    const char* name = "test.s3m");

// Puts the mixer (22050 Hz, 4 effect channels and the module's) and the player in the state
// QVAttachMusic leaves them in, with the module attached and the player volume 256, and a
// tick callback that runs the player's AtrakOnTick and then notes the music channels.
void TraceAttach(AtrakModule* module);
// Renders until ticks more ticks have run and returns one line per tick and traced music
// channel: "row.tick cK period volume", with "cut" for the period of a silent channel.
std::vector<std::string> TraceTicks(int ticks, const std::vector<int>& channels);
// The output samples rendered since TraceAttach at the start of every row so far, with the
// order position and pattern then: "sample order pattern".
std::vector<std::string> TraceRowStarts(void);

// A constant waveform a test can recognise, n bytes long.
std::vector<uint8_t> TestWave(size_t n, uint8_t value = 200);

// --- the definitions, inline so that each tracker test links them with the framework

namespace tracker_detail {

inline void Put16(std::vector<uint8_t>* out, size_t at, uint32_t v) {
    (*out)[at] = uint8_t(v);
    (*out)[at + 1] = uint8_t(v >> 8);
}
inline void Put32(std::vector<uint8_t>* out, size_t at, uint32_t v) {
    Put16(out, at, v & 0xFFFF);
    Put16(out, at + 2, v >> 16);
}
inline void Align16(std::vector<uint8_t>* out) {
    while (out->size() % 16)
        out->push_back(0);
}

} // namespace tracker_detail

inline std::vector<uint8_t> PackTestPattern(const std::vector<TestCell>& cells) {
    std::vector<uint8_t> out;
    for (int row = 0; row < 64; ++row) {
        for (const TestCell& c : cells) {
            if (c.row != row) continue;
            uint8_t b = uint8_t(c.channel & 31);
            if (c.note >= 0 || c.instrument > 0) b |= 0x20;
            if (c.volume >= 0) b |= 0x40;
            if (c.command) b |= 0x80;
            out.push_back(b);
            if (b & 0x20) {
                out.push_back(uint8_t(c.note >= 0 ? c.note : 255));
                out.push_back(uint8_t(c.instrument));
            }
            if (b & 0x40) out.push_back(uint8_t(c.volume));
            if (b & 0x80) {
                out.push_back(uint8_t(c.command >= 'A' ? c.command - 'A' + 1 : c.command));
                out.push_back(uint8_t(c.info));
            }
        }
        out.push_back(0);
    }
    return out;
}

inline std::vector<uint8_t> BuildTestModule(const TestModuleDesc& desc, TestModuleLayout* layout) {
    TestModuleLayout l;
    std::vector<uint8_t> out(0x60, 0);
    std::string name = "pavonix test";
    for (size_t i = 0; i < name.size(); ++i)
        out[i] = uint8_t(name[i]);
    out[0x1C] = 0x1A;
    out[0x1D] = 16;
    tracker_detail::Put16(&out, 0x20, uint32_t(desc.orders.size()));
    tracker_detail::Put16(&out, 0x22, uint32_t(desc.samples.size()));
    tracker_detail::Put16(&out, 0x24, uint32_t(desc.patterns.size()));
    tracker_detail::Put16(&out, 0x26, desc.flags);
    tracker_detail::Put16(&out, 0x28, desc.version);
    tracker_detail::Put16(&out, 0x2A, 2);
    out[0x2C] = 'S', out[0x2D] = 'C', out[0x2E] = 'R', out[0x2F] = 'M';
    out[0x30] = desc.globalVolume;
    out[0x31] = desc.speed;
    out[0x32] = desc.tempo;
    out[0x33] = 0x30;
    for (int i = 0; i < 32; ++i)
        out[0x40 + i] = uint8_t(i < desc.channels ? (i & 7) : 255);
    l.orderTable = 0x60;
    out.insert(out.end(), desc.orders.begin(), desc.orders.end());
    l.instrumentTable = uint32_t(out.size());
    out.resize(out.size() + 2 * desc.samples.size());
    l.patternTable = uint32_t(out.size());
    out.resize(out.size() + 2 * desc.patterns.size());
    for (size_t i = 0; i < desc.samples.size(); ++i) {
        tracker_detail::Align16(&out);
        l.instrumentAt.push_back(uint32_t(out.size()));
        tracker_detail::Put16(&out, l.instrumentTable + 2 * i, uint32_t(out.size() / 16));
        out.resize(out.size() + 0x50);
    }
    for (size_t i = 0; i < desc.patterns.size(); ++i) {
        tracker_detail::Align16(&out);
        l.patternAt.push_back(uint32_t(out.size()));
        tracker_detail::Put16(&out, l.patternTable + 2 * i, uint32_t(out.size() / 16));
        std::vector<uint8_t> packed = PackTestPattern(desc.patterns[i]);
        size_t at = out.size();
        out.resize(at + 2);
        tracker_detail::Put16(&out, at, uint32_t(packed.size() + 2));
        out.insert(out.end(), packed.begin(), packed.end());
    }
    for (size_t i = 0; i < desc.samples.size(); ++i) {
        const TestSample& s = desc.samples[i];
        tracker_detail::Align16(&out);
        uint32_t at = uint32_t(out.size());
        l.sampleAt.push_back(at);
        size_t h = l.instrumentAt[i];
        out[h] = s.type;
        tracker_detail::Put16(&out, h + 0x0E, at / 16);
        tracker_detail::Put32(&out, h + 0x10, uint32_t(s.data.size()));
        tracker_detail::Put32(&out, h + 0x14, s.loopBegin < 0 ? 0 : uint32_t(s.loopBegin));
        tracker_detail::Put32(&out, h + 0x18, uint32_t(s.data.size()));
        out[h + 0x1C] = s.volume;
        out[h + 0x1F] = s.loopBegin < 0 ? 0 : 1;
        tracker_detail::Put32(&out, h + 0x20, s.c2spd);
        out[h + 0x4C] = 'S', out[h + 0x4D] = 'C', out[h + 0x4E] = 'R', out[h + 0x4F] = 'S';
        out.insert(out.end(), s.data.begin(), s.data.end());
    }
    if (layout) *layout = l;
    return out;
}

inline bool LoadTestModule(AtrakModule* module, const std::vector<uint8_t>& image,
                           const std::string& home, const char* name) {
    TestWriteFile(home + "/" + name, std::string(image.begin(), image.end()));
    char16_t path[128] = u"\\";
    for (size_t i = 0; name[i] && i + 2 < 128; ++i) {
        path[i + 1] = char16_t(name[i]);
        path[i + 2] = 0;
    }
    return AtrakLoadModuleFile(module, path);
}

inline std::vector<uint8_t> TestWave(size_t n, uint8_t value) {
    return std::vector<uint8_t>(n, value);
}

namespace tracker_detail {

struct TraceState {
    std::vector<int> channels;
    std::vector<std::string> lines;
    std::vector<std::string> rowStarts;
    uint64_t samples; // rendered before the current callback
    int ticks;
};
inline TraceState s_trace;

inline int32_t TraceTick(AtrakMixer* mixer, void* user, int32_t since) {
    s_trace.samples += uint64_t(since);
    int32_t next = AtrakOnTick(mixer, user, since);
    AtrakPlayer* p = static_cast<AtrakPlayer*>(user);
    if (p->tick == 0) {
        char line[64];
        std::snprintf(line, sizeof line, "%llu %d %d", (unsigned long long)s_trace.samples,
                      p->orderPosition, p->pattern);
        s_trace.rowStarts.push_back(line);
    }
    for (int k : s_trace.channels) {
        const AtrakChannel* c = &mixer->channel[p->firstMusicChannel + k];
        char line[64];
        if (c->currentPtr)
            std::snprintf(line, sizeof line, "%d.%d c%d %d %d", p->row, p->tick, k, c->period,
                          c->volume);
        else
            std::snprintf(line, sizeof line, "%d.%d c%d cut %d", p->row, p->tick, k, c->volume);
        s_trace.lines.push_back(line);
    }
    s_trace.ticks += 1;
    return next;
}

} // namespace tracker_detail

inline void TraceAttach(AtrakModule* module) {
    tracker_detail::s_trace = tracker_detail::TraceState{};
    AtrakClearMixer(&g_atrakMixer);
    AtrakSetMixerRate(&g_atrakMixer, 22050);
    AtrakResetPlayerRecord(&g_atrakPlayer);
    AtrakAttachModule(&g_atrakPlayer, &g_atrakMixer, module);
    // The trace's callback runs the player's and notes the channels.
    AtrakSetTickCallback(&g_atrakMixer, tracker_detail::TraceTick, &g_atrakPlayer);
}

inline std::vector<std::string> TraceTicks(int ticks, const std::vector<int>& channels) {
    tracker_detail::s_trace.channels = channels;
    tracker_detail::s_trace.lines.clear();
    int until = tracker_detail::s_trace.ticks + ticks;
    int16_t out[1];
    // One sample at a time, so that the run stops right after the last tick asked for.
    while (tracker_detail::s_trace.ticks < until)
        AtrakRenderSamples(&g_atrakMixer, out, 1);
    return tracker_detail::s_trace.lines;
}

inline std::vector<std::string> TraceRowStarts(void) {
    return tracker_detail::s_trace.rowStarts;
}
