// pavonix-test: framework only
#include "zel/graphics/blob_from_plane.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/zel/graphics/graphics_fixture.h"

namespace {

typedef std::vector<uint8_t> Bytes;

class BlobFromPlane : public GraphicsTest {
  protected:
    // Plane id of width x height with a mask; transparent(x, y) decides each mask word, the
    // image is numbered (and 0 where transparent, as the engine keeps it).
    template <typename F> void MakePlane(int16_t id, int width, int height, F transparent) {
        ASSERT_EQ(QVCreatePlane(id, uint16_t(width), uint16_t(height), 1), 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                bool t = transparent(x, y);
                PlaneWord(id, x, y, 1) = t ? 0xFFFF : 0;
                PlaneWord(id, x, y, 0) = t ? 0 : uint16_t(0x100 + y * width + x);
            }
    }
    Bytes Runs(int16_t slot, size_t n) {
        const Blob* b = QVGetBlob(uint16_t(slot));
        return Bytes(b->runs, b->runs + n);
    }
};

TEST_F(BlobFromPlane, PlaneWithoutMask) {
    ASSERT_EQ(QVCreatePlane(2, 10, 10, 0), 0);
    for (int i = 0; i < 100; ++i)
        PlaneWord(2, i % 10, i / 10) = uint16_t(i + 1);
    int32_t pixels = -1, runs = -1;
    EXPECT_EQ(QVCalculateBlobStorage8BPP(2, 2, 3, 4, 5, &pixels, &runs), 0);
    EXPECT_EQ(pixels, 40);
    EXPECT_EQ(runs, 0);
    int16_t slot = QVCreateBlobFromPlane(2, 2, 3, 4, 5);
    ASSERT_EQ(slot, 0);
    const Blob* b = QVGetBlob(0);
    EXPECT_EQ(b->hasRuns, 0);
    EXPECT_EQ(b->runs, nullptr);
    EXPECT_EQ(b->pixelBytes, 40);
    EXPECT_EQ(b->pixels[0], 3 * 10 + 2 + 1);
    EXPECT_EQ(b->pixels[4], 4 * 10 + 2 + 1); // rows stepped by the plane's pitch
}

TEST_F(BlobFromPlane, RunEncodingExamples) {
    // 3 x 2, each row transparent, opaque, opaque.
    MakePlane(2, 3, 2, [](int x, int) { return x == 0; });
    int32_t pixels, runs;
    EXPECT_EQ(QVCalculateBlobStorage8BPP(2, 0, 0, 3, 2, &pixels, &runs), 0);
    EXPECT_EQ(pixels, 8);
    EXPECT_EQ(runs, 7);
    int16_t slot = QVCreateBlobFromPlane(2, 0, 0, 3, 2);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(Runs(slot, 7), (Bytes{1, 2, 0, 0, 1, 2, 0}));
    EXPECT_EQ(QVGetBlob(uint16_t(slot))->pixelBytes, 8);
    FillBuffer(0x0841);
    EXPECT_EQ(QVDrawBlob(uint16_t(slot), 0, 0), 0);
    EXPECT_EQ(BufferPixel(0, 1), 0x0841);
    EXPECT_EQ(BufferPixel(1, 1), 0x100 + 4);
    EXPECT_EQ(BufferPixel(2, 1), 0x100 + 5);

    // Fully opaque 15 x 15: 0, then 15, 0 for each row.
    MakePlane(3, 15, 15, [](int, int) { return false; });
    EXPECT_EQ(QVCalculateBlobStorage8BPP(3, 0, 0, 15, 15, &pixels, &runs), 0);
    EXPECT_EQ(runs, 31);
    slot = QVCreateBlobFromPlane(3, 0, 0, 15, 15);
    Bytes want = {0};
    for (int i = 0; i < 15; ++i)
        want.insert(want.end(), {15, 0});
    EXPECT_EQ(Runs(slot, 31), want);

    // An opaque run of 300 in a 320-wide row: 255, 0, 45.
    MakePlane(4, 320, 1, [](int x, int) { return x >= 300; });
    slot = QVCreateBlobFromPlane(4, 0, 0, 320, 1);
    EXPECT_EQ(Runs(slot, 6), (Bytes{0, 255, 0, 45, 20, 0}));
}

TEST_F(BlobFromPlane, Failures) {
    ASSERT_EQ(QVCreatePlane(2, 10, 10, 1), 0);
    struct Case {
        int16_t x, y, w, h;
    } bad[] = {{1, 0, 10, 1}, {0, 0, 0, 1}, {0, 0, 1, 0}, {-1, 0, 2, 2}, {0, 9, 1, 2}};
    for (const Case& c : bad) {
        EXPECT_EQ(QVCreateBlobFromPlane(2, c.x, c.y, c.w, c.h), -1);
        int32_t p, r;
        EXPECT_EQ(QVCalculateBlobStorage8BPP(2, c.x, c.y, c.w, c.h, &p, &r), -1);
    }
    EXPECT_EQ(QVFindFreeBlob(), 0);                      // the table is unchanged
    EXPECT_EQ(QVCreateBlobFromPlane(5, 0, 0, 1, 1), -1); // no such plane
    int32_t p, r;
    EXPECT_EQ(QVCalculateBlobStorage8BPP(5, 0, 0, 1, 1, &p, &r), -1);
    PlatTestSetFailures(PLAT_FAIL_ALLOC);
    EXPECT_EQ(QVCreateBlobFromPlane(2, 0, 0, 4, 4), -1);
    PlatTestSetFailures(0);
    EXPECT_EQ(QVFindFreeBlob(), 0);
    for (int16_t i = 0; i < 88; ++i)
        MakeBlob(i, 1, {1}, false);
    EXPECT_EQ(QVCreateBlobFromPlane(2, 0, 0, 1, 1), -1); // every slot in use
}

// Cut out of a plane and drawn back, a blob looks like the masked copy of the same
// rectangle, at any width (runs longer than 255 included).
TEST_F(BlobFromPlane, DrawnBackItMatchesTheMaskedCopy) {
    std::mt19937 rng(3);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        int width = 1 + int(rng() % 600), height = 1 + int(rng() % 6);
        // All opaque, speckled, long stripes (runs past 255) or all transparent.
        int pattern = round % 4;
        std::vector<bool> clear(size_t(width * height));
        for (size_t i = 0; i < clear.size(); ++i) {
            int x = int(i) % width;
            clear[i] = pattern == 1   ? rng() % 3 == 0
                       : pattern == 2 ? (x / 270) % 2 == 1
                                      : pattern == 3;
        }
        MakePlane(2, width, height, [&](int x, int y) { return clear[size_t(y * width + x)]; });
        int x = int(rng() % unsigned(width)), y = int(rng() % unsigned(height));
        int w = 1 + int(rng() % unsigned(width - x)), h = 1 + int(rng() % unsigned(height - y));
        int16_t slot = QVCreateBlobFromPlane(2, int16_t(x), int16_t(y), int16_t(w), int16_t(h));
        ASSERT_GE(slot, 0);
        const Blob* b = QVGetBlob(uint16_t(slot));
        int32_t pixelBytes, runBytes;
        ASSERT_EQ(QVCalculateBlobStorage8BPP(2, int16_t(x), int16_t(y), int16_t(w), int16_t(h),
                                             &pixelBytes, &runBytes),
                  0);
        ASSERT_TRUE(QVCheckBlobRuns(b->width, b->height, b->runs, uint32_t(runBytes),
                                    uint32_t(pixelBytes / 2)));
        // Two targets of the same size: one gets the blob, one the plane copy.
        ASSERT_EQ(QVCreatePlane(10, uint16_t(w), uint16_t(h), 0), 0);
        ASSERT_EQ(QVCreatePlane(11, uint16_t(w), uint16_t(h), 0), 0);
        for (int16_t t : {10, 11}) {
            QVDrawToPlane(t);
            QVFillPlane(190);
        }
        QVDrawToPlane(10);
        ASSERT_EQ(QVDrawBlob(uint16_t(slot), 0, 0), 0);
        QVDrawToPlane(11);
        ASSERT_EQ(QVSpriteDraw(2, int16_t(x), int16_t(y), 0, 0, int16_t(w), int16_t(h)), 0);
        for (int yy = 0; yy < h; ++yy)
            for (int xx = 0; xx < w; ++xx)
                ASSERT_EQ(PlaneWord(10, xx, yy), PlaneWord(11, xx, yy)) << xx << "," << yy;
        QVDrawToBufferPlane();
        QVDeleteBlob(uint16_t(slot));
        QVDeletePlane(10);
        QVDeletePlane(11);
    }
}

} // namespace
