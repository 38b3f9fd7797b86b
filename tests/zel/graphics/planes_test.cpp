// pavonix-test: framework only
#include "zel/graphics/planes.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/zel/graphics/graphics_fixture.h"
#include "zel/graphics/colours.h"

namespace {

// Drives the plane functions from slot lookup and creation through clipping and sprite copies to
// loading from bitmap resources, and checks the resulting pixels. Tests on the GraphicsTest
// fixture draw into the back buffer and read it with BufferPixel. The block transfer test reads
// the composed screen instead, after showing the buffer. The two tests outside the fixture start
// the platform first, then the engine, and reset the engine when done. State lives in
// g_qvGraphics, so a plane made by one call is found by slot number in the next.
uint16_t ScreenPixel(int x, int y) {
    // Rows are counted from below the navigation bar, so y = 20 reads screen row 20 +
    // PLAT_NAV_BAR_HEIGHT, the same place as buffer row 20.
    return PlatComposeScreen()[size_t(y + PLAT_NAV_BAR_HEIGHT) * PLAT_SCREEN_WIDTH + size_t(x)];
}

// Fills a rectangle of any surface, addressable or not, through a context of the test's own.
void FillSurface(PlatSurface s, int x, int y, int w, int h, PlatColor c) {
    // The context is deleted at the end but the surface stays with its plane, so the same surface
    // can be filled several times in a row.
    PlatDC dc = PlatCreateMemoryDC(nullptr);
    PlatSelectSurface(dc, s);
    PlatRect r = {x, y, w, h};
    PlatFillRect(dc, &r, c);
    PlatDeleteDC(dc);
}

// Plane 3: 4 x 2, red image; its mask makes the left column transparent.
void MakeMaskedPlane(void) {
    // ASSERT_EQ needs a function returning void, and on failure it leaves this helper, not the
    // test that called it.
    ASSERT_EQ(QVCreatePlane(3, 4, 2, 1), 0);
    Plane* p = QVGetPlane(3, 0);
    // The whole image goes red before its left column goes black; the other way round the red
    // would cover the black column that the unmasked copies look for.
    FillSurface(p->image, 0, 0, 4, 2, 0xFF0000);
    FillSurface(p->image, 0, 0, 1, 2, 0x000000);
    // White in the mask keeps the destination and black lets the image through, so columns 1 to 3
    // are drawn and column 0 is not.
    FillSurface(p->mask, 0, 0, 4, 2, 0x000000);
    FillSurface(p->mask, 0, 0, 1, 2, 0xFFFFFF);
}

// Ids 0 to 31 and 2000 to 2031 name the same slots, and the no-mask flag does not affect the
// lookup. With 0 as second argument an inactive slot gives null; with 1 its address is returned
// anyway.
TEST_F(GraphicsTest, PlaneIdsAndLookup) {
    ASSERT_EQ(QVCreatePlane(3, 8, 8, 0), 0);
    Plane* slot3 = &g_qvGraphics.planes[3];
    EXPECT_EQ(QVGetPlane(3, 0), slot3);
    EXPECT_EQ(QVGetPlane(2003, 0), slot3);
    EXPECT_EQ(QVGetPlane(3 | QV_PLANE_NO_MASK, 0), slot3);
    EXPECT_EQ(QVGetPlane(2003 | QV_PLANE_NO_MASK, 0), slot3);
    EXPECT_EQ(QVGetPlane(4, 0), nullptr);
    EXPECT_EQ(QVGetPlane(4, 1), &g_qvGraphics.planes[4]);
    // 32 is one past the last slot, and 2032 - 2000 gives the same 32.
    EXPECT_EQ(QVGetPlane(32, 1), nullptr);
    EXPECT_EQ(QVGetPlane(2032, 1), nullptr);
    EXPECT_EQ(QVGetPlane(-1, 1), nullptr);
    EXPECT_EQ(QVLoadPlane(35), QV_GFX_NO_PLANE);
    EXPECT_EQ(QVLoadPlane(-3), QV_GFX_NO_PLANE);
    // Looking slot 4 up with 1 did not activate it, so deleting and drawing still report no plane.
    EXPECT_EQ(QVDeletePlane(4), QV_GFX_NO_PLANE);
    EXPECT_EQ(QVDrawPlane(4), QV_GFX_NO_PLANE);
    EXPECT_EQ(QVSpriteDraw(4, 0, 0, 0, 0, 1, 1), QV_GFX_NO_PLANE);
}

TEST_F(GraphicsTest, CreatingAndDeletingPlanes) {
    ASSERT_EQ(QVCreatePlane(2005, 10, 7, 1), 0); // 2005 names slot 5
    Plane* p = QVGetPlane(5, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->width, 10);
    EXPECT_EQ(p->height, 7);
    // The pitch counts 16-bit pixels, not bytes: width 10 gives pitch 10.
    EXPECT_EQ(p->pitch, 10);
    EXPECT_EQ(p->clip, 0);
    EXPECT_NE(p->mask, nullptr);
    EXPECT_NE(QVGetPlaneBits(p, 0), nullptr);
    EXPECT_NE(QVGetPlaneBits(p, 1), nullptr);
    // Creating over an active plane replaces it.
    ASSERT_EQ(QVCreatePlane(5, 3, 3, 0), 0);
    // p still points at slot 5 after the replacement, because planes live at fixed places in the
    // slot array; the old mask is gone since the new plane asked for none.
    EXPECT_EQ(p->mask, nullptr);
    EXPECT_EQ(QVGetPlaneBits(p, 1), nullptr);
    EXPECT_EQ(QVCreatePlane(32, 3, 3, 0), QV_GFX_NO_PLANE);

    // The failure must be switched off again below, or the later creations in this test would fail
    // too. A failed creation leaves its slot inactive.
    PlatTestSetFailures(PLAT_FAIL_CREATE_SURFACE);
    EXPECT_EQ(QVCreatePlane(6, 3, 3, 0), QV_GFX_NO_SURFACE);
    EXPECT_EQ(QVGetPlane(6, 0), nullptr);
    PlatTestSetFailures(0);

    // Deleting the drawing plane hands drawing back to the back buffer.
    ASSERT_EQ(QVDrawToPlane(5), 0);
    EXPECT_EQ(QVDeletePlane(5), 0);
    EXPECT_EQ(QVGetPlane(5, 0), nullptr);
    EXPECT_EQ(QVGetDrawingPlane(), &g_qvGraphics.bufferPlane);
    EXPECT_EQ(QVDeletePlane(5), QV_GFX_NO_PLANE);

    // The first and last slots are filled to show that deleting all planes reaches both ends of
    // the array.
    ASSERT_EQ(QVCreatePlane(0, 2, 2, 0), 0);
    ASSERT_EQ(QVCreatePlane(31, 2, 2, 0), 0);
    EXPECT_EQ(QVDeleteAllPlanes(), 0);
    EXPECT_EQ(QVGetPlane(0, 0), nullptr);
    EXPECT_EQ(QVGetPlane(31, 0), nullptr);
}

TEST_F(GraphicsTest, ClipCopy) {
    // Clipping is tested on sizes alone: a source of 100 x 80 and a destination of 60 x 50, with
    // no surfaces behind them.
    Plane s = {1, 100, 80, 100, 0, 0, nullptr, nullptr};
    Plane d = {1, 60, 50, 60, 0, 0, nullptr, nullptr};
    struct Case {
        const char* name;
        int16_t in[6]; // sx, sy, dx, dy, w, h
        // 2 means the rectangle needed no care, 1 that it touches an edge or was cut, and 0 that
        // nothing is left to draw, in which case the six values stay as they were. For example dx
        // = -5 with w = 20 moves sx from 10 to 15 and leaves dx = 0, w = 15.
        int16_t want;
        int16_t out[6];
    } cases[] = {
        {"inside", {1, 2, 3, 4, 10, 10}, 2, {1, 2, 3, 4, 10, 10}},
        {"left of the destination", {10, 0, -5, 0, 20, 5}, 1, {15, 0, 0, 0, 15, 5}},
        {"above the destination", {0, 10, 0, -4, 5, 10}, 1, {0, 14, 0, 0, 5, 6}},
        {"ends at the right edge", {0, 0, 40, 0, 20, 5}, 1, {0, 0, 40, 0, 20, 5}},
        {"ends at the bottom edge", {0, 0, 0, 40, 5, 10}, 1, {0, 0, 0, 40, 5, 10}},
        {"past the right edge", {0, 0, 50, 0, 20, 5}, 1, {0, 0, 50, 0, 10, 5}},
        {"left of the source", {-3, 0, 0, 0, 10, 5}, 1, {0, 0, 3, 0, 7, 5}},
        {"past the source's bottom", {0, 75, 0, 0, 10, 10}, 1, {0, 75, 0, 0, 10, 5}},
        {"right of the destination", {0, 0, 60, 0, 5, 5}, 0, {0, 0, 60, 0, 5, 5}},
        {"below the destination", {0, 0, 0, 50, 5, 5}, 0, {0, 0, 0, 50, 5, 5}},
        {"wholly left", {0, 0, -10, 0, 5, 5}, 0, {0, 0, -10, 0, 5, 5}},
        {"right of the source", {100, 0, 0, 0, 5, 5}, 0, {100, 0, 0, 0, 5, 5}},
        {"above the source", {0, -6, 0, 0, 5, 5}, 0, {0, -6, 0, 0, 5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // QVClipCopy writes its results through the pointers, so it works on a copy of the case.
        int16_t v[6];
        std::copy(c.in, c.in + 6, v);
        EXPECT_EQ(QVClipCopy(&s, &d, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), c.want);
        EXPECT_EQ(std::vector<int16_t>(v, v + 6), std::vector<int16_t>(c.out, c.out + 6));
    }
    // A source with its clip field set is refused with 0, even for a 5 x 5 copy that fits both
    // planes.
    Plane clipping = s;
    clipping.clip = 1;
    int16_t v[6] = {0, 0, 0, 0, 5, 5};
    EXPECT_EQ(QVClipCopy(&clipping, &d, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 0);
}

TEST_F(GraphicsTest, SpriteDrawWithTheMask) {
    MakeMaskedPlane();
    // 0x1234 is neither the red nor the black of the plane, so a pixel that was left alone can be
    // told from one that was drawn.
    FillBuffer(0x1234);
    EXPECT_EQ(QVSpriteDraw(3, 0, 0, 10, 20, 4, 2), 0);
    EXPECT_EQ(BufferPixel(10, 20), 0x1234); // transparent: destination kept
    // 0xFF0000 becomes 0xF800 in 16 bits: five red bits at the top, then six green and five blue.
    EXPECT_EQ(BufferPixel(11, 20), 0xF800);
    EXPECT_EQ(BufferPixel(13, 21), 0xF800);
    EXPECT_EQ(BufferPixel(14, 21), 0x1234);
    // Flag 0x4000 copies without the mask: the transparent column comes out black.
    EXPECT_EQ(QVSpriteDraw(3 | QV_PLANE_NO_MASK, 0, 0, 10, 30, 4, 2), 0);
    EXPECT_EQ(BufferPixel(10, 30), 0x0000);
    EXPECT_EQ(BufferPixel(11, 30), 0xF800);
    // Clipped against both planes: only what lies inside is written.
    FillBuffer(0x1234);
    // One column is lost on the left, so sx goes from 1 to 2 and dx from -1 to 0. The source has 2
    // columns and 2 rows left, which land on x = 0 to 1 and y = 266 to 267; x = 3 keeps the fill.
    EXPECT_EQ(QVSpriteDraw(3, 1, 0, -1, 266, 9, 9), 0);
    EXPECT_EQ(BufferPixel(0, 266), 0xF800);
    EXPECT_EQ(BufferPixel(1, 267), 0xF800);
    EXPECT_EQ(BufferPixel(3, 267), 0x1234);
}

TEST_F(GraphicsTest, DrawPlaneCopiesTheWholePlane) {
    // The plane has the size of the back buffer, so checking the first and last pixel covers both
    // ends of the copy.
    ASSERT_EQ(QVCreatePlane(2, 240, 268, 0), 0);
    FillSurface(QVGetPlane(2, 0)->image, 0, 0, 240, 268, 0x00FF00);
    FillBuffer(0);
    EXPECT_EQ(QVDrawPlane(2), 0);
    EXPECT_EQ(BufferPixel(0, 0), 0x07E0);
    EXPECT_EQ(BufferPixel(239, 267), 0x07E0);
}

// The same copies through the platform's block transfer give the same picture.
TEST(PlanesWithoutDirectAccess, BlockTransfersMatchTheSoftwareCopy) {
    struct Result {
        uint16_t px[4];
    };
    Result got[2];
    // Pass 0 runs without direct access to the pixels, pass 1 with it.
    for (int direct = 0; direct < 2; ++direct) {
        StartGraphicsPlatform();
        // The failure has to be set before the engine starts, since that is when direct access is
        // settled; the check on directAccess proves that the pass takes the intended path.
        if (!direct) PlatTestSetFailures(PLAT_FAIL_SECTION_SURFACE);
        StartGraphicsEngine();
        ASSERT_EQ(g_qvGraphics.directAccess, direct);
        MakeMaskedPlane();
        QVRect all = {0, 0, 240, 268};
        // A blue background shows where the mask kept the destination.
        QVFillRectangle(QVRGBToIndex(0, 0, 255), &all);
        QVSpriteDraw(3, 0, 0, 10, 20, 4, 2);
        QVSpriteDraw(3 | QV_PLANE_NO_MASK, 0, 0, 10, 30, 4, 2);
        QVShowBufferPlane(nullptr);
        got[direct] = Result{
            {ScreenPixel(10, 20), ScreenPixel(11, 21), ScreenPixel(10, 30), ScreenPixel(12, 31)}};
        ResetGraphicsEngine();
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(got[0].px[i], got[1].px[i]) << i;
    // Comparing the passes alone would miss an error common to both, so the expected colours are
    // checked as well: blue kept, red drawn, black from the unmasked copy.
    EXPECT_EQ(got[1].px[0], 0x001F);
    EXPECT_EQ(got[1].px[1], 0xF800);
    EXPECT_EQ(got[1].px[2], 0x0000);
}

// A bitmap resource in the platform's format: width, height, then RGBA.
std::vector<uint8_t> Bitmap(int w, int h, uint32_t rgb, int blackColumns = 0) {
    // Sizes are stored low byte first. The header takes 4 bytes, so pixel (x, y) starts at 4 + 4 *
    // (y * w + x).
    std::vector<uint8_t> b = {uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = x < blackColumns ? 0 : rgb;
            for (uint8_t byte : {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(255)})
                b.push_back(byte);
        }
    return b;
}

TEST(PlanesFromBitmaps, ImageAndMaskBitmaps) {
    std::vector<uint8_t> image = Bitmap(6, 3, 0x0000FF, 2);
    std::vector<uint8_t> mask = Bitmap(6, 3, 0x000000, 0);
    // Each step is one pixel of 4 bytes and the remainder by 6 is its column: i = 28 is pixel 6,
    // column 0 of the second row. The fourth byte is left at 255.
    for (size_t i = 4; i < mask.size(); i += 4)
        if ((i - 4) / 4 % 6 < 2) mask[i] = mask[i + 1] = mask[i + 2] = 255; // transparent
    std::vector<uint8_t> lone = Bitmap(2, 2, 0xFFFFFF);
    // For slot 5 the image is resource 2005 and the mask 2205. Slot 6 has an image but no 2206, so
    // it loads without a mask.
    const PlatResource table[] = {
        {PLAT_RT_BITMAP, 2005, image.data(), uint32_t(image.size())},
        {PLAT_RT_BITMAP, 2205, mask.data(), uint32_t(mask.size())},
        {PLAT_RT_BITMAP, 2006, lone.data(), uint32_t(lone.size())},
    };
    StartGraphicsPlatform(table, 3);
    StartGraphicsEngine();
    ASSERT_EQ(QVLoadPlane(5), 0);
    Plane* p = QVGetPlane(5, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->width, 6);
    EXPECT_EQ(p->height, 3);
    EXPECT_EQ(p->pitch, 6);
    EXPECT_EQ(PlaneWord(5, 0, 0), 0x0000);
    EXPECT_EQ(PlaneWord(5, 2, 2), 0x001F);
    // The last argument picks the mask: column 1 is transparent and reads white, column 5 is
    // black.
    EXPECT_EQ(PlaneWord(5, 1, 1, 1), 0xFFFF);
    EXPECT_EQ(PlaneWord(5, 5, 2, 1), 0x0000);
    // A loaded plane is never loaded again.
    PlaneWord(5, 2, 2) = 0x1111;
    EXPECT_EQ(QVLoadPlane(2005), 0);
    EXPECT_EQ(PlaneWord(5, 2, 2), 0x1111);

    ASSERT_EQ(QVLoadPlane(6), 0);
    EXPECT_EQ(QVGetPlane(6, 0)->mask, nullptr);
    // No bitmap and no PLN image: not found.
    EXPECT_EQ(QVLoadPlane(7), QV_GFX_NOT_FOUND);
    EXPECT_EQ(QVGetPlane(7, 0), nullptr);

    // Reloading deletes what is loaded and loads every slot that has a resource.
    EXPECT_EQ(QVReloadPlanes(), 0);
    EXPECT_NE(QVGetPlane(5, 0), nullptr);
    // The 0x1111 written above is gone, which shows that the pixels were read from the bitmap
    // again.
    EXPECT_EQ(PlaneWord(5, 2, 2), 0x001F);
    EXPECT_NE(QVGetPlane(6, 0), nullptr);
    EXPECT_EQ(QVGetPlane(7, 0), nullptr);
    ResetGraphicsEngine();
}

} // namespace
