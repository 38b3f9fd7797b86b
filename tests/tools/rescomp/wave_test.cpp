// Sound effect samples: checked, rewritten in the loader's layout, and collected by id.
#include "tools/rescomp/wave.h"

#include <gtest/gtest.h>

#include "platform/plat_resources.h"
#include "tests/tools/rescomp/fixtures.h"

namespace {

// Writes the low byte first, the order RIFF uses for its numbers: 8000 is 0x1F40 and comes out as
// 40 1F 00 00.
void Put32(std::vector<uint8_t>* v, uint32_t x) {
    for (int k = 0; k < 4; ++k)
        v->push_back(uint8_t(x >> (8 * k)));
}
// Only the low 16 bits are kept; the callers pass small field values that fit.
void Put16(std::vector<uint8_t>* v, uint32_t x) {
    v->push_back(uint8_t(x));
    v->push_back(uint8_t(x >> 8));
}
// The size field holds the body's own length and leaves out the padding byte that brings an odd
// body to an even length. A body of 5 bytes records 5 but takes 8 + 6 = 14 bytes in the file. The
// tag must have at least four characters, since four are copied.
void Chunk(std::vector<uint8_t>* v, const char* tag, const std::vector<uint8_t>& body) {
    v->insert(v->end(), tag, tag + 4);
    Put32(v, uint32_t(body.size()));
    v->insert(v->end(), body.begin(), body.end());
    if (body.size() & 1) v->push_back(0);
}
// Builds the 16-byte body of a format chunk, then extra zero bytes to imitate writers that store a
// longer one. The byte rate and the bytes per sample frame are derived from the other arguments:
// 22050 Hz, 1 channel, 16 bits gives 44100 and 2.
std::vector<uint8_t> Format(uint32_t tag, uint32_t channels, uint32_t rate, uint32_t bits,
                            size_t extra = 0) {
    std::vector<uint8_t> f;
    Put16(&f, tag);
    Put16(&f, channels);
    Put32(&f, rate);
    Put32(&f, rate * channels * bits / 8);
    Put16(&f, channels * bits / 8);
    Put16(&f, bits);
    f.insert(f.end(), extra, 0);
    return f;
}
// A RIFF file of the given chunks, with a correct RIFF size.
std::vector<uint8_t> Riff(const std::vector<std::pair<const char*, std::vector<uint8_t>>>& chunks) {
    std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
    for (const auto& c : chunks)
        Chunk(&body, c.first, c.second);
    std::vector<uint8_t> f = {'R', 'I', 'F', 'F'};
    // The RIFF size counts the WAVE tag and the chunks, but not the 8 bytes of RIFF tag and size
    // in front of them.
    Put32(&f, uint32_t(body.size()));
    f.insert(f.end(), body.begin(), body.end());
    return f;
}

// Reads back what Put32 writes. Nothing checks the range, so at + 3 must lie inside b.
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
}

TEST(MakeEffectWave, PutsTheFormatFirstAndTheDataAfterIt) {
    // An odd number of samples, so that the padding byte is tested too.
    std::vector<uint8_t> samples = {0x80, 0x90, 0xA0, 0x70, 0x60};
    // A list chunk first and a longer format chunk: both unlike what the loader expects.
    std::vector<uint8_t> file = Riff({{"LIST", {'I', 'N', 'F', 'O', 1, 2, 3}},
                                      {"fmt ", Format(1, 1, 8000, 8, 2)},
                                      {"fact", {5, 0, 0, 0}},
                                      {"data", samples}});
    std::vector<uint8_t> out;
    std::string error;
    ASSERT_TRUE(MakeEffectWave("s.wav", file, &out, &error)) << error;
    // The LIST and fact chunks are gone, and the 18-byte format body is cut to its first 16 bytes.
    std::vector<uint8_t> want = Riff({{"fmt ", Format(1, 1, 8000, 8)}, {"data", samples}});
    EXPECT_EQ(out, want);
    // What the program's loader reads: the format at 20.., the data chunk right after it.
    EXPECT_EQ(Get32(out, 16), 16u);
    // 12 bytes of RIFF header, 8 of chunk header and 16 of format put the data tag at 36, its size
    // at 40 and the samples at 44.
    EXPECT_EQ(std::string(out.begin() + 36, out.begin() + 40), "data");
    EXPECT_EQ(Get32(out, 40), 5u);
    EXPECT_EQ(out.size(), 44 + 5 + 1u); // padded to an even length
    EXPECT_EQ(Get32(out, 4), out.size() - 8);
}

TEST(MakeEffectWave, RefusesWhatThePlayerCannotPlay) {
    std::vector<uint8_t> data(10, 0x80);
    std::vector<uint8_t> overrun = Riff({{"fmt ", Format(1, 1, 8000, 8)}, {"data", data}});
    // Byte 40 is the low byte of the data chunk's size, which was 10. The format chunk must stay
    // 16 bytes long for this offset to hold.
    overrun[40] = 200; // the data chunk claims more than the file holds
    // Each message need only be the start of the error, so the later format cases leave out the
    // repeated advice about what is accepted.
    const std::pair<std::vector<uint8_t>, std::string> cases[] = {
        {{'R', 'I', 'F', 'F'}, "s.wav: is not a RIFF WAVE file"},
        {Riff({{"data", data}}), "s.wav: needs a format chunk and a data chunk"},
        {Riff({{"fmt ", Format(1, 1, 8000, 8)}}), "s.wav: needs a format chunk and a data chunk"},
        {Riff({{"fmt ", Format(1, 2, 8000, 8)}, {"data", data}}),
         "s.wav: is format 1, 2 channel(s), 8 bits at 8000 Hz; sound effects are PCM (format 1), "
         "1 channel, 8 bits at 8000 Hz"},
        {Riff({{"fmt ", Format(1, 1, 22050, 16)}, {"data", data}}),
         "s.wav: is format 1, 1 channel(s), 16 bits at 22050 Hz"},
        {Riff({{"fmt ", Format(3, 1, 8000, 8)}, {"data", data}}), "s.wav: is format 3"},
        {overrun, "s.wav: its chunk at byte 36 runs past the end of the file"},
    };
    for (const auto& [file, message] : cases) {
        SCOPED_TRACE(message);
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(MakeEffectWave("s.wav", file, &out, &error));
        // Searching backwards from position 0 can match only there, which makes this a test for a
        // prefix.
        EXPECT_EQ(error.rfind(message, 0), 0u) << error;
    }
}

TEST(WavesStatement, TakesAllTheSoundsOrNone) {
    // Already in the loader's layout with an even number of samples, so the compiled resource can
    // be compared with it byte for byte.
    std::vector<uint8_t> wave = Riff({{"fmt ", Format(1, 1, 8000, 8)}, {"data", {1, 2, 3, 4}}});
    const char* script = "waves WAVES_4000 4000-4002 \"sounds\"\n";
    {
        // The folder holds no sounds at all: the compile succeeds, adds no resources and leaves a
        // note.
        ScratchFolder dir;
        ResourceSet set;
        std::string error;
        ASSERT_TRUE(CompileText(dir, script, &set, &error)) << error;
        EXPECT_TRUE(set.resources.empty());
        ASSERT_EQ(set.notes.size(), 1u);
        EXPECT_EQ(set.notes[0], "no sounds in " + dir.File("sounds") + ": WAVE 4000-4002 left out");
    }
    {
        ScratchFolder dir;
        WriteBytes(dir.File("sounds/4000-drop.wav"), wave);
        WriteBytes(dir.File("sounds/4001.wav"), wave);
        WriteBytes(dir.File("sounds/40010.wav"), wave); // another id, not 4001
        ResourceSet set;
        std::string error;
        // Two of the three ids have a file. Once some sounds exist, a missing one is an error and
        // not a note.
        EXPECT_FALSE(CompileText(dir, script, &set, &error));
        EXPECT_EQ(error, dir.File("test.rc") + ":1: " + dir.File("sounds") +
                             ": no sound for WAVE 4002 (4002*.wav)");
        WriteBytes(dir.File("sounds/4002 lift.wav"), wave);
        // A fresh set, so that the count of three owes nothing to the failed compile before it.
        ResourceSet full;
        ASSERT_TRUE(CompileText(dir, script, &full, &error)) << error;
        ASSERT_EQ(full.resources.size(), 3u);
        for (int32_t id : {4000, 4001, 4002}) {
            const Resource* r = FindIn(full, PLAT_RT_WAVE, id);
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->data, wave);
        }
        // The earlier files are still in the folder, so id 4001 now matches two names.
        WriteBytes(dir.File("sounds/4001-again.wav"), wave);
        ResourceSet twice;
        EXPECT_FALSE(CompileText(dir, script, &twice, &error));
        EXPECT_NE(error.find("two sounds for WAVE 4001"), std::string::npos) << error;
    }
}

} // namespace
