// pavonix-test: framework only
#include "zel/graphics/blob_sets.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/plat_resources.h"
#include "tests/zel/graphics/graphics_fixture.h"
#include "zel/graphics/decompress.h"

namespace {

// Builds blob sets and PLN images byte by byte, sound or damaged, and checks what the loaders make
// of them. Helpers write the little-endian headers, palette, records and a compressed stream;
// Resources hands the bytes to the platform and starts the engine, after which QVLoadBlobSet or
// QVLoadPlane is called and slots, pixels and status are compared. The engine and its screen mode
// are global, so a test ends with ResetGraphicsEngine while its bytes still exist. Two tests load
// the program's own resources instead of built ones.
typedef std::vector<uint8_t> Bytes;

// Low byte first; bits above the sixteenth are dropped, so a larger count would be stored wrapped.
void Put16(Bytes* b, uint32_t v) {
    b->push_back(uint8_t(v));
    b->push_back(uint8_t(v >> 8));
}
// Low half first, which together with Put16 gives little-endian order: 64320, or 0xFB40, becomes
// 40 FB 00 00.
void Put32(Bytes* b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A sound compressed stream of the bytes: fills for runs of four or more, literals otherwise.
Bytes Compress(const Bytes& in) {
    // Actions and the bytes they use are gathered apart and joined at the end. A fill is 01 00 n
    // with one data byte, a copy is 01 n with n data bytes, and 00 copies a single byte. So 5 5 5
    // 5 9 gives the actions 01 00 04 00 and the data 05 09.
    Bytes act, dat;
    size_t i = 0;
    while (i < in.size()) {
        size_t run = 1;
        // The count is stored in one byte, so a run stops at 255; 300 equal bytes become fills of
        // 255 and 45.
        while (i + run < in.size() && in[i + run] == in[i] && run < 255)
            ++run;
        if (run >= 4) {
            act.insert(act.end(), {0x01, 0x00, uint8_t(run)});
            dat.push_back(in[i]);
            i += run;
            continue;
        }
        size_t n = 0;
        // Collects literals up to the next run of four, which the outer loop then turns into a
        // fill. The run at i is known to be shorter than four here, so n reaches at least 1 and
        // the outer loop always moves on.
        while (i + n < in.size() && n < 255) {
            size_t r = 1;
            while (i + n + r < in.size() && in[i + n + r] == in[i + n] && r < 4)
                ++r;
            if (r >= 4) break;
            ++n;
        }
        // The counted form is written from three literals up; one or two become single 00 actions.
        if (n >= 3) {
            act.insert(act.end(), {0x01, uint8_t(n)});
        } else {
            for (size_t k = 0; k < n; ++k)
                act.push_back(0x00);
        }
        dat.insert(dat.end(), in.begin() + long(i), in.begin() + long(i + n));
        i += n;
    }
    // The stream's header is 28 bytes: eight fixed ones, then the expanded size, the length of the
    // actions, a zero, the length of the data and another zero.
    Bytes s = {0x01, 0x1C, 0x01, 0x00, 0x1F, 0x00, 0xEB, 0x51};
    Put32(&s, uint32_t(in.size()));
    Put32(&s, uint32_t(act.size()));
    Put32(&s, 0);
    Put32(&s, uint32_t(dat.size()));
    Put32(&s, 0);
    s.insert(s.end(), act.begin(), act.end());
    s.insert(s.end(), dat.begin(), dat.end());
    return s;
}

// Palette entry i is colour 0x0100 + i.
uint16_t PaletteColour(int i) {
    return uint16_t(0x0100 + i);
}

// Nothing ties the run and index lengths to width and height, and the id is signed, so a test can
// describe impossible blobs as easily as sound ones.
struct SetBlob {
    int16_t id, width, height;
    Bytes runs;    // empty: no run table
    Bytes indices; // the stored pixels
};

Bytes BlobSet(const std::vector<SetBlob>& blobs, bool compressed, int paletteEntries = 0) {
    Bytes data;
    // Each blob's runs are followed at once by its indices, in the order of the records. The
    // records hold lengths but no offsets, so a blob's place is the sum of the lengths before it.
    for (const SetBlob& b : blobs) {
        data.insert(data.end(), b.runs.begin(), b.runs.end());
        data.insert(data.end(), b.indices.begin(), b.indices.end());
    }
    Bytes stored = compressed ? Compress(data) : data;
    Bytes s;
    // The header takes 16 bytes: expanded size at 2, stored size at 6, number of blobs at 10,
    // compression flag at 13, palette entries at 14. Tests below patch or cut the set by these
    // offsets.
    Put16(&s, 16);
    Put32(&s, uint32_t(data.size()));
    Put32(&s, uint32_t(stored.size()));
    Put16(&s, uint32_t(blobs.size()));
    s.push_back(16);
    s.push_back(compressed ? 1 : 0);
    s.push_back(uint8_t(paletteEntries));
    s.push_back(0x5A);
    // The entry count is a single byte, which cannot hold 256, so 0 stands for a full palette.
    int entries = paletteEntries ? paletteEntries : 256;
    for (int i = 0; i < entries; ++i)
        Put16(&s, PaletteColour(i));
    // A record takes 12 bytes. Two of them after a full palette run from 528 to 552, where the
    // blob data starts.
    for (const SetBlob& b : blobs) {
        Put16(&s, uint16_t(b.id));
        Put16(&s, uint16_t(b.width));
        Put16(&s, uint16_t(b.height));
        s.push_back(b.runs.empty() ? 0 : 1);
        s.push_back(0);
        Put16(&s, uint32_t(b.runs.size()));
        Put16(&s, uint32_t(b.indices.size()));
    }
    s.insert(s.end(), stored.begin(), stored.end());
    return s;
}

// Two blobs as in set 3078: ids 34 and 83. Blob 34: 3 x 2 without runs; blob 83: 4 x 2 with
// runs (row 1: skip 1, draw 3; row 2: skip 0, draw 2, skip 2).
std::vector<SetBlob> TwoBlobs(void) {
    // Blob 83 stores five indices for its eight positions, 3 for the first row and 2 for the
    // second; the last 0 in its runs is an empty draw that ends row two.
    return {{34, 3, 2, {}, {1, 2, 3, 4, 5, 6}},
            {83, 4, 2, {1, 3, 0, 2, 2, 0}, {10, 11, 12, 13, 14}}};
}

// Owns the bytes that the platform's table points at, so it has to outlive the engine's use of
// them. Entries of bytes and table belong together by index, and Add puts in no pointer; Install
// fills in data and size once all are there.
struct Resources {
    std::vector<Bytes> bytes;
    std::vector<PlatResource> table;
    void Add(uint32_t type, int32_t id, Bytes b) {
        bytes.push_back(std::move(b));
        table.push_back(PlatResource{type, id, nullptr, 0});
    }
    void Install(uint32_t failures = 0) {
        for (size_t i = 0; i < table.size(); ++i) {
            table[i].data = bytes[i].data();
            table[i].size = uint32_t(bytes[i].size());
        }
        StartGraphicsPlatform(table.data(), uint32_t(table.size()));
        // Set between the two starts, so the engine itself already starts under the failure, which
        // is how a test gets an engine without direct access.
        PlatTestSetFailures(failures);
        StartGraphicsEngine();
    }
};

// An ASSERT that fails here leaves this helper but not the calling test. Sizes are in bytes at two
// per pixel: 12 for the six pixels of blob 34, 10 for the five stored ones of blob 83.
void ExpectTwoBlobsLoaded(void) {
    const Blob* a = QVGetBlob(34);
    ASSERT_TRUE(a && a->active);
    EXPECT_EQ(a->width, 3);
    EXPECT_EQ(a->height, 2);
    EXPECT_EQ(a->hasRuns, 0);
    EXPECT_EQ(a->pixelBytes, 12);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(a->pixels[i], PaletteColour(i + 1));
    const Blob* b = QVGetBlob(83);
    ASSERT_TRUE(b && b->active);
    EXPECT_EQ(b->hasRuns, 1);
    EXPECT_EQ(b->pixelBytes, 10);
    EXPECT_EQ(b->runs[1], 3);
    EXPECT_EQ(b->pixels[4], PaletteColour(14));
    // Drawn, the run table puts the pixels where they belong.
    FillBuffer(0);
    EXPECT_EQ(QVDrawBlob(83, 0, 0), 0);
    EXPECT_EQ(BufferPixel(0, 0), 0);
    EXPECT_EQ(BufferPixel(1, 0), PaletteColour(10));
    EXPECT_EQ(BufferPixel(0, 1), PaletteColour(13));
    EXPECT_EQ(BufferPixel(2, 1), 0);
}

TEST(BlobSets, ResourceIds) {
    // The expected ids are the number plus a part for the depth and a part for the pitch: 5 at
    // depth 16 and pitch 240 is 5 + 1024 + 2048 = 3077, and 1 at depth 8 and pitch 160 is 1 + 768
    // = 769. A depth of 4 or a pitch of 200 has no part of its own and gives -1.
    struct Case {
        int16_t number, depth, pitch, id;
    } cases[] = {{5, 16, 240, 3077}, {2, 16, 240, 3074}, {1, 8, 160, 769},
                 {1, 2, 176, 2305},  {0, 16, 320, 5120}, {0, 16, 448, 5120},
                 {0, 16, 450, 5120}, {1, 16, 200, -1},   {1, 4, 240, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(QVCalculateResourceId(c.number, c.depth, c.pitch), c.id)
            << c.number << " " << c.depth << " " << c.pitch;
}

TEST(BlobSets, UncompressedAndCompressedSetsLoadAlike) {
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed);
        Resources r;
        Bytes set = BlobSet(TwoBlobs(), compressed);
        // 256 palette entries: the records start at byte 528.
        ASSERT_EQ(set[528], 34);
        r.Add(PLAT_RT_ABST, 3078, set);
        r.Install();
        EXPECT_EQ(QVLoadBlobSet(6, 0), 0);
        ExpectTwoBlobsLoaded();
        // The record's id chooses the slot: nothing else was touched.
        EXPECT_FALSE(QVGetBlob(0)->active);
        EXPECT_FALSE(QVGetBlob(1)->active);
        // Loading again replaces the blobs.
        EXPECT_EQ(QVLoadBlobSet(6, 1), 0);
        ExpectTwoBlobsLoaded();
        // Has to come before the round ends, because r and the bytes behind the platform's table
        // go with it.
        ResetGraphicsEngine();
    }
}

TEST(BlobSets, OnlyCompressedSetsUseABuffer) {
    Resources r;
    r.Add(PLAT_RT_ABST, 3073, BlobSet(TwoBlobs(), false));
    r.Add(PLAT_RT_ABST, 3074, BlobSet(TwoBlobs(), true));
    r.Install();
    // Two allocations: the two blocks of an uncompressed set.
    PlatTestFailAllocationAfter(2);
    EXPECT_EQ(QVLoadBlobSet(1, 0), 0);
    ExpectTwoBlobsLoaded();
    // Both slots are emptied, as otherwise blob 83 from the first set would still be active and
    // hide that the second load failed.
    QVDeleteBlob(34);
    QVDeleteBlob(83);
    // A compressed set needs its buffer first: the second blob finds no memory, the first
    // stays loaded.
    PlatTestFailAllocationAfter(2);
    EXPECT_EQ(QVLoadBlobSet(2, 0), QV_GFX_NO_MEMORY);
    EXPECT_TRUE(QVGetBlob(34)->active);
    EXPECT_FALSE(QVGetBlob(83)->active);
    // With no allocation allowed at all, the load fails at its very first one, the buffer.
    PlatTestFailAllocationAfter(0);
    EXPECT_EQ(QVLoadBlobSet(2, 0), QV_GFX_NO_MEMORY);
    // Lifts the limit again, so it does not reach into later tests.
    PlatTestFailAllocationAfter(-1);
    ResetGraphicsEngine();
}

TEST(BlobSets, MissingSetsAndOtherDepths) {
    Resources r;
    // This is the id of set 3 at depth 8 and pitch 240. At depth 16 the loader asks for 3075
    // instead, which is not in the table, hence "not found" and not "failed".
    r.Add(PLAT_RT_ABST, 3 + 768 + 2048, BlobSet(TwoBlobs(), false));
    r.Install();
    EXPECT_EQ(QVLoadBlobSet(3, 0), QV_GFX_NOT_FOUND);
    g_qvScreenMode.depth = 4;
    EXPECT_EQ(QVLoadBlobSet(3, 0), QV_GFX_FAILED); // no resource id
    // At depth 8 the set is found but nothing is loaded.
    g_qvScreenMode.depth = 8;
    // Status 0 therefore does not prove that blobs were loaded; a caller that needs them has to
    // look at the slots.
    EXPECT_EQ(QVLoadBlobSet(3, 0), 0);
    EXPECT_FALSE(QVGetBlob(34)->active);
    ResetGraphicsEngine();
}

TEST(BlobSets, SmallPalettesAndIndicesPastThem) {
    Resources r;
    // Two palette entries; index 9 lies past them and comes out black.
    r.Add(PLAT_RT_ABST, 3073, BlobSet({{5, 3, 1, {}, {0, 1, 9}}}, false, 2));
    r.Install();
    EXPECT_EQ(QVLoadBlobSet(1, 0), 0);
    const Blob* b = QVGetBlob(5);
    EXPECT_EQ(b->pixels[0], PaletteColour(0));
    EXPECT_EQ(b->pixels[1], PaletteColour(1));
    EXPECT_EQ(b->pixels[2], 0);
    ResetGraphicsEngine();
}

TEST(BlobSets, DamagedSetsAreRefusedNotRead) {
    auto withSize = [](Bytes b, size_t n) {
        b.resize(n);
        return b;
    };
    // The sound set is 569 bytes: 528 up to the records, 24 of records and 17 of blob data. The
    // cuts in the table are measured against these borders.
    Bytes good = BlobSet(TwoBlobs(), false);
    Bytes negative = good;
    // Bytes 10 and 11 are the number of blobs; 0xFFFF reads as -1 in a signed 16-bit value.
    negative[10] = 0xFF;
    negative[11] = 0xFF;
    Bytes manyRecords = good;
    // A count of 0x1000, or 4096 records, would need 49152 bytes.
    manyRecords[10] = 0x00;
    manyRecords[11] = 0x10;
    Bytes stream = BlobSet(TwoBlobs(), true);
    // Damage to the header, palette or records refuses the whole set with QV_GFX_FAILED. Damage to
    // one blob's data, or an id outside the slots 0 to 87, drops just that blob: the status stays
    // 0 and sound blobs still load, even after the bad one. In the crossing run, a skip of 1 and a
    // draw of 5 make 6 in a row of 4; in the next case the runs draw 8 pixels where 3 are stored.
    struct Case {
        const char* name;
        Bytes set;
        int16_t status;
        bool first, second; // which of blobs 34 and 83 end up loaded
    } cases[] = {
        {"header cut short", withSize(good, 10), QV_GFX_FAILED, false, false},
        {"palette past the end", withSize(good, 300), QV_GFX_FAILED, false, false},
        {"records past the end", withSize(good, 540), QV_GFX_FAILED, false, false},
        {"negative count", negative, QV_GFX_FAILED, false, false},
        {"more records than the resource holds", manyRecords, QV_GFX_FAILED, false, false},
        {"second blob's pixels cut short", withSize(good, good.size() - 1), 0, true, false},
        {"both blobs' data missing", withSize(good, 528 + 24 + 3), 0, false, false},
        {"compressed stream cut short", withSize(stream, stream.size() - 3), 0, true, false},
        {"id at the table size",
         BlobSet({{88, 1, 1, {}, {1}}, {83, 4, 2, {1, 3, 0, 2, 2, 0}, {10, 11, 12, 13, 14}}},
                 false),
         0, false, true},
        {"negative id", BlobSet({{-1, 1, 1, {}, {1}}, {34, 3, 2, {}, {1, 2, 3, 4, 5, 6}}}, false),
         0, true, false},
        {"run crossing the row's end",
         BlobSet(
             {{83, 4, 2, {1, 5, 0, 2}, {10, 11, 12, 13, 14}}, {34, 3, 2, {}, {1, 2, 3, 4, 5, 6}}},
             false),
         0, true, false},
        {"runs needing more pixels than stored",
         BlobSet({{83, 4, 2, {0, 4, 0, 4, 0}, {10, 11, 12}}}, false), 0, false, false},
        {"fewer pixels than its size", BlobSet({{34, 3, 2, {}, {1, 2, 3}}}, false), 0, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Resources r;
        r.Add(PLAT_RT_ABST, 3073, c.set);
        r.Install();
        EXPECT_EQ(QVLoadBlobSet(1, 0), c.status);
        EXPECT_EQ(QVGetBlob(34)->active, c.first ? 1 : 0);
        EXPECT_EQ(QVGetBlob(83)->active, c.second ? 1 : 0);
        ResetGraphicsEngine();
    }
}

// A compressed set's claimed expanded size is held against what its stream could expand to
// and against the ceiling before anything is allocated for it.
TEST(BlobSets, ClaimedSizesTheDataCannotHoldAllocateNothing) {
    Bytes tiny; // 18 bytes: the header, one palette entry and no stream at all
    Put16(&tiny, 16);
    Put32(&tiny, 0xFFFFFFFFu);
    Put32(&tiny, 0);
    Put16(&tiny, 0);
    tiny.insert(tiny.end(), {16, 1, 1, 0x5A});
    Put16(&tiny, PaletteColour(0));
    ASSERT_EQ(tiny.size(), 18u);
    // Overwrites the expanded size at bytes 2 to 5 and may lengthen the resource with zeros; the
    // stream's own header keeps the true size.
    auto claiming = [](Bytes set, uint32_t expanded, size_t padding) {
        set[2] = uint8_t(expanded);
        set[3] = uint8_t(expanded >> 8);
        set[4] = uint8_t(expanded >> 16);
        set[5] = uint8_t(expanded >> 24);
        set.resize(set.size() + padding, 0);
        return set;
    };
    // The stream in this set is 47 bytes long, 28 of header, 2 of actions and 17 of data, against
    // claims of 1 MiB and 5 MiB.
    Bytes sound = BlobSet(TwoBlobs(), true);
    struct Case {
        const char* name;
        Bytes set;
    } cases[] = {
        {"18 bytes claiming 4 GiB", tiny},
        {"a stream claiming more than it can expand to", claiming(sound, 1u << 20, 0)},
        {"more than any picture", claiming(sound, 5u << 20, 1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Resources r;
        r.Add(PLAT_RT_ABST, 3073, c.set);
        r.Install();
        // The result is thrown away: this call clears what starting the engine allocated, so the
        // next one reports the load alone.
        PlatTestTakeLargestAllocation();
        EXPECT_EQ(QVLoadBlobSet(1, 0), QV_GFX_FAILED);
        // Allows small allocations but none that follows the claimed size.
        EXPECT_LE(PlatTestTakeLargestAllocation(), c.set.size());
        EXPECT_FALSE(QVGetBlob(34)->active);
        ResetGraphicsEngine();
    }
}

// The program's own fifteen sets: every blob loads, with the ids 1..86, and draws.
TEST(BlobSets, TheProgramsSets) {
    StartGraphicsPlatform(nullptr, 0, true);
    StartGraphicsEngine();
    for (int16_t set : {1, 2, 4, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})
        ASSERT_EQ(QVLoadBlobSet(set, 0), 0) << set;
    EXPECT_FALSE(QVGetBlob(0)->active);
    for (uint16_t id = 1; id <= 86; ++id) {
        const Blob* b = QVGetBlob(id);
        ASSERT_TRUE(b->active) << id;
        EXPECT_GT(b->width, 0);
        EXPECT_EQ(QVDrawBlob(id, 0, 0), 0);
        // Starts seven columns left of the buffer, so every blob is also drawn clipped.
        EXPECT_EQ(QVDrawBlob(id, -7, 260), 0);
    }
    EXPECT_FALSE(QVGetBlob(87)->active);
    EXPECT_EQ(QVGetBlob(1)->width, 15);
    EXPECT_EQ(QVGetBlob(86)->width, 162);
    // Set 6 (resource 3078) holds 34 and 83.
    QVDeleteBlob(34);
    // Slots 34 and 83 were filled by the loop above, so they are emptied first; finding them
    // active afterwards proves that set 6 holds both.
    QVDeleteBlob(83);
    ASSERT_EQ(QVLoadBlobSet(6, 0), 0);
    EXPECT_TRUE(QVGetBlob(34)->active);
    EXPECT_TRUE(QVGetBlob(83)->active);
    ResetGraphicsEngine();
}

// --- PLN images --------------------------------------------------------------------------

Bytes Pln(int16_t width, int16_t height, const Bytes& indices, bool compressed, bool mask,
          uint8_t transparent, int paletteEntries = 0) {
    // Writes a 20-byte header, the palette and the pixel data. The data length is at 6, width at
    // 10, height at 12, the flags at 14 and the transparent index at 15; with a full palette the
    // pixels start at 20 + 512 = 532.
    Bytes data = compressed ? Compress(indices) : indices;
    Bytes s;
    Put16(&s, 20);
    Put32(&s, uint32_t(width * height));
    Put32(&s, uint32_t(data.size()));
    Put16(&s, uint16_t(width));
    Put16(&s, uint16_t(height));
    // Bit 0 asks for a mask and bit 1 marks the data as compressed.
    s.push_back(uint8_t((mask ? 0x01 : 0) | (compressed ? 0x02 : 0)));
    s.push_back(transparent);
    s.push_back(uint8_t(paletteEntries));
    s.push_back(16);
    Put16(&s, 0);
    int entries = paletteEntries ? paletteEntries : 256;
    for (int i = 0; i < entries; ++i)
        Put16(&s, PaletteColour(i));
    s.insert(s.end(), data.begin(), data.end());
    return s;
}

TEST(PlnImages, SmallImagesWithAndWithoutMask) {
    Bytes indices = {1, 2, 3, 4, 7, 7, 5, 7, 6, 7, 8, 9};
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed);
        Resources r;
        r.Add(PLAT_RT_APLN, 3074, Pln(4, 3, indices, compressed, false, 0));
        r.Add(PLAT_RT_APLN, 3075, Pln(4, 3, indices, compressed, true, 7));
        r.Install();
        ASSERT_EQ(QVLoadPlane(2), 0); // no bitmap 2002: the PLN image 3074
        Plane* p = QVGetPlane(2, 0);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->width, 4);
        EXPECT_EQ(p->height, 3);
        EXPECT_EQ(p->pitch, 4);
        EXPECT_EQ(p->mask, nullptr);
        EXPECT_EQ(p->transparentIndex, 0);
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(PlaneWord(2, i % 4, i / 4), PaletteColour(indices[size_t(i)])) << i;

        ASSERT_EQ(QVLoadPlane(3), 0);
        Plane* m = QVGetPlane(3, 0);
        ASSERT_NE(m->mask, nullptr);
        EXPECT_EQ(m->transparentIndex, 7);
        PlatSurfaceInfo info;
        PlatGetSurfaceInfo(m->mask, &info);
        EXPECT_EQ(info.height, 4); // one row more than the image
        for (int i = 0; i < 12; ++i) {
            // Index 7 is transparent in this image alone: its mask word is 0xFFFF and its image
            // word 0. In the image without a mask the same index is an ordinary colour, 0x0107.
            bool clear = indices[size_t(i)] == 7;
            EXPECT_EQ(PlaneWord(3, i % 4, i / 4), clear ? 0 : PaletteColour(indices[size_t(i)]));
            EXPECT_EQ(PlaneWord(3, i % 4, i / 4, 1), clear ? 0xFFFF : 0);
        }
        ResetGraphicsEngine();
    }
}

TEST(PlnImages, FullScreenImageExpandsInPlace) {
    Bytes indices(240 * 268);
    // Stripes 16 pixels wide that change from row to row, so the data compresses into fills and a
    // row put in the wrong place shows. The pixel at x 16, y 1 has index 1 + 1 = 2.
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = uint8_t((i / 240 + i % 240 / 16) % 251);
    Resources r;
    Bytes pln = Pln(240, 268, indices, true, false, 0);
    // The resource totals the header, 512 palette bytes and the image data.
    ASSERT_EQ(pln.size(), 20 + 512 + Compress(indices).size());
    QVDecompressStats stats;
    Bytes check(64320);
    // Proves first that the stream expands to exactly 240 x 268 = 64320 bytes, so a wrong pixel
    // further down is the loader's doing.
    QVDecompressChecked(pln.data() + 532, uint32_t(pln.size() - 532), check.data(), 64320, &stats);
    ASSERT_TRUE(stats.exact);
    EXPECT_EQ(stats.expandedSize, 64320u);
    r.Add(PLAT_RT_APLN, 3075, pln);
    r.Install();
    // The number 2003 leads to the same plane and image as 3 does: slot 3 and resource 3075.
    ASSERT_EQ(QVLoadPlane(2003), 0);
    for (int y : {0, 1, 100, 267})
        for (int x : {0, 15, 16, 239})
            EXPECT_EQ(PlaneWord(3, x, y), PaletteColour(indices[size_t(y * 240 + x)]));
    ResetGraphicsEngine();
}

// A language that changes only a plane's words has a patch over the program's plane: the
// rectangle it covers is the language's, the rest the program's own. A patch that does not fit
// the plane is left out.
TEST(PlnImages, TheShownLanguagesPatchCoversItsRectangle) {
    Bytes indices = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    Bytes patch, outside;
    // A patch starts with the x and y of its top left corner, followed by a whole PLN image. This
    // one covers columns 1 and 2 of rows 1 and 2.
    Put16(&patch, 1);
    Put16(&patch, 1);
    Bytes part = Pln(2, 2, {20, 21, 22, 23}, true, false, 0);
    patch.insert(patch.end(), part.begin(), part.end());
    // At x 3 a patch two pixels wide would need column 4, but the plane ends at column 3.
    Put16(&outside, 3);
    Put16(&outside, 0);
    outside.insert(outside.end(), part.begin(), part.end());
    std::vector<PlatResource> language = {
        {PLAT_RT_APLP, 3074, patch.data(), uint32_t(patch.size())},
        {PLAT_RT_APLP, 3075, outside.data(), uint32_t(outside.size())}};
    PlatLanguage xx{"xx", language.data(), uint32_t(language.size())};
    const PlatLanguage* languages[] = {&xx, nullptr};
    Resources r;
    r.Add(PLAT_RT_APLN, 3074, Pln(4, 3, indices, false, false, 0));
    r.Add(PLAT_RT_APLN, 3075, Pln(4, 3, indices, false, false, 0));
    r.Install();
    PlatSetLanguages(languages, 1);
    ASSERT_TRUE(PlatSetLanguage("xx"));
    ASSERT_EQ(QVLoadPlane(2), 0);
    ASSERT_EQ(QVLoadPlane(3), 0);
    for (int i = 0; i < 12; ++i) {
        int x = i % 4, y = i / 4;
        bool patched = x >= 1 && x <= 2 && y >= 1;
        // Patch indices run row by row from 20, so x 1, y 1 expects 20 and x 2, y 2 expects 23.
        uint8_t index = patched ? uint8_t(20 + (y - 1) * 2 + (x - 1)) : indices[size_t(i)];
        EXPECT_EQ(PlaneWord(2, x, y), PaletteColour(index)) << i;
        EXPECT_EQ(PlaneWord(3, x, y), PaletteColour(indices[size_t(i)])) << i;
    }
    // The languages and their patches are locals of this test, so they are taken back from the
    // platform before they go.
    PlatSetLanguages(nullptr, 0);
    ResetGraphicsEngine();
}

// The title screen and the game frame: 240 x 268, whole, compressed, every index expanded.
TEST(PlnImages, TheProgramsImages) {
    StartGraphicsPlatform(nullptr, 0, true);
    StartGraphicsEngine();
    for (int16_t id : {3074, 3075}) {
        const PlatResource* r = PlatFindResource(PLAT_RT_APLN, id);
        ASSERT_NE(r, nullptr);
        // Without this check the subtraction of 532 below would wrap to a huge length for a short
        // resource.
        ASSERT_GE(r->size, 532u);
        EXPECT_EQ(r->data[14] & 0x0E, 0x02); // compressed
        QVDecompressStats stats;
        Bytes out(64320);
        QVDecompressChecked(r->data + 532, r->size - 532, out.data(), 64320, &stats);
        EXPECT_TRUE(stats.exact) << id;
        EXPECT_EQ(stats.expandedSize, 64320u);
    }
    ASSERT_EQ(QVLoadPlane(2), 0);
    ASSERT_EQ(QVLoadPlane(3), 0);
    for (int16_t id : {2, 3}) {
        Plane* p = QVGetPlane(id, 0);
        EXPECT_EQ(p->width, 240);
        EXPECT_EQ(p->height, 268);
        EXPECT_EQ(p->mask, nullptr);
    }
    ASSERT_EQ(QVDrawPlane(2), 0);
    EXPECT_EQ(BufferPixel(120, 134), PlaneWord(2, 120, 134));
    ResetGraphicsEngine();
}

// The image with its width and height changed, nothing else.
Bytes Sized(Bytes pln, int16_t width, int16_t height) {
    // The pixel count at bytes 2 to 5 keeps the old product, so width and height no longer agree
    // with it.
    pln[10] = uint8_t(width);
    pln[11] = uint8_t(uint16_t(width) >> 8);
    pln[12] = uint8_t(height);
    pln[13] = uint8_t(uint16_t(height) >> 8);
    return pln;
}

TEST(PlnImages, FailuresAndDamage) {
    Bytes indices(12, 3);
    Bytes good = Pln(4, 3, indices, false, true, 3);
    auto cut = [](Bytes b, size_t n) {
        b.resize(n);
        return b;
    };
    Bytes zeroWidth = Pln(0, 3, {}, false, false, 0);
    Bytes longData = good;
    // The low byte of the length goes from 12 to 255.
    longData[6] = 0xFF; // the image data length reaches past the resource
    // A compressed stream whose expanded size is far more than the plane holds.
    Bytes big = Pln(4, 3, Bytes(500, 9), true, false, 0);
    // A stream long enough that only the ceiling refuses 5 million pixels.
    Bytes literals(5000);
    // Neighbouring bytes differ, so no fills arise: the stream keeps all 5000 bytes as literals.
    for (size_t i = 0; i < literals.size(); ++i)
        literals[i] = uint8_t(i % 251);
    // Expanding to more than the plane holds is no error: 500 bytes for 12 pixels still give
    // status 0 and a plane. Too few pixels are refused, as with 4 x 4 = 16 wanted from 12 stored.
    struct Case {
        const char* name;
        Bytes pln;
        int16_t status;
    } cases[] = {
        {"header cut short", cut(good, 12), QV_GFX_FAILED},
        {"palette past the end", cut(good, 100), QV_GFX_FAILED},
        {"image data past the end", cut(good, good.size() - 1), QV_GFX_FAILED},
        {"data length past the end", longData, QV_GFX_FAILED},
        {"no width", zeroWidth, QV_GFX_FAILED},
        {"stream larger than the plane", big, 0},
        {"more pixels than the stream can expand to",
         Sized(Pln(4, 3, indices, true, false, 0), 32767, 32767), QV_GFX_FAILED},
        {"more pixels than the data holds", Sized(good, 4, 4), QV_GFX_FAILED},
        {"more pixels than any picture", Sized(Pln(4, 3, literals, true, false, 0), 2500, 2000),
         QV_GFX_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Resources r;
        r.Add(PLAT_RT_APLN, 3074, c.pln);
        r.Install();
        EXPECT_EQ(QVLoadPlane(2), c.status);
        // A refused image must leave no plane behind in the slot.
        EXPECT_EQ(QVGetPlane(2, 0) != nullptr, c.status == 0);
        ResetGraphicsEngine();
    }
}

TEST(PlnImages, MissingImagesDepthAndSurfaces) {
    Resources r;
    r.Add(PLAT_RT_APLN, 3074, Pln(4, 3, Bytes(12, 1), false, false, 0));
    r.Install();
    EXPECT_EQ(QVLoadPlane(4), QV_GFX_NOT_FOUND);
    Plane scratch = {};
    EXPECT_EQ(QVLoadPlaneFromPln(&scratch, 3000), QV_GFX_NOT_FOUND);
    // A pitch without artwork: no resource id.
    g_qvScreenMode.mode.pitch = 200;
    EXPECT_EQ(QVLoadPlane(2), QV_GFX_FAILED);
    QVResetScreenMode();
    // At another depth the plane is made but stays undrawn.
    g_qvScreenMode.depth = 8;
    // The one failure here that leaves an active plane behind, so a caller cannot take an error to
    // mean an empty slot.
    EXPECT_EQ(QVLoadPlaneFromPln(&g_qvGraphics.planes[2], 3074), QV_GFX_PLN_DEPTH);
    EXPECT_TRUE(g_qvGraphics.planes[2].active);
    QVResetScreenMode();
    // Removed by hand, since the next load is expected to leave slot 2 empty.
    QVDeletePlane(2);
    PlatTestSetFailures(PLAT_FAIL_CREATE_SURFACE);
    EXPECT_EQ(QVLoadPlane(2), QV_GFX_NO_SURFACE);
    EXPECT_EQ(QVGetPlane(2, 0), nullptr);
    ResetGraphicsEngine();
}

TEST(PlnImages, WithoutDirectAccessThePlaneStaysUndrawn) {
    Resources r;
    r.Add(PLAT_RT_APLN, 3074, Pln(4, 3, Bytes(12, 1), true, true, 1));
    r.Install(PLAT_FAIL_SECTION_SURFACE);
    ASSERT_EQ(g_qvGraphics.directAccess, 0);
    EXPECT_EQ(QVLoadPlane(2), 0);
    ASSERT_NE(QVGetPlane(2, 0), nullptr);
    // The plane exists and can be drawn, but its pixels cannot be reached, so code that writes
    // them has to allow for a null here.
    EXPECT_EQ(QVGetPlaneBits(QVGetPlane(2, 0), 0), nullptr);
    EXPECT_EQ(QVDrawPlane(2), 0);
    ResetGraphicsEngine();
}

} // namespace
