// The module file: reading and converting an S3M file, counting its channels, and the checks
// that refuse a damaged file or silence its damaged parts without reading outside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/plat_test.h"
#include "tests/support/test_support.h"
#include "tests/support/tracker_support.h"
#include "zel/tracker/module_file.h"
#include "zel/tracker/player.h"

namespace {

using Image = std::vector<uint8_t>;

// Stores the low 16 bits of v with the low byte first, as S3M keeps its words, so 0x1320 becomes
// 0x20, 0x13. Higher bits are dropped. The image is not grown, so both at and at + 1 must already
// lie inside it.
void Put16(Image* image, size_t at, uint32_t v) {
    (*image)[at] = uint8_t(v);
    (*image)[at + 1] = uint8_t(v >> 8);
}

// Each test builds an image in memory, changes it if need be, and loads it into the shared
// g_atrakModule. A test that loads a second image after playing the first releases the module
// before it does so.
class ModuleFileTest : public TrackerTest {
  protected:
    // Two instruments (one looped), two patterns with notes on two channels.
    TestModuleDesc Desc() {
        TestModuleDesc desc;
        desc.orders = {0, 1, 0};
        // The fields after the wave are the default volume 48, the loop begin 1000 and the C2Spd
        // 8000; the header test checks all three.
        TestSample looped{TestWave(3000, 90), 48, 1000, 8000};
        desc.samples = {TestSample{TestWave(2000)}, looped};
        // A note is row, channel, note, instrument, volume, effect letter and effect parameter. A
        // volume of -1 stands for none, and 254 as a note is a note cut. Instrument 2, the looped
        // one, is used in both patterns, so playing the orders also steps through a loop.
        desc.patterns = {{{0, 0, NOTE_C4, 1, -1, 'D', 4}, {8, 1, NOTE_E4, 2}},
                         {{0, 1, NOTE_G4, 2, 20}, {63, 0, 254}}};
        return desc;
    }

    // Loads the image, reporting what stderr said.
    bool Load(const Image& image, std::string* report = nullptr) {
        // Only the load runs under the capture. It must be ended by GetCapturedStderr before the
        // method returns, since Google Test allows just one stderr capture at a time and the next
        // Load would start another.
        testing::internal::CaptureStderr();
        bool ok = LoadTestModule(&g_atrakModule, image, home);
        std::string err = testing::internal::GetCapturedStderr();
        if (report) *report = err;
        return ok;
    }

    // Plays what was loaded for a few patterns' worth of ticks, so that every row is decoded
    // and every sample stepped through.
    void PlayAWhile() {
        TraceAttach(&g_atrakModule);
        // Three orders of 64 rows at 6 ticks a row make 1152 ticks, which is one pass through the
        // order list 0, 1, 0.
        TraceTicks(3 * 64 * 6, {0, 1, 2, 3});
    }
};

TEST_F(ModuleFileTest, ReadsHeaderInstrumentsAndPatterns) {
    TestModuleLayout layout;
    Image image = BuildTestModule(Desc(), &layout);
    std::string report;
    ASSERT_TRUE(Load(image, &report));
    EXPECT_EQ(report, "");
    const AtrakModule& m = g_atrakModule;
    EXPECT_EQ(m.loaded, 1);
    EXPECT_EQ(m.fileSize, image.size());
    EXPECT_EQ(m.orderCount, 3);
    EXPECT_EQ(m.instrumentCount, 2);
    EXPECT_EQ(m.patternCount, 2);
    EXPECT_EQ(m.trackerVersion, 0x1320);
    EXPECT_EQ(m.globalVolume, 64);
    EXPECT_EQ(m.initialSpeed, 6);
    EXPECT_EQ(m.initialTempo, 125);
    // The order list follows the 0x60-byte header directly. Orders, patterns and samples are
    // pointers into fileImage and not copies, so they hold only as long as the image does.
    EXPECT_EQ(m.orderList, m.fileImage + 0x60);
    EXPECT_EQ(m.orderList[1], 1);
    EXPECT_EQ(m.patterns[1], m.fileImage + layout.patternAt[1]);

    const AtrakInstrument& a = m.instruments[0];
    EXPECT_EQ(a.dataOffset, layout.sampleAt[0]);
    EXPECT_EQ(a.length, 2000u);
    EXPECT_EQ(a.defaultVolume, 64);
    // The base period is 4096 at a C2Spd of 8363 and grows as the C2Spd falls. For instrument 2 it
    // is 4096 x 8363 / 8000 = 4281.856, cut to the 4281 expected below.
    EXPECT_EQ(a.sampleBasePeriod, 4096); // C2Spd 8363
    EXPECT_EQ(a.startPtr, m.fileImage + layout.sampleAt[0]);
    EXPECT_EQ(a.endPtr, a.startPtr + 2000);
    // A null loop start is how an instrument without a loop is marked.
    EXPECT_EQ(a.loopStartPtr, nullptr);
    const AtrakInstrument& b = m.instruments[1];
    EXPECT_EQ(b.defaultVolume, 48);
    EXPECT_EQ(b.c2spd, 8000);
    EXPECT_EQ(b.sampleBasePeriod, 4281);
    // The loop runs from sample 1000 up to endPtr, so the last 2000 of the 3000 samples repeat.
    EXPECT_EQ(b.loopStartPtr, b.startPtr + 1000);
    EXPECT_EQ(b.endPtr, b.startPtr + 3000);
}

// The count is the highest enabled index plus one, not the number of enabled channels: with only
// channel 5 enabled it is 6, because the unused channels below it keep their places. The case
// ending at index 27 gives 28, the highest count before the loader starts to silence channels.
TEST_F(ModuleFileTest, ChannelsCountUpToTheLastEnabledOne) {
    struct Case {
        std::vector<int> enabled;
        int count;
    } cases[] = {
        {{0, 1, 2, 3, 8, 9, 10, 11}, 12}, {{}, 0}, {{5}, 6}, {{15}, 16}, {{0, 27}, 28},
    };
    for (const Case& c : cases) {
        Image image = BuildTestModule(Desc());
        // All 32 settings are first marked unused, since the built module enables channels of its
        // own that would otherwise be counted.
        for (int i = 0; i < 32; ++i)
            image[0x40 + i] = 255;
        // The mask keeps the stored setting below 16, the range that counts as enabled. Channel 27
        // gets setting 11; a plain 27 would be taken for a channel that is not enabled.
        for (int i : c.enabled)
            image[0x40 + i] = uint8_t(i & 15);
        ASSERT_TRUE(Load(image));
        EXPECT_EQ(AtrakCountModuleChannels(&g_atrakModule), c.count);
    }
    // Settings 16 and up (AdLib channels) are not enabled.
    Image image = BuildTestModule(Desc());
    image[0x40 + 6] = 16;
    // With the top bit set the setting is 0x83, or 131, which is above 15 and so not enabled. The
    // built module's own four channels remain the count.
    image[0x40 + 7] = 0x80 | 3;
    ASSERT_TRUE(Load(image));
    EXPECT_EQ(AtrakCountModuleChannels(&g_atrakModule), 4);
    EXPECT_EQ(AtrakCountModuleChannels(nullptr), 0);
}

// Version 0x1300 turns fast slides on without a flag, while 0x1320 needs flag bit 0x40. The last
// case pairs the next version, 0x1301, with a different bit, so neither a loose version comparison
// nor a test for any flag at all would pass.
TEST_F(ModuleFileTest, FastVolumeSlidesComeFromTheVersionOrTheFlags) {
    struct Case {
        uint16_t version;
        uint16_t flags;
        bool fast;
    } cases[] = {
        {0x1300, 0, true}, {0x1320, 0x40, true}, {0x1320, 0, false}, {0x1301, 0x10, false}};
    for (const Case& c : cases) {
        TestModuleDesc desc = Desc();
        desc.version = c.version;
        desc.flags = c.flags;
        ASSERT_TRUE(Load(BuildTestModule(desc)));
        EXPECT_EQ(g_atrakModule.fastVolumeSlides != 0, c.fast) << std::hex << c.version;
    }
}

TEST_F(ModuleFileTest, AMissingFileLeavesTheRecordCleared) {
    // A good module is loaded first so that the record holds values. Without it the zeros checked
    // below could simply be left from the start, and would not show that a failed load clears
    // them.
    ASSERT_TRUE(Load(BuildTestModule(Desc())));
    EXPECT_FALSE(AtrakLoadModuleFile(&g_atrakModule, u"\\no-such-module.s3m"));
    EXPECT_EQ(g_atrakModule.loaded, 0);
    EXPECT_EQ(g_atrakModule.fileImage, nullptr);
    EXPECT_EQ(g_atrakModule.orderCount, 0);
}

// Damaged files: each is refused, or loads with the damaged part silenced; either way one line
// says so and nothing outside the image is read (AddressSanitizer watches the image's block).
struct Damage {
    const char* what;
    // Edits the image in place after it is built. The layout gives the offsets as built, so a
    // damage that moves or appends data has to work out the new offsets itself.
    std::function<void(Image*, const TestModuleLayout&)> damage;
    // True when the load must fail and leave the record cleared; false when the module must load
    // and play with the damaged part silenced.
    bool refused;
    const char* report; // part of the line on stderr
};

TEST_F(ModuleFileTest, DamagedFilesAreRefusedOrSilencedWithoutReadingOutsideThem) {
    const Damage cases[] = {
        {"shorter than a header", [](Image* im, const TestModuleLayout&) { im->resize(0x50); },
         true, "not a Scream Tracker 3 module"},
        {"empty", [](Image* im, const TestModuleLayout&) { im->clear(); }, true,
         "not a Scream Tracker 3 module"},
        {"no signature", [](Image* im, const TestModuleLayout&) { (*im)[0x2E] = 'X'; }, true,
         "not a Scream Tracker 3 module"},
        {"101 instruments", [](Image* im, const TestModuleLayout&) { Put16(im, 0x22, 101); }, true,
         "do not fit"},
        {"121 patterns", [](Image* im, const TestModuleLayout&) { Put16(im, 0x24, 121); }, true,
         "do not fit"},
        {"no orders", [](Image* im, const TestModuleLayout&) { Put16(im, 0x20, 0); }, true,
         "do not fit"},
        {"order list past the end",
         [](Image* im, const TestModuleLayout&) { Put16(im, 0x20, uint32_t(im->size())); }, true,
         "run past the end"},
        {"tables past the end",
         [](Image* im, const TestModuleLayout&) { im->resize(0x60 + 3 + 2); }, true,
         "run past the end"},
        {"instrument header outside",
         [](Image* im, const TestModuleLayout& l) { Put16(im, l.instrumentTable, 0xFFFF); }, false,
         "instrument 1 lies outside"},
        {"instrument header at the very end",
         [](Image* im, const TestModuleLayout& l) {
             // Offsets in the tables count units of 16 bytes. This one starts the header inside
             // the file but with only 16 to 31 bytes left, so a check of the start alone would
             // accept it although the field at 0x20 is already outside.
             Put16(im, l.instrumentTable + 2, uint32_t((im->size() - 0x10) / 16));
         },
         false, "instrument 2 lies outside"},
        {"sample past the end",
         [](Image* im, const TestModuleLayout& l) { Put16(im, l.instrumentAt[1] + 0x10, 0xFFFF); },
         false, "sample of instrument 2 runs past"},
        {"sample offset past the end",
         [](Image* im, const TestModuleLayout& l) { Put16(im, l.instrumentAt[0] + 0x0E, 0xFFFF); },
         false, "sample of instrument 1 runs past"},
        {"file cut inside the last sample",
         [](Image* im, const TestModuleLayout&) { im->resize(im->size() - 100); }, false,
         "sample of instrument 2 runs past"},
        {"loop begin past the sample",
         [](Image* im, const TestModuleLayout& l) { Put16(im, l.instrumentAt[1] + 0x14, 3000); },
         false, "loop of instrument 2 starts past"},
        {"no C2Spd",
         [](Image* im, const TestModuleLayout& l) { Put16(im, l.instrumentAt[0] + 0x20, 0); },
         false, "instrument 1 has no C2Spd"},
        {"AdLib instrument",
         [](Image* im, const TestModuleLayout& l) { (*im)[l.instrumentAt[0]] = 2; }, false,
         "instrument 1 is not a sample"},
        {"pattern outside",
         [](Image* im, const TestModuleLayout& l) { Put16(im, l.patternTable + 2, 0xFFFF); }, false,
         "pattern 1 lies outside"},
        {"packed length past the end",
         [](Image* im, const TestModuleLayout& l) { Put16(im, l.patternAt[1], 0xFFFF); }, false,
         ""},
        {"packed rows past their length",
         [](Image* im, const TestModuleLayout& l) { Put16(im, l.patternAt[0], 8); }, false,
         "1 pattern(s) store a packed length shorter than their rows"},
        {"packed rows past the file",
         [](Image* im, const TestModuleLayout& l) {
             // Pattern 1 made the file's last bytes, cut in its first rows.
             Put16(im, l.patternTable + 2, uint32_t((im->size() + 15) / 16));
             // Rounds the size up to a multiple of 16, so that the bytes appended next begin
             // exactly at the offset just stored in the table. A size of 7001 gives 438, and the
             // image grows to 438 x 16 = 7008.
             im->resize((im->size() + 15) / 16 * 16);
             // The first two bytes claim a packed length of 65535. Then 0x21 announces a note and
             // an instrument on channel 1, but the file ends after the note byte 0x40.
             im->insert(im->end(), {0xFF, 0xFF, 0x21, 0x40});
         },
         false, "pattern 1 runs past the end of the file"},
        {"order naming a missing pattern",
         [](Image* im, const TestModuleLayout& l) { (*im)[l.orderTable + 1] = 77; }, false,
         "order 1 names pattern 77"},
        {"30 channels",
         [](Image* im, const TestModuleLayout&) {
             // All 30 settings are kept within 0 to 15, so each channel is enabled and only their
             // number is out of range.
             for (int i = 0; i < 30; ++i)
                 (*im)[0x40 + i] = uint8_t(i & 15);
         },
         false, "channels from 29 on are silenced"},
        {"tempo 2", [](Image* im, const TestModuleLayout&) { (*im)[0x32] = 2; }, false,
         "initial tempo 2"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        TestModuleLayout layout;
        // Image and layout are built anew for each case, so no damage carries over into the next.
        Image image = BuildTestModule(Desc(), &layout);
        c.damage(&image, layout);
        std::string report;
        bool loaded = Load(image, &report);
        EXPECT_EQ(loaded, !c.refused);
        EXPECT_NE(report.find(c.report), std::string::npos) << report;
        // More than one line would mean that a single fault was reported twice or had set off a
        // second report.
        EXPECT_LE(std::count(report.begin(), report.end(), '\n'), 1) << report;
        if (c.refused) {
            EXPECT_EQ(g_atrakModule.loaded, 0);
            EXPECT_EQ(g_atrakModule.fileImage, nullptr);
            continue;
        }
        // Loading alone does not walk the rows and samples. Playing them makes the decoder and the
        // mixer use the pointers and lengths the loader has let through.
        PlayAWhile();
        // The player still refers to this module, so it is detached and the image released before
        // the next case loads.
        AtrakReleaseModule(&g_atrakPlayer, &g_atrakModule);
    }
}

// Stored packed lengths a few bytes short, as common files have them: every row still plays,
// the last ones included, and the loader says so once for the module.
TEST_F(ModuleFileTest, PatternsPlayToTheir64thRowWhateverTheirStoredLength) {
    TestModuleDesc desc = Desc();
    // Notes in the last rows, which a stored length would cut off.
    desc.patterns = {{{0, 0, NOTE_C4, 1}, {63, 1, NOTE_G4, 2}}, {{62, 1, NOTE_C5, 2, 30}}};
    TestModuleLayout layout;
    Image whole = BuildTestModule(desc, &layout);
    ASSERT_TRUE(Load(whole));
    TraceAttach(&g_atrakModule);
    // 768 ticks cover the first two orders, patterns 0 and 1, each to its 64th row. This trace of
    // the undamaged module is the reference for the shortened one.
    std::vector<std::string> expected = TraceTicks(2 * 64 * 6, {0, 1});
    AtrakReleaseModule(&g_atrakPlayer, &g_atrakModule);

    Image shortened = whole;
    for (uint32_t at : layout.patternAt) {
        uint32_t length = uint32_t(whole[at] | (whole[at + 1] << 8));
        // Only the length word changes; the packed rows stay whole behind it. A reader that
        // stopped at the stored length would lose the end of the pattern and the traces would
        // differ.
        Put16(&shortened, at, length - 6);
    }
    std::string report;
    ASSERT_TRUE(Load(shortened, &report));
    // The whole text is compared, which shows that two short patterns give one line with a count
    // and not a line each.
    EXPECT_EQ(report, "pavonix: music module: 2 pattern(s) store a packed length shorter than "
                      "their rows; they are read to their 64th row\n");
    TraceAttach(&g_atrakModule);
    EXPECT_EQ(TraceTicks(2 * 64 * 6, {0, 1}), expected);
}

// A file longer than a module's offsets can reach loads and plays as the module it starts
// with; the rest is neither read nor allocated.
TEST_F(ModuleFileTest, BytesNoOffsetCanReachAreNotRead) {
    Image module = BuildTestModule(Desc());
    ASSERT_TRUE(Load(module));
    TraceAttach(&g_atrakModule);
    std::vector<std::string> expected = TraceTicks(2 * 64 * 6, {0, 1});
    AtrakReleaseModule(&g_atrakPlayer, &g_atrakModule);

    Image padded = module;
    padded.resize(3u << 20, 0xAB);
    std::string report;
    // The result is dropped: the call is made so that the one after the load reports only
    // allocations made in between, without the 3 MiB test image itself.
    PlatTestTakeLargestAllocation();
    ASSERT_TRUE(Load(padded, &report));
    EXPECT_NE(report.find("more than a module can address"), std::string::npos) << report;
    EXPECT_LE(PlatTestTakeLargestAllocation(), size_t(ATRAK_MOST_MODULE_BYTES));
    // The recorded size is the part that was kept, not the 3 MiB found on disk.
    EXPECT_EQ(g_atrakModule.fileSize, uint32_t(ATRAK_MOST_MODULE_BYTES));
    TraceAttach(&g_atrakModule);
    EXPECT_EQ(TraceTicks(2 * 64 * 6, {0, 1}), expected);
}

TEST_F(ModuleFileTest, SilencedPartsAreWhatTheyShouldBe) {
    TestModuleLayout layout;
    Image image = BuildTestModule(Desc(), &layout);
    Put16(&image, layout.instrumentAt[1] + 0x14, 5000); // loop begin past the sample
    Put16(&image, layout.patternTable + 2, 0);          // pattern 1 without data
    image[0x40 + 29] = 3;                               // a 30th channel
    ASSERT_TRUE(Load(image));
    EXPECT_EQ(g_atrakModule.instruments[1].loopStartPtr, nullptr);
    // Only the loop is lost; the sample keeps its full 3000 bytes and plays once through.
    EXPECT_EQ(g_atrakModule.instruments[1].length, 3000u);
    EXPECT_EQ(g_atrakModule.patterns[1], nullptr);
    // Index 29 lies beyond the 28 channels that can play. Had it been counted, the result would be
    // 30.
    EXPECT_EQ(AtrakCountModuleChannels(&g_atrakModule), 4);
    // A pattern without data plays 64 empty rows.
    PlayAWhile();
    // The fields are sample position, order and pattern: 64 rows x 6 ticks x 441 samples = 169344.
    // The order naming the empty pattern is therefore entered at its normal time and not skipped.
    EXPECT_EQ(TraceRowStarts().at(64), "169344 1 1");
}

} // namespace
