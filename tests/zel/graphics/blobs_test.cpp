// pavonix-test: framework only
#include "zel/graphics/blobs.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/zel/graphics/graphics_fixture.h"

namespace {

typedef std::vector<uint16_t> Pixels;

const uint16_t kBack = 0x0841; // the back buffer's colour before drawing

// A blob described by rows of pixels, 0 meaning transparent.
struct TestBlob {
    int width;
    Pixels rows;
    bool runs;
};

uint16_t Add565(uint16_t d, uint16_t s) {
    int r = std::min(31, (d >> 11) + (s >> 11));
    int g = std::min(63, ((d >> 5) & 63) + ((s >> 5) & 63));
    int b = std::min(31, (d & 31) + (s & 31));
    return uint16_t((r << 11) | (g << 5) | b);
}

// What drawing the blob at (x, y) within bounds [left, right) x [top, bottom) should leave in
// a back buffer of kBack.
Pixels Expected(const TestBlob& b, int x, int y, int left, int top, int right, int bottom,
                bool additive) {
    Pixels out(240 * 268, kBack);
    int h = int(b.rows.size()) / b.width;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < b.width; ++c) {
            int px = x + c, py = y + r;
            uint16_t v = b.rows[size_t(r * b.width + c)];
            if (b.runs && v == 0) continue;
            if (px < left || px >= right || py < top || py >= bottom) continue;
            uint16_t& d = out[size_t(py * 240 + px)];
            d = additive ? Add565(d, v) : v;
        }
    return out;
}

Pixels Buffer(void) {
    const uint16_t* w = QVPlaneWords(&g_qvGraphics.bufferPlane, 0);
    return Pixels(w, w + 240 * 268);
}

// Rows of a single colour with the given columns transparent.
Pixels Rows(int width, int height, uint16_t colour, std::vector<int> clearColumns = {}) {
    Pixels p(size_t(width * height), colour);
    for (int y = 0; y < height; ++y)
        for (int c : clearColumns)
            p[size_t(y * width + c)] = 0;
    return p;
}

// Each pixel its own colour, so a misplaced pixel shows.
Pixels Numbered(int width, int height) {
    Pixels p(size_t(width * height));
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = uint16_t(0x1000 + i);
    return p;
}

class Blobs : public GraphicsTest {
  protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        FillBuffer(kBack);
    }
};

TEST_F(Blobs, PlainDrawingWithAndWithoutRuns) {
    TestBlob b = {5, Numbered(5, 3), false};
    b.rows[1] = 0; // stored, so drawn, without runs
    MakeBlob(1, 5, b.rows, false);
    EXPECT_EQ(QVDrawBlob(1, 100, 100), 0);
    EXPECT_EQ(Buffer(), Expected(b, 100, 100, 0, 0, 240, 268, false));

    FillBuffer(kBack);
    TestBlob r = {5, Numbered(5, 3), true};
    r.rows[1] = r.rows[7] = r.rows[8] = r.rows[14] = 0;
    MakeBlob(2, 5, r.rows, true);
    EXPECT_EQ(QVDrawBlob(2, 0, 0), 0);
    EXPECT_EQ(Buffer(), Expected(r, 0, 0, 0, 0, 240, 268, false));
}

TEST_F(Blobs, RunTablesOfTheProgramsKind) {
    // A fully opaque 15 x 15 blob: 0, 15, then 0, 15 fourteen more times, then a final 0.
    std::vector<uint8_t> runs;
    for (int row = 0; row < 15; ++row)
        runs.insert(runs.end(), {0, 15});
    runs.push_back(0);
    ASSERT_EQ(runs.size(), 31u);
    uint16_t* block = static_cast<uint16_t*>(PlatAlloc(225 * 2 + 32));
    for (int i = 0; i < 225; ++i)
        block[i] = 0x7777;
    uint8_t* r = reinterpret_cast<uint8_t*>(block) + 450;
    std::copy(runs.begin(), runs.end(), r);
    ASSERT_TRUE(QVCheckBlobRuns(15, 15, r, 31, 225));
    QVSetBlob(3, 15, 15, block, 450, r);
    EXPECT_EQ(QVDrawBlob(3, 10, 10), 0);
    TestBlob want = {15, Rows(15, 15, 0x7777), true};
    EXPECT_EQ(Buffer(), Expected(want, 10, 10, 0, 0, 240, 268, false));

    // A row of 36: 8 transparent, 19 opaque, 9 transparent, then an empty draw run; a 195
    // pixel run split at 127.
    FillBuffer(kBack);
    std::vector<uint8_t> r2 = {8, 19, 9, 0, 8, 19, 9, 0};
    uint16_t* block2 = static_cast<uint16_t*>(PlatAlloc(38 * 2 + 8));
    for (int i = 0; i < 38; ++i)
        block2[i] = uint16_t(0x2000 + i);
    uint8_t* runs2 = reinterpret_cast<uint8_t*>(block2) + 76;
    std::copy(r2.begin(), r2.end(), runs2);
    ASSERT_TRUE(QVCheckBlobRuns(36, 2, runs2, 8, 38));
    QVSetBlob(4, 36, 2, block2, 76, runs2);
    EXPECT_EQ(QVDrawBlob(4, 0, 0), 0);
    EXPECT_EQ(BufferPixel(7, 0), kBack);
    EXPECT_EQ(BufferPixel(8, 0), 0x2000);
    EXPECT_EQ(BufferPixel(26, 0), 0x2012);
    EXPECT_EQ(BufferPixel(27, 0), kBack);
    EXPECT_EQ(BufferPixel(8, 1), 0x2013);

    FillBuffer(kBack);
    std::vector<uint8_t> r3 = {0, 127, 0, 68, 0};
    uint16_t* block3 = static_cast<uint16_t*>(PlatAlloc(195 * 2 + 6));
    for (int i = 0; i < 195; ++i)
        block3[i] = uint16_t(0x1000 + i);
    uint8_t* runs3 = reinterpret_cast<uint8_t*>(block3) + 390;
    std::copy(r3.begin(), r3.end(), runs3);
    QVSetBlob(5, 195, 1, block3, 390, runs3);
    EXPECT_EQ(QVDrawBlob(5, 0, 0), 0);
    EXPECT_EQ(BufferPixel(126, 0), 0x1000 + 126);
    EXPECT_EQ(BufferPixel(127, 0), 0x1000 + 127);
    EXPECT_EQ(BufferPixel(194, 0), 0x1000 + 194);
    EXPECT_EQ(BufferPixel(195, 0), kBack);
}

TEST_F(Blobs, ClippingToThePlane) {
    TestBlob b = {8, Numbered(8, 4), true};
    b.rows[2] = b.rows[9] = 0;
    MakeBlob(1, 8, b.rows, true);
    // x = -4: drawn from its fifth column on, starting at column 0.
    EXPECT_EQ(QVDrawBlob(1, -4, 2), 0);
    EXPECT_EQ(BufferPixel(0, 2), b.rows[4]);
    EXPECT_EQ(Buffer(), Expected(b, -4, 2, 0, 0, 240, 268, false));
    // Off every edge in turn.
    for (int pos : {0, 1, 2, 3}) {
        FillBuffer(kBack);
        int x = pos == 0 ? 236 : pos == 1 ? 100 : pos == 2 ? -6 : 50;
        int y = pos == 0 ? 10 : pos == 1 ? 266 : pos == 2 ? -3 : -2;
        EXPECT_EQ(QVDrawBlob(1, int16_t(x), int16_t(y)), 0);
        EXPECT_EQ(Buffer(), Expected(b, x, y, 0, 0, 240, 268, false)) << pos;
    }
    // Wholly right of the plane, or touching its left edge from outside: nothing drawn.
    FillBuffer(kBack);
    EXPECT_EQ(QVDrawBlob(1, 240, 0), 0);
    EXPECT_EQ(QVDrawBlob(1, -8, 0), 0);
    EXPECT_EQ(QVDrawBlob(1, 0, -4), 0);
    EXPECT_EQ(Buffer(), Pixels(240 * 268, kBack));
}

TEST_F(Blobs, DrawRunStraddlingTheLeftEdgeKeepsLaterColoursRight) {
    // Row: skip 2, draw 5 (straddling x = 0 when drawn at -4), skip 1, draw 2.
    TestBlob b = {10, Numbered(10, 2), true};
    for (int c : {0, 1, 7})
        b.rows[size_t(c)] = b.rows[size_t(10 + c)] = 0;
    MakeBlob(1, 10, b.rows, true);
    EXPECT_EQ(QVDrawBlob(1, -4, 0), 0);
    EXPECT_EQ(BufferPixel(0, 0), b.rows[4]);
    EXPECT_EQ(BufferPixel(4, 0), b.rows[8]);
    EXPECT_EQ(Buffer(), Expected(b, -4, 0, 0, 0, 240, 268, false));
}

TEST_F(Blobs, ClipModes) {
    TestBlob b = {6, Numbered(6, 6), true};
    b.rows[0] = 0;
    MakeBlob(1, 6, b.rows, true);
    QVClipBlobsToRectangle(12, 12, 4, 3);
    EXPECT_EQ(g_qvBlobs.clipMode, QV_CLIP_BLOBS_RECT);
    EXPECT_EQ(QVDrawBlob(1, 10, 10), 0);
    EXPECT_EQ(Buffer(), Expected(b, 10, 10, 12, 12, 16, 15, false));

    // A clip rectangle reaching past the plane is cut to the plane.
    FillBuffer(kBack);
    QVRect wide = {-100, -100, 1000, 1000};
    QVClipBlobsToRectangle(&wide);
    EXPECT_EQ(QVDrawBlob(1, -3, 264), 0);
    EXPECT_EQ(Buffer(), Expected(b, -3, 264, 0, 0, 240, 268, false));

    // No clipping: a blob inside the plane is drawn whole, one outside is still kept inside.
    FillBuffer(kBack);
    QVDontClipBlobs();
    EXPECT_EQ(g_qvBlobs.clipMode, QV_CLIP_BLOBS_NONE);
    EXPECT_EQ(QVDrawBlob(1, 0, 0), 0);
    EXPECT_EQ(QVDrawBlob(1, 237, 265), 0);
    Pixels want = Expected(b, 0, 0, 0, 0, 240, 268, false);
    Pixels corner = Expected(b, 237, 265, 0, 0, 240, 268, false);
    for (size_t i = 0; i < want.size(); ++i)
        if (corner[i] != kBack) want[i] = corner[i];
    EXPECT_EQ(Buffer(), want);
    QVClipBlobsToPlane();
    EXPECT_EQ(g_qvBlobs.clipMode, QV_CLIP_BLOBS_PLANE);
}

TEST_F(Blobs, Additive) {
    struct Case {
        uint16_t dst, src, want;
    } cases[] = {
        {0xF800, 0xF800, 0xF800},                           // red saturates at 31
        {0x0008, 0x0008, 0x0010}, {0x0010, 0x0010, 0x001F}, // blue saturates
        {0x0020, 0x07E0, 0x07E0},                           // green saturates
        {0x1234, 0x0000, 0x1234},
    };
    for (const Case& c : cases) {
        FillBuffer(c.dst);
        MakeBlob(1, 1, Pixels{c.src}, false);
        EXPECT_EQ(QVDrawBlob(1 | QV_BLOB_ADDITIVE, 5, 5), 0);
        EXPECT_EQ(BufferPixel(5, 5), c.want) << std::hex << c.dst << " + " << c.src;
        QVBlobDrawEntry e = {uint16_t(1 | QV_BLOB_ADDITIVE), 6, 5};
        EXPECT_EQ(QVDrawBlobs(1, &e), 0);
        EXPECT_EQ(BufferPixel(6, 5), c.want);
    }
    // Clipped additive drawing with runs.
    FillBuffer(kBack);
    TestBlob b = {5, Numbered(5, 4), true};
    b.rows[3] = 0;
    MakeBlob(2, 5, b.rows, true);
    EXPECT_EQ(QVDrawBlob(2 | QV_BLOB_ADDITIVE, -2, -1), 0);
    EXPECT_EQ(Buffer(), Expected(b, -2, -1, 0, 0, 240, 268, true));
}

TEST_F(Blobs, Lists) {
    MakeBlob(1, 2, Pixels{0x1111, 0x1111}, false);
    MakeBlob(2, 2, Pixels{0x2222, 0x2222}, false);
    // Later entries are drawn over earlier ones; an inactive slot draws nothing.
    QVBlobDrawEntry list[] = {{1, 10, 10}, {2, 11, 10}, {50, 0, 0}, {1, 0, 0}};
    EXPECT_EQ(QVDrawBlobs(4, list), 0);
    EXPECT_EQ(BufferPixel(10, 10), 0x1111);
    EXPECT_EQ(BufferPixel(11, 10), 0x2222);
    EXPECT_EQ(BufferPixel(0, 0), 0x1111);

    // 0x2000: drawn without the clip mode's test, even where it would cut the blob.
    FillBuffer(kBack);
    QVClipBlobsToRectangle(0, 0, 10, 10);
    QVBlobDrawEntry unclipped[] = {{uint16_t(1 | QV_BLOB_UNCLIPPED), 20, 20}, {1, 30, 30}};
    EXPECT_EQ(QVDrawBlobs(2, unclipped), 0);
    EXPECT_EQ(BufferPixel(20, 20), 0x1111);
    EXPECT_EQ(BufferPixel(30, 30), kBack);
    QVClipBlobsToPlane();

    // 0x2000 on a blob partly off the plane: kept inside the plane's memory.
    FillBuffer(kBack);
    QVBlobDrawEntry off[] = {{uint16_t(1 | QV_BLOB_UNCLIPPED), -1, 0},
                             {uint16_t(2 | QV_BLOB_UNCLIPPED), 239, 267}};
    EXPECT_EQ(QVDrawBlobs(2, off), 0);
    EXPECT_EQ(BufferPixel(0, 0), 0x1111);
    EXPECT_EQ(BufferPixel(239, 0), kBack); // not wrapped round from the row before
    EXPECT_EQ(BufferPixel(239, 267), 0x2222);
    EXPECT_EQ(BufferPixel(0, 1), kBack);

    // An id equal to the table size stops the list there.
    FillBuffer(kBack);
    QVBlobDrawEntry stop[] = {{1, 0, 0}, {88, 5, 5}, {2, 10, 10}};
    EXPECT_EQ(QVDrawBlobs(3, stop), QV_GFX_FAILED);
    EXPECT_EQ(BufferPixel(0, 0), 0x1111);
    EXPECT_EQ(BufferPixel(10, 10), kBack);
    QVBlobDrawEntry flagged[] = {{uint16_t(88 | QV_BLOB_UNCLIPPED), 5, 5}};
    EXPECT_EQ(QVDrawBlobs(1, flagged), QV_GFX_FAILED);
}

TEST_F(Blobs, Failures) {
    MakeBlob(1, 1, Pixels{0x1111}, false);
    EXPECT_EQ(QVDrawBlob(2, 0, 0), QV_GFX_FAILED);  // inactive
    EXPECT_EQ(QVDrawBlob(88, 0, 0), QV_GFX_FAILED); // out of range
    EXPECT_EQ(QVDrawBlob(0x1001, 0, 0), 0);         // upper bits are flags
    g_qvScreenMode.depth = 8;
    EXPECT_EQ(QVDrawBlob(1, 0, 0), QV_GFX_BAD_DEPTH);
    QVBlobDrawEntry e = {1, 0, 0};
    EXPECT_EQ(QVDrawBlobs(1, &e), QV_GFX_BAD_DEPTH);
    EXPECT_EQ(QVCheckForPointInBlob(1, 0, 0, 0, 0), 0);
    QVResetScreenMode();
    // A drawing plane without pixel memory.
    Plane bare = {1, 10, 10, 10, 0, 0, nullptr, nullptr};
    g_qvGraphics.drawingPlane = &bare;
    EXPECT_EQ(QVDrawBlob(1, 0, 0), QV_GFX_FAILED);
    EXPECT_EQ(QVDrawBlobs(1, &e), QV_GFX_FAILED);
    QVDrawToBufferPlane();
}

TEST(BlobsWithoutDirectAccess, EveryDrawingIsRefused) {
    StartGraphicsPlatform();
    PlatTestSetFailures(PLAT_FAIL_SECTION_SURFACE);
    StartGraphicsEngine();
    ASSERT_EQ(g_qvGraphics.directAccess, 0);
    MakeBlob(1, 1, Pixels{0x1111}, false);
    EXPECT_EQ(QVDrawBlob(1, 0, 0), QV_GFX_FAILED);
    QVBlobDrawEntry e = {1, 0, 0};
    EXPECT_EQ(QVDrawBlobs(1, &e), QV_GFX_FAILED);
    ResetGraphicsEngine();
}

TEST_F(Blobs, HitTest) {
    MakeBlob(1, 4, Rows(4, 3, 0x1111), false);
    // Without runs every point of the rectangle hits, the right and bottom edges included.
    EXPECT_EQ(QVCheckForPointInBlob(1, 10, 10, 10, 10), 1);
    EXPECT_EQ(QVCheckForPointInBlob(1, 10, 10, 14, 13), 1);
    EXPECT_EQ(QVCheckForPointInBlob(1, 10, 10, 15, 12), 0);
    EXPECT_EQ(QVCheckForPointInBlob(1, 10, 10, 9, 12), 0);
    EXPECT_EQ(QVCheckForPointInBlob(1, 10, 10, 12, 14), 0);
    EXPECT_EQ(QVCheckForPointInBlob(2, 10, 10, 10, 10), 0);  // inactive
    EXPECT_EQ(QVCheckForPointInBlob(88, 10, 10, 10, 10), 0); // out of range

    // Runs: skip 2, draw 3, skip 1 per row (width 6). The run whose end first reaches the
    // point's column decides.
    MakeBlob(2, 6, Rows(6, 2, 0x2222, {0, 1, 5}), true);
    struct Case {
        int rx, ry, want;
    } cases[] = {{0, 0, 0}, {2, 0, 0}, {3, 0, 1}, {5, 0, 1},
                 {6, 0, 0}, {3, 1, 1}, {2, 1, 0}, {4, 2, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(QVCheckForPointInBlob(2, 100, 50, int16_t(100 + c.rx), int16_t(50 + c.ry)),
                  c.want)
            << c.rx << "," << c.ry;
}

TEST_F(Blobs, TableOperations) {
    EXPECT_EQ(QVFindFreeBlob(), 0);
    MakeBlob(0, 1, Pixels{1}, false);
    MakeBlob(1, 1, Pixels{1}, false);
    EXPECT_EQ(QVFindFreeBlob(), 2);
    ASSERT_NE(QVGetBlob(0x4001), nullptr);
    EXPECT_EQ(QVGetBlob(0x4001)->width, 1);
    EXPECT_EQ(QVGetBlob(88)->active, 0);
    EXPECT_EQ(QVGetBlob(88)->width, 0);
    EXPECT_EQ(QVDeleteBlob(0), 0);
    EXPECT_EQ(QVGetBlob(0)->active, 0);
    EXPECT_EQ(QVDeleteBlob(0), 0);   // inactive: left alone
    EXPECT_EQ(QVDeleteBlob(500), 0); // outside the table: nothing
    EXPECT_EQ(QVFindFreeBlob(), 0);
    for (int16_t i = 0; i < 88; ++i)
        MakeBlob(i, 1, Pixels{1}, false);
    EXPECT_EQ(QVFindFreeBlob(), -1);
}

TEST(BlobRuns, Validation) {
    struct Case {
        const char* name;
        int16_t width, height;
        std::vector<uint8_t> runs;
        uint32_t pixels;
        bool ok;
    } cases[] = {
        {"rows summing to the width", 4, 2, {1, 3, 0, 0, 4, 0}, 7, true},
        {"final byte not needed", 4, 1, {0, 4}, 4, true},
        {"run crossing the row end", 4, 2, {0, 6, 2}, 8, false},
        {"table too short", 4, 2, {0, 4}, 8, false},
        {"more draw pixels than stored", 4, 1, {0, 4}, 3, false},
        {"zero width reads nothing", 0, 5, {}, 0, true},
        {"empty runs only", 3, 1, {0, 0, 0, 0}, 0, false},
        {"negative size", -1, 1, {0}, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            QVCheckBlobRuns(c.width, c.height, c.runs.data(), uint32_t(c.runs.size()), c.pixels),
            c.ok)
            << c.name;
}

// A blob drawn whole into planes of different pitches lands right in each, and again in the
// first.
TEST_F(Blobs, WholeBlobsInPlanesOfOtherPitches) {
    TestBlob b = {37, Numbered(37, 5), true};
    for (size_t i = 0; i < b.rows.size(); ++i)
        if (i % 7 == 3 || (i / 37 == 2 && i % 37 < 20)) b.rows[i] = 0;
    MakeBlob(1, 37, b.rows, true);
    ASSERT_EQ(QVDrawBlob(1, 11, 9), 0);
    EXPECT_EQ(Buffer(), Expected(b, 11, 9, 0, 0, 240, 268, false));
    ASSERT_EQ(QVCreatePlane(10, 50, 8, 0), 0);
    QVDrawToPlane(10);
    QVFillPlane(0);
    const uint16_t fill = PlaneWord(10, 0, 0);
    ASSERT_EQ(QVDrawBlob(1, 13, 2), 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 50; ++x) {
            bool inside = x >= 13 && x < 50 && y >= 2 && y < 7;
            uint16_t want = inside ? b.rows[size_t((y - 2) * 37 + x - 13)] : 0;
            ASSERT_EQ(PlaneWord(10, x, y), want ? want : fill) << x << "," << y;
        }
    QVDrawToBufferPlane();
    FillBuffer(kBack);
    ASSERT_EQ(QVDrawBlob(1, 200, 260), 0); // clipped
    ASSERT_EQ(QVDrawBlob(1, 0, 0), 0);
    Pixels want = Expected(b, 0, 0, 0, 0, 240, 268, false);
    Pixels clipped = Expected(b, 200, 260, 0, 0, 240, 268, false);
    for (size_t i = 0; i < want.size(); ++i)
        if (clipped[i] != kBack) want[i] = clipped[i];
    EXPECT_EQ(Buffer(), want);
    QVDeletePlane(10);
}

// Random blobs, positions, clip modes and flags against a per-pixel reference; every fourth
// blob with runs is made without memory for its spans and is drawn from its run table.
TEST_F(Blobs, DrawingMatchesAReference) {
    std::mt19937 rng(7);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        int w = 1 + int(rng() % 40), h = 1 + int(rng() % 12);
        TestBlob b = {w, Numbered(w, h), rng() % 4 != 0};
        if (b.runs)
            for (auto& p : b.rows)
                if (rng() % 3 == 0) p = 0;
        bool noSpans = b.runs && round % 4 == 0;
        if (noSpans) PlatTestFailAllocationAfter(1); // the pixel block only
        MakeBlob(1, w, b.rows, b.runs);
        PlatTestFailAllocationAfter(-1);
        ASSERT_EQ(QVGetBlob(1)->spanRows != nullptr, b.runs && !noSpans);
        int x = int(rng() % 300) - 40, y = int(rng() % 320) - 30;
        int mode = int(rng() % 3);
        bool additive = rng() % 4 == 0, unclipped = rng() % 4 == 0, list = rng() % 2 == 0;
        int l = 0, t = 0, r = 240, bt = 268;
        if (mode == 0) {
            QVDontClipBlobs();
        } else if (mode == 1) {
            QVClipBlobsToPlane();
        } else {
            int cx = int(rng() % 260) - 10, cy = int(rng() % 280) - 10;
            int cw = int(rng() % 120), ch = int(rng() % 120);
            QVClipBlobsToRectangle(int16_t(cx), int16_t(cy), int16_t(cw), int16_t(ch));
            l = std::max(0, cx), t = std::max(0, cy);
            r = std::min(240, cx + cw), bt = std::min(268, cy + ch);
        }
        if (list && unclipped) l = 0, t = 0, r = 240, bt = 268;
        FillBuffer(kBack);
        uint16_t id = uint16_t(1 | (additive ? QV_BLOB_ADDITIVE : 0));
        if (list) {
            QVBlobDrawEntry e = {uint16_t(id | (unclipped ? QV_BLOB_UNCLIPPED : 0)), int16_t(x),
                                 int16_t(y)};
            ASSERT_EQ(QVDrawBlobs(1, &e), 0);
        } else {
            ASSERT_EQ(QVDrawBlob(id, int16_t(x), int16_t(y)), 0);
        }
        ASSERT_EQ(Buffer(), Expected(b, x, y, l, t, r, bt, additive));
    }
}

} // namespace
