// Run tables, blob sets and PLN images as the program's loaders read them.
#include "tools/rescomp/picture_formats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "tests/tools/rescomp/fixtures.h"
#include "tools/rescomp/compress.h"
#include "tools/rescomp/palette.h"

namespace {

// Checks the makers of run tables, blob sets and plane images by decoding their output again and
// comparing it with the source pictures. A picture goes through MakeBlobShape into runs and 5-6-5
// pixels, BuildBlobSet packs several shapes into bytes, and LoadBlobSet turns those bytes back
// into blobs; planes go through BuildPlnImage and ParsePlnImage in the same way. The layout tests
// also read header fields at fixed byte offsets, so a mistake shared by writer and parser would
// still show.
RgbaImage ImageOf(const Picture& p) {
    return RgbaImage{p.width, p.height, p.rgba};
}

// Rounds with the same RgbTo565 that palette_test.cpp checks and ignores alpha, so a result can be
// compared directly with a stored pixel.
uint16_t ColorOf(const Picture& p, int x, int y) {
    const uint8_t* c = &p.rgba[4 * size_t(y * p.width + x)];
    return RgbTo565(c[0], c[1], c[2]);
}

// Draws a blob the way the engine's loops do, walking its runs row by row without a restart
// of the skip/draw alternation; transparent pixels stay 0x0001 (no 5-6-5 colour of the tests).
std::vector<uint16_t> Render(const std::vector<uint8_t>& runs, const std::vector<uint16_t>& pixels,
                             int width, int height, bool hasRuns, size_t* runsRead) {
    std::vector<uint16_t> out(size_t(width * height), 0x0001);
    size_t r = 0, p = 0;
    // Without a run table the blob is a full rectangle, and pixels must hold width * height
    // entries in row order.
    if (!hasRuns) {
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = pixels[p++];
        *runsRead = 0;
        return out;
    }
    // The phase is set once, before the first row, because it carries over from row to row. With
    // width 3 the table {0, 1, 2, 1, 2, 0} reads as skip 0, draw 1, skip 2 for the first row, then
    // draw 1, skip 2 for the second, and the last 0 is left unread.
    bool draw = false;
    for (int y = 0; y < height; ++y) {
        int x = 0;
        // A row ends as soon as its runs add up to the width. A run of length 0 moves nothing but
        // still flips the phase, and at() throws if the table ends too early.
        while (x < width) {
            int n = runs.at(r++);
            EXPECT_LE(x + n, width) << "a run crosses the end of row " << y;
            for (int k = 0; k < n && x < width; ++k, ++x)
                if (draw) out[size_t(y * width + x)] = pixels.at(p++);
            draw = !draw;
        }
    }
    // Pixels left over would mean that the runs draw fewer pixels than were stored.
    EXPECT_EQ(p, pixels.size());
    *runsRead = r;
    return out;
}

// The tables expected here follow three rules: runs alternate between skip and draw starting with
// skip, no run is longer than 127 or crosses a row's end, and a single 0 closes the table. A
// longer span is split by an empty run of the other phase, so 195 opaque pixels become 0, 127, 0,
// 68, 0.
TEST(MakeRunTable, SplitsRowsAndLongRuns) {
    struct Case {
        const char* name;
        int width, height;
        std::vector<int> opaqueRow; // 1 = opaque, repeated for every row
        std::vector<uint8_t> expect;
    };
    // Expands pairs of length and value into one row: {{8, 0}, {19, 1}, {9, 0}} gives 36 entries.
    auto row = [](std::initializer_list<std::pair<int, int>> spans) {
        std::vector<int> r;
        for (auto s : spans)
            r.insert(r.end(), size_t(s.first), s.second);
        return r;
    };
    std::vector<uint8_t> opaque15;
    // Each opaque row ends in the draw phase, so the next one begins with a skip, which has to be
    // empty: 0, 15 for every row.
    for (int y = 0; y < 15; ++y)
        opaque15.insert(opaque15.end(), {0, 15});
    opaque15.push_back(0);
    std::vector<Case> cases = {
        {"opaque 15 x 15", 15, 15, row({{15, 1}}), opaque15},
        {"8 clear, 19 opaque, 9 clear", 36, 1, row({{8, 0}, {19, 1}, {9, 0}}), {8, 19, 9, 0}},
        {"195 opaque", 195, 1, row({{195, 1}}), {0, 127, 0, 68, 0}},
        {"200 clear", 200, 1, row({{200, 0}}), {127, 0, 73, 0}},
        {"254 opaque", 254, 1, row({{254, 1}}), {0, 127, 0, 127, 0}},
        {"127 clear then opaque", 130, 1, row({{127, 0}, {3, 1}}), {127, 3, 0}},
        // The second row goes on in the draw phase the first one left: no pair of empty runs.
        {"two rows ending clear", 3, 2, row({{1, 1}, {2, 0}}), {0, 1, 2, 1, 2, 0}},
        {"two rows starting and ending clear",
         4,
         2,
         row({{1, 0}, {2, 1}, {1, 0}}),
         {1, 2, 1, 0, 1, 2, 1, 0}},
        {"two clear rows", 3, 2, row({{3, 0}}), {3, 0, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mask has one byte per pixel, row after row, with the case's row repeated height
        // times.
        std::vector<uint8_t> mask;
        for (int y = 0; y < c.height; ++y)
            for (int v : c.opaqueRow)
                mask.push_back(uint8_t(v));
        EXPECT_EQ(MakeRunTable(mask.data(), c.width, c.height), c.expect);
    }
}

TEST(MakeBlobShape, KeepsOpaquePixelsInDrawingOrder) {
    Picture p = MakePicture(20, 6, 0x00000000);
    // Opaque and clear pixels alternate within a span that narrows by one pixel on each side per
    // row, which gives many short runs and rows that begin and end differently. x * y is at most
    // 65 here, so it stays within the blue byte.
    for (int y = 0; y < 6; ++y)
        for (int x = y; x < 20 - y; x += 2)
            SetPixel(&p, x, y, 0x10203000u | 0xFF | uint32_t(x * y) << 8);
    BlobShape blob;
    std::string error;
    ASSERT_TRUE(MakeBlobShape("b.png", ImageOf(p), 7, &blob, &error)) << error;
    EXPECT_TRUE(blob.hasRuns);
    size_t runsRead;
    std::vector<uint16_t> drawn = Render(blob.runs, blob.pixels, 20, 6, true, &runsRead);
    // Past the last row: only the table's final byte.
    EXPECT_EQ(std::vector<uint8_t>(blob.runs.begin() + long(runsRead), blob.runs.end()),
              (std::vector<uint8_t>{0}));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 20; ++x) {
            // The clear pixels must still hold Render's filler value, which shows that nothing was
            // drawn over them.
            bool opaque = p.rgba[4 * size_t(y * 20 + x) + 3] == 255;
            EXPECT_EQ(drawn[size_t(y * 20 + x)], opaque ? ColorOf(p, x, y) : 0x0001)
                << x << "," << y;
        }

    Picture solid = MakePicture(4, 3, 0x336699FF);
    // blob still holds the runs of the first picture, so the checks below also show that a call
    // replaces what an earlier one left.
    ASSERT_TRUE(MakeBlobShape("s.png", ImageOf(solid), 8, &blob, &error));
    EXPECT_FALSE(blob.hasRuns);
    EXPECT_TRUE(blob.runs.empty());
    EXPECT_EQ(blob.pixels.size(), 12u);
}

TEST(MakeBlobShape, RefusesPartialAlphaAndOversizedImages) {
    Picture p = MakePicture(5, 5, 0xFFFFFFFF);
    SetPixel(&p, 3, 2, 0xFFFFFF80);
    BlobShape blob;
    std::string error;
    EXPECT_FALSE(MakeBlobShape("art/blobs/05-x.png", ImageOf(p), 5, &blob, &error));
    EXPECT_EQ(error, "art/blobs/05-x.png: pixel (3, 2) has alpha 128; blob images take alpha 0 "
                     "or 255 only");
    // 300 x 300 is 90000 pixels, more than the 65535 that a record's 16-bit count of stored pixels
    // can express.
    Picture big = MakePicture(300, 300, 0xFFFFFFFF);
    EXPECT_FALSE(MakeBlobShape("big.png", ImageOf(big), 5, &blob, &error));
    EXPECT_NE(error.find("big.png: is 300 x 300"), std::string::npos);
}

// Reads a blob set's blobs back from its bytes as the loader does: expand the data, then per
// record its run table and its palette indices.
struct LoadedBlob {
    BlobRecord record;
    std::vector<uint8_t> runs;
    std::vector<uint16_t> pixels;
};

// The records hold sizes but no offsets, so a blob's data is found only by adding up the sizes of
// those before it. Records and data must therefore be in the same order.
std::vector<LoadedBlob> LoadBlobSet(const std::vector<uint8_t>& bytes) {
    BlobSetInfo info;
    std::string error;
    EXPECT_TRUE(ParseBlobSet(bytes, &info, &error)) << error;
    std::vector<uint8_t> data;
    StreamCheck check;
    EXPECT_TRUE(
        ExpandStreamChecked(bytes.data() + info.dataOffset, info.storedSize, &data, &check, &error))
        << error;
    // The size in the header must agree with what the stream really expands to.
    EXPECT_EQ(check.expandedSize, info.expandedSize);
    std::vector<LoadedBlob> blobs;
    size_t at = 0;
    for (const BlobRecord& r : info.records) {
        LoadedBlob b{r, {}, {}};
        // The run table comes before the indices and is present only if the record says so; the
        // comma keeps the copy and the step past it under one condition.
        if (r.hasRuns)
            b.runs.assign(data.begin() + long(at), data.begin() + long(at + r.runBytes)),
                at += r.runBytes;
        for (uint32_t k = 0; k < r.storedPixels; ++k)
            b.pixels.push_back(info.palette[data.at(at++)]);
        blobs.push_back(b);
    }
    // Ending exactly at the end of the data shows that the records account for every byte.
    EXPECT_EQ(at, data.size());
    return blobs;
}

TEST(BuildBlobSet, LaysOutHeaderPaletteRecordsAndData) {
    Picture a = MakePicture(9, 7, 0x00000000), b = MakePicture(45, 45, 0x8040C0FF);
    // Every third pixel along a row stays clear, so this blob needs a run table, while the fully
    // opaque one must do without.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            if ((x + y) % 3) SetPixel(&a, x, y, 0xF8000000u | uint32_t(y * 30) << 8 | 0xFF);
    SetPixel(&b, 44, 44, 0x102030FF);
    std::vector<BlobShape> shapes(2);
    std::string error;
    ASSERT_TRUE(MakeBlobShape("a", ImageOf(a), 83, &shapes[0], &error));
    ASSERT_TRUE(MakeBlobShape("b", ImageOf(b), 34, &shapes[1], &error));
    std::vector<uint8_t> set;
    PictureStats stats;
    ASSERT_TRUE(BuildBlobSet(shapes, &set, &stats, &error)) << error;

    // Multi-byte fields are stored with the low byte first; reading them by hand keeps these
    // checks independent of ParseBlobSet.
    auto u16 = [&](size_t at) { return set[at] | set[at + 1] << 8; };
    auto u32 = [&](size_t at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
    EXPECT_EQ(u16(0), 16);
    // The opaque blob adds only its 45 * 45 = 2025 index bytes, since it has no run table.
    uint32_t expanded = uint32_t(shapes[0].runs.size() + shapes[0].pixels.size() + 45 * 45);
    EXPECT_EQ(u32(2), expanded);
    EXPECT_EQ(stats.expanded, expanded);
    EXPECT_EQ(u16(10), 2);
    EXPECT_EQ(set[12], 16);
    EXPECT_EQ(set[13], 1);
    EXPECT_EQ(set[14], 0); // a palette of 256 entries
    // 16 bytes of header, 256 palette entries of two bytes, 12 bytes for each of the two records,
    // then the compressed stream, whose length is at offset 6.
    EXPECT_EQ(set.size(), 16 + 512 + 2 * 12 + u32(6));
    EXPECT_EQ(u32(6), stats.compressed);
    // The stream starts right after the records, with the blob sets' tag.
    EXPECT_EQ(set[16 + 512 + 24], 1);
    EXPECT_EQ(u16(16 + 512 + 24 + 6), 0x51EB);
    // Records: id, width, height, has runs, 0, run bytes, stored pixels; in the order the set
    // chose for its data.
    size_t r = 16 + 512, withRuns = u16(r) == 83 ? r : r + 12, opaque = withRuns == r ? r + 12 : r;
    EXPECT_EQ(u16(withRuns), 83);
    EXPECT_EQ(u16(withRuns + 2), 9);
    EXPECT_EQ(u16(withRuns + 4), 7);
    EXPECT_EQ(set[withRuns + 6], 1);
    EXPECT_EQ(set[withRuns + 7], 0);
    EXPECT_EQ(u16(withRuns + 8), int(shapes[0].runs.size()));
    EXPECT_EQ(u16(withRuns + 10), int(shapes[0].pixels.size()));
    EXPECT_EQ(u16(opaque), 34);
    EXPECT_EQ(set[opaque + 6], 0);
    EXPECT_EQ(u16(opaque + 10), 45 * 45);

    // Few colours: the pixels come back exactly.
    std::vector<LoadedBlob> loaded = LoadBlobSet(set);
    ASSERT_EQ(loaded.size(), 2u);
    // Looked up by id, because the set may store its blobs in another order than they were given.
    const LoadedBlob& a83 = loaded[0].record.id == 83 ? loaded[0] : loaded[1];
    const LoadedBlob& b34 = loaded[0].record.id == 83 ? loaded[1] : loaded[0];
    EXPECT_EQ(a83.runs, shapes[0].runs);
    EXPECT_EQ(a83.pixels, shapes[0].pixels);
    EXPECT_EQ(b34.pixels, shapes[1].pixels);
}

// The records name their slots, so the set stores its blobs in the order that compresses
// best: here a blob that repeats another, save a few pixels, goes next to it instead of after
// a large blob that puts it out of reach of the two-byte references.
TEST(BuildBlobSet, OrdersTheBlobsForTheCompressor) {
    // A fixed seed gives the same pictures on every run, so the size comparison below cannot vary
    // by chance.
    std::mt19937 rng(21);
    auto noise = [&](int w, int h) {
        Picture p = MakePicture(w, h, 0x000000FF);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Red takes 8 levels 32 apart and green 25 levels 8 apart. Both steps are at least
                // one 5-6-5 level, so no two of the 200 values fall together.
                uint32_t v = rng() % 200; // 200 colours that 5-6-5 keeps apart
                SetPixel(&p, x, y, (v % 8 * 32) << 24 | (v / 8 * 8) << 16 | 0xFF);
            }
        return p;
    };
    Picture small = noise(12, 12), large = noise(30, 30), again = small;
    // Turns 15 of the 144 pixels white, a colour the noise never makes. That gives at most 201
    // colours in all, so one palette can hold them exactly.
    for (int k = 0; k < 144; k += 10)
        SetPixel(&again, k % 12, k / 12, 0xFFFFFFFF);
    std::vector<BlobShape> shapes(3);
    std::string error;
    ASSERT_TRUE(MakeBlobShape("small", ImageOf(small), 5, &shapes[0], &error));
    ASSERT_TRUE(MakeBlobShape("large", ImageOf(large), 6, &shapes[1], &error));
    ASSERT_TRUE(MakeBlobShape("again", ImageOf(again), 7, &shapes[2], &error));
    std::vector<uint8_t> set;
    PictureStats stats;
    ASSERT_TRUE(BuildBlobSet(shapes, &set, &stats, &error)) << error;

    // The same data in the given order, for comparison.
    BlobSetInfo info;
    ASSERT_TRUE(ParseBlobSet(set, &info, &error)) << error;
    // All three blobs are opaque, so the data in the given order is simply their indices, without
    // run tables. The lookup counts on finding every colour in the palette.
    std::vector<uint8_t> given;
    for (const BlobShape& b : shapes)
        for (uint16_t c : b.pixels)
            given.push_back(uint8_t(std::find(info.palette, info.palette + 256, c) - info.palette));
    EXPECT_LT(stats.compressed,
              CompressStream(given.data(), given.size(), STREAM_TAG_BLOBSET).size());

    std::vector<LoadedBlob> loaded = LoadBlobSet(set);
    ASSERT_EQ(loaded.size(), 3u);
    for (const LoadedBlob& b : loaded) {
        SCOPED_TRACE(b.record.id);
        // The id is used as an index into shapes below, so a wrong one has to stop the test here.
        ASSERT_GE(b.record.id, 5);
        ASSERT_LE(b.record.id, 7);
        const BlobShape& shape = shapes[size_t(b.record.id - 5)];
        EXPECT_EQ(b.record.width, shape.width);
        EXPECT_EQ(b.record.height, shape.height);
        EXPECT_EQ(b.pixels, shape.pixels);
    }
    // The repeat sits next to the blob it repeats.
    auto place = [&](int id) {
        // Gives the blob's position in the set, or -1 if no record has the id.
        for (size_t k = 0; k < loaded.size(); ++k)
            if (loaded[k].record.id == id) return int(k);
        return -1;
    };
    // Either of the two may come first; only their being neighbours matters.
    EXPECT_EQ(std::abs(place(5) - place(7)), 1);
}

TEST(BuildBlobSet, SharesOnePaletteOfAtMost256Colours) {
    // 40 blobs of 64 colours each: 2560 colours for one palette.
    std::vector<BlobShape> shapes(40);
    std::string error;
    // All 64 pixels are overwritten with opaque ones, so each blob stores exactly 64 pixels. The
    // largest channel values are 234, 252 and 165, so none spills into the next byte.
    for (int i = 0; i < 40; ++i) {
        Picture p = MakePicture(8, 8, 0);
        for (int k = 0; k < 64; ++k)
            SetPixel(&p, k % 8, k / 8,
                     uint32_t(i * 6) << 24 | uint32_t(k * 4) << 16 | uint32_t(k * 2 + i) << 8 |
                         0xFF);
        ASSERT_TRUE(MakeBlobShape("p", ImageOf(p), i + 1, &shapes[size_t(i)], &error));
    }
    std::vector<uint8_t> set;
    PictureStats stats;
    ASSERT_TRUE(BuildBlobSet(shapes, &set, &stats, &error)) << error;
    // With far more colours than entries the palette must be filled completely, and the colours
    // can come back only approximately.
    EXPECT_EQ(stats.colors, 256);
    std::vector<LoadedBlob> loaded = LoadBlobSet(set);
    ASSERT_EQ(loaded.size(), 40u);
    for (size_t i = 0; i < 40; ++i) {
        ASSERT_EQ(loaded[i].pixels.size(), 64u);
        for (size_t k = 0; k < 64; ++k) {
            // Green has 6 bits and twice the levels of red and blue, so a limit of 6 there allows
            // about the same error as 3 does for the others, roughly 24 of 255.
            uint16_t want = shapes[i].pixels[k], got = loaded[i].pixels[k];
            EXPECT_LE(std::abs((want >> 11) - (got >> 11)), 3);
            EXPECT_LE(std::abs(((want >> 5) & 63) - ((got >> 5) & 63)), 6);
            EXPECT_LE(std::abs((want & 31) - (got & 31)), 3);
        }
    }
}

TEST(BuildPlnImage, LaysOutAnOpaquePlane) {
    Picture p = MakePicture(240, 268, 0x000000FF);
    // A checkerboard of 20-pixel squares. y % 7 changes only the low bits of blue, so there are at
    // most 8 colours and the palette can keep them exactly.
    for (int y = 0; y < 268; ++y)
        for (int x = 0; x < 240; ++x)
            if ((x / 20 + y / 20) % 2) SetPixel(&p, x, y, 0x3060A0FF | uint32_t(y % 7) << 8);
    std::vector<uint8_t> pln;
    PictureStats stats;
    std::string error;
    ASSERT_TRUE(BuildPlnImage("title.png", ImageOf(p), &pln, &stats, &error)) << error;
    auto u16 = [&](size_t at) { return pln[at] | pln[at + 1] << 8; };
    auto u32 = [&](size_t at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
    EXPECT_EQ(u16(0), 20);
    // One index byte per pixel: 240 * 268.
    EXPECT_EQ(u32(2), 64320u);
    EXPECT_EQ(u16(10), 240);
    EXPECT_EQ(u16(12), 268);
    EXPECT_EQ(pln[14], 0x02);
    EXPECT_EQ(pln[15], 0);
    EXPECT_EQ(pln[16], 0);
    EXPECT_EQ(pln[17], 16);
    EXPECT_EQ(u16(18), 0);
    // The plane's header takes 20 bytes, followed by the 512-byte palette and the stream, with no
    // records between them.
    EXPECT_EQ(pln.size(), 20 + 512 + u32(6));
    EXPECT_EQ(u16(20 + 512 + 6), 0x1057);

    PlnInfo info;
    ASSERT_TRUE(ParsePlnImage(pln, &info, &error)) << error;
    std::vector<uint8_t> indices;
    StreamCheck check;
    ASSERT_TRUE(ExpandStreamChecked(pln.data() + info.dataOffset, info.dataLength, &indices, &check,
                                    &error))
        << error;
    ASSERT_EQ(indices.size(), 64320u);
    // Follows each index through the palette back to the source colour. ASSERT stops at the first
    // wrong pixel instead of reporting up to 64320 of them.
    for (int y = 0; y < 268; ++y)
        for (int x = 0; x < 240; ++x)
            ASSERT_EQ(info.palette[indices[size_t(y * 240 + x)]], ColorOf(p, x, y))
                << x << "," << y;

    // The pixel was already black, so only its alpha changes; even one step below 255 is refused.
    SetPixel(&p, 17, 200, 0x000000FE);
    EXPECT_FALSE(BuildPlnImage("title.png", ImageOf(p), &pln, &stats, &error));
    EXPECT_EQ(error, "title.png: pixel (17, 200) has alpha 254; plane images must be opaque");
}

TEST(ParsePictures, RefuseResourcesShorterThanTheirHeaders) {
    BlobSetInfo set;
    PlnInfo pln;
    std::string error;
    EXPECT_FALSE(ParseBlobSet(std::vector<uint8_t>(10), &set, &error));
    // A header that announces one record and 50 bytes of stored data.
    std::vector<uint8_t> header = {16, 0, 0, 0, 0, 0, 50, 0, 0, 0, 1, 0, 16, 1, 0, 0};
    // Header, palette and record are complete, but only 49 of the 50 data bytes follow, so the
    // parser has to check the announced size against the real one.
    header.resize(16 + 512 + 12 + 49);
    EXPECT_FALSE(ParseBlobSet(header, &set, &error));
    // One byte less than the plane's 20-byte header.
    EXPECT_FALSE(ParsePlnImage(std::vector<uint8_t>(19), &pln, &error));
}

} // namespace
