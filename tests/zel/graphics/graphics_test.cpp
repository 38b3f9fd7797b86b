// pavonix-test: framework only
#include "zel/graphics/engine.h"
#include "zel/graphics/graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "tests/zel/graphics/graphics_fixture.h"
#include "zel/graphics/colours.h"

namespace {

// The device screen's pixel at client point (x, y) of the main window.
uint16_t ScreenPixel(int x, int y) {
    // The composed screen includes the navigation bar, so client row 0 lies PLAT_NAV_BAR_HEIGHT
    // rows down. The range is not checked: the point must lie on the screen.
    return PlatComposeScreen()[size_t(y + PLAT_NAV_BAR_HEIGHT) * PLAT_SCREEN_WIDTH + size_t(x)];
}

// The expected result of an additive blob: each 5-6-5 field is summed alone and clamped at its
// maximum, so that no carry spills into the next field. 0x3186 is (6, 12, 6), and added to itself
// gives (12, 24, 12), 0x630C.
uint16_t Add(uint16_t d, uint16_t s) {
    int r = std::min(31, (d >> 11) + (s >> 11));
    int g = std::min(63, ((d >> 5) & 63) + ((s >> 5) & 63));
    int b = std::min(31, (d & 31) + (s & 31));
    return uint16_t((r << 11) | (g << 5) | b);
}

uint16_t Colour565(uint8_t index) {
    return PlatColorTo565(QVGetSystemColour(index));
}

// Starts the platform and window but not the engine, so that a test can set slot counts, failures
// or the screen format before it calls QVStartGraphics itself.
class GraphicsStart : public ::testing::Test {
  protected:
    void SetUp() override { StartGraphicsPlatform(); }
    void TearDown() override { ResetGraphicsEngine(); }
};

TEST_F(GraphicsStart, TablesFollowTheSlotSettings) {
    struct Case {
        int16_t planeSlots, blobSlots;
        // A slot count of 0 selects the default, 32 planes or 64 blobs; other counts are used as
        // given. The platform is not restarted between cases, so each stop must leave a state the
        // next start can build on.
        int16_t wantPlanes, wantBlobs;
    } cases[] = {{0, 88, 32, 88}, {0, 0, 32, 64}, {5, 3, 5, 3}};
    for (const Case& c : cases) {
        g_qvAppConfig.planeSlotCount = c.planeSlots;
        g_qvAppConfig.blobSlotCount = c.blobSlots;
        ASSERT_EQ(QVStartGraphics(), 0);
        EXPECT_EQ(g_qvGraphics.planeCount, c.wantPlanes);
        EXPECT_EQ(g_qvBlobs.count, c.wantBlobs);
        EXPECT_EQ(g_qvBlobs.clipMode, QV_CLIP_BLOBS_PLANE);
        EXPECT_EQ(g_qvGraphics.window, g_qvAppGlobals.mainWindow);
        EXPECT_NE(g_qvGraphics.sourceContext, nullptr);
        EXPECT_NE(g_qvGraphics.drawingContext, nullptr);
        EXPECT_EQ(g_qvGraphics.bufferPlane.image, nullptr); // no back buffer yet
        EXPECT_EQ(QVStopGraphics(), 0);
        EXPECT_EQ(g_qvGraphics.planes, nullptr);
        EXPECT_EQ(g_qvBlobs.table, nullptr);
        EXPECT_EQ(g_qvGraphics.drawingContext, nullptr);
    }
}

TEST_F(GraphicsStart, AllocationFailures) {
    // The plane table's failure is not reported: no plane is ever found afterwards.
    PlatTestSetFailures(PLAT_FAIL_ALLOC);
    EXPECT_EQ(QVStartGraphics(), QV_GFX_FAILED); // the blob table failed too
    EXPECT_EQ(QVGetPlane(0, 1), nullptr);
    EXPECT_EQ(QVCreatePlane(0, 4, 4, 0), QV_GFX_NO_PLANE);
    QVStopGraphics();
    PlatTestSetFailures(0);

    PlatTestFailAllocationAfter(1); // the plane table, then the blob table fails
    EXPECT_EQ(QVStartGraphics(), QV_GFX_FAILED);
    // Both failed starts return the same code. Finding a slot here shows that the plane table,
    // allocated first, survived the blob table's failure.
    EXPECT_NE(QVGetPlane(0, 1), nullptr);
    QVStopGraphics();
}

TEST_F(GraphicsStart, StopWithoutStartOrWithPlanesLeft) {
    EXPECT_EQ(QVStopGraphics(), 0);
    StartGraphicsEngine();
    ASSERT_EQ(QVCreatePlane(4, 8, 8, 1), 0);
    EXPECT_EQ(QVStopGraphics(), 0); // the plane's surfaces go with it
    EXPECT_EQ(g_qvGraphics.bufferPlane.image, nullptr);
}

TEST_F(GraphicsStart, BackBufferWithDirectAccess) {
    ASSERT_EQ(QVStartGraphics(), 0);
    ASSERT_EQ(QVCreateBufferPlane(240, 268), 0);
    // A reference to the engine's own record, not a copy, so the last check reads the second
    // buffer's pitch through it.
    const Plane& b = g_qvGraphics.bufferPlane;
    EXPECT_EQ(b.width, 240);
    EXPECT_EQ(b.height, 268);
    EXPECT_EQ(b.pitch, 240);
    EXPECT_EQ(g_qvGraphics.directAccess, 1);
    EXPECT_EQ(QVGetDrawingPlane(), &g_qvGraphics.bufferPlane);
    EXPECT_NE(QVPlaneWords(&b, 0), nullptr);
    // A second back buffer replaces the first.
    ASSERT_EQ(QVCreateBufferPlane(176, 180), 0);
    EXPECT_EQ(b.pitch, 176);
}

TEST_F(GraphicsStart, BackBufferWithoutDirectAccess) {
    struct Case {
        const char* name;
        uint32_t failures;
        int screenBits;
    } cases[] = {{"no section surfaces", PLAT_FAIL_SECTION_SURFACE, 16},
                 {"a 32-bit screen", 0, 32},
                 {"an 8-bit screen", 0, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh platform, and its failure and screen format must be set before
        // QVStartGraphics and the making of the buffer.
        StartGraphicsPlatform();
        PlatTestSetFailures(c.failures);
        PlatTestSetScreenFormat(c.screenBits, 240, 320);
        ASSERT_EQ(QVStartGraphics(), 0);
        ASSERT_EQ(QVCreateBufferPlane(240, 268), 0);
        EXPECT_EQ(g_qvGraphics.directAccess, 0);
        EXPECT_NE(g_qvGraphics.bufferPlane.image, nullptr);
        // Fills and presenting still reach the window through the platform.
        QVRect r = {0, 0, 10, 10};
        QVFillRectangle(226, &r);
        QVShowBufferPlane(nullptr);
        EXPECT_EQ(ScreenPixel(5, 5), Colour565(226));
        QVStopGraphics();
    }
}

TEST_F(GraphicsStart, NoBackBufferIsReported) {
    ASSERT_EQ(QVStartGraphics(), 0);
    // Set only after the start has succeeded, so that the failure falls on the back buffer.
    PlatTestSetFailures(PLAT_FAIL_CREATE_SURFACE);
    EXPECT_EQ(QVCreateBufferPlane(240, 268), QV_GFX_NO_SURFACE);
    EXPECT_EQ(g_qvGraphics.bufferPlane.image, nullptr);
    EXPECT_EQ(g_qvGraphics.directAccess, 0);
}

TEST_F(GraphicsTest, FillsCoverTheirRectangleOnly) {
    FillBuffer(0x1234);
    // The last two numbers are width and height: columns and rows 10 to 14 are filled. The loop
    // runs from 8 to 16 and so also sees a two-pixel border that must stay untouched.
    QVRect r = {10, 10, 5, 5};
    QVFillRectangle(226, &r);
    for (int y = 8; y < 17; ++y)
        for (int x = 8; x < 17; ++x) {
            bool inside = x >= 10 && x <= 14 && y >= 10 && y <= 14;
            EXPECT_EQ(BufferPixel(x, y), inside ? Colour565(226) : 0x1234) << x << "," << y;
        }
    QVFillPlane(0);
    EXPECT_EQ(BufferPixel(0, 0), 0xFFFF);
    EXPECT_EQ(BufferPixel(239, 267), 0xFFFF);
}

TEST_F(GraphicsTest, FillsReachTheDrawingPlane) {
    ASSERT_EQ(QVCreatePlane(3, 20, 20, 0), 0);
    FillBuffer(0x1234);
    ASSERT_EQ(QVDrawToPlane(3), 0);
    QVFillPlane(255);
    EXPECT_EQ(PlaneWord(3, 19, 19), 0x0000);
    EXPECT_EQ(BufferPixel(0, 0), 0x1234);
    // A failed switch leaves the drawing target as it was, here plane 3.
    EXPECT_EQ(QVDrawToPlane(7), QV_GFX_NO_PLANE);
    EXPECT_EQ(QVGetDrawingPlane(), QVGetPlane(3, 0));
    // Presenting goes back to the back buffer.
    QVShowBufferPlane(nullptr);
    EXPECT_EQ(QVGetDrawingPlane(), &g_qvGraphics.bufferPlane);
}

TEST_F(GraphicsTest, PresentingARectangleOrEverything) {
    FillBuffer(0xF800);
    QVShowBufferPlane(nullptr);
    EXPECT_EQ(ScreenPixel(0, 0), 0xF800);
    EXPECT_EQ(ScreenPixel(239, 267), 0xF800);

    FillBuffer(0x001F);
    QVRect r = {20, 30, 4, 3};
    // Covers columns 20 to 23 and rows 30 to 32. The checks read its last pixel, then the nearest
    // ones to the right and below, which keep the red presented earlier.
    QVShowBufferPlane(&r);
    EXPECT_EQ(ScreenPixel(20, 30), 0x001F);
    EXPECT_EQ(ScreenPixel(23, 32), 0x001F);
    EXPECT_EQ(ScreenPixel(24, 32), 0xF800);
    EXPECT_EQ(ScreenPixel(23, 33), 0xF800);

    // A rectangle reaching below the screen (the dirty grid's last row) is cut there.
    QVRect low = {0, 266, 12, 14};
    // The rectangle asks for rows 266 to 279, but the client area ends at row 267.
    QVShowBufferPlane(&low);
    EXPECT_EQ(ScreenPixel(0, 267), 0x001F);
}

TEST_F(GraphicsTest, PresentingThroughThePaintContext) {
    FillBuffer(0x07E0);
    PlatWindow window = g_qvAppGlobals.mainWindow;
    PlatDC paint = PlatBeginPaint(window);
    ASSERT_NE(paint, nullptr);
    QVSetPaintContext(paint);
    EXPECT_EQ(g_qvGraphics.paintContext, paint);
    QVShowBufferPlane(nullptr);
    // Cleared before PlatEndPaint, so that the engine does not hold the context beyond the paint
    // it belongs to.
    QVSetPaintContext(nullptr);
    PlatEndPaint(window, paint);
    EXPECT_EQ(ScreenPixel(100, 100), 0x07E0);
}

// A circle of radius r in a (2r + 1) square: colour inside, transparent (0) outside; with a
// hole of radius hole.
std::vector<uint16_t> Disc(int r, int hole, uint16_t colour) {
    int size = 2 * r + 1;
    std::vector<uint16_t> rows(size_t(size * size), 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Squared distance from the centre, with both limits inclusive. A hole of 0 excludes
            // nothing and gives a solid disc; with r 20 and hole 12, pixels with d below 144 stay
            // clear. The colour must not be 0, which MakeBlob takes as transparent.
            int d = (x - r) * (x - r) + (y - r) * (y - r);
            if (d <= r * r && d >= hole * hole) rows[size_t(y * size + x)] = colour;
        }
    return rows;
}

// A whole frame as the game composes one: a background plane, a masked plane, blobs (plain,
// clipped, additive) and text in the four standard fonts, presented and written out as a
// picture for a person to look at.
TEST_F(GraphicsTest, ComposesAFrameOfPlanesBlobsAndText) {
    ASSERT_EQ(QVStartFonts(), 0);
    ASSERT_EQ(QVCreatePlane(3, 240, 268, 0), 0);
    // Blue runs from 0 to 31 down the rows and green from 10 to 50 across the columns, so neither
    // overflows its field and red stays 0. Pixel (80, 24) gets green 23 and blue 2, 0x02E2.
    for (int y = 0; y < 268; ++y)
        for (int x = 0; x < 240; ++x)
            PlaneWord(3, x, y) = uint16_t(((y * 31 / 267) << 0) | ((x * 40 / 239 + 10) << 5));
    // A framed emblem whose corners are transparent.
    ASSERT_EQ(QVCreatePlane(4, 40, 40, 1), 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            // In the mask 0xFFFF is transparent and 0 opaque. Only the four 8 x 8 corners are
            // clear; the rest is a check of 5-pixel squares.
            bool corner = (x < 8 || x >= 32) && (y < 8 || y >= 32);
            bool check = ((x / 5) + (y / 5)) % 2 == 0;
            PlaneWord(4, x, y, 1) = corner ? 0xFFFF : 0;
            PlaneWord(4, x, y) = corner ? 0 : check ? 0xFFE0 : 0x8000;
        }
    MakeBlob(1, 31, Disc(15, 0, 0xF800), true);
    MakeBlob(2, 41, Disc(20, 12, 0xFFFF), true);
    MakeBlob(3, 25, std::vector<uint16_t>(25 * 25, 0x3186), false);

    QVDrawToBufferPlane();
    ASSERT_EQ(QVDrawPlane(3), 0);
    ASSERT_EQ(QVSpriteDraw(4, 0, 0, 190, 10, 40, 40), 0);
    // Flags are combined with the slot number in the first field. The first disc lies wholly
    // inside the buffer and can go unclipped, while the third starts at x -10 and needs clipping.
    // The two additive squares overlap in columns 132 to 144 and rows 32 to 44.
    QVBlobDrawEntry list[] = {{uint16_t(1 | QV_BLOB_UNCLIPPED), 20, 12},
                              {2, 60, 4},
                              {1, -10, 60},
                              {uint16_t(3 | QV_BLOB_ADDITIVE), 120, 20},
                              {uint16_t(3 | QV_BLOB_ADDITIVE), 132, 32}};
    ASSERT_EQ(QVDrawBlobs(5, list), 0);
    // The panel and its text start at row 110, below every spot check, so they cannot disturb the
    // pixels read there.
    QVRect panel = {10, 110, 220, 140};
    QVFillRectangle(0, &panel);
    const struct {
        int16_t font;
        const char16_t* text;
        int16_t x, y;
        uint8_t align, colour;
    } lines[] = {
        {QV_FONT_14, u"Tahoma 14: Tap to play", 20, 118, QV_ALIGN_LEFT, 255},
        {QV_FONT_14_BOLD, u"Tahoma 14 bold: Easy Game", 20, 140, QV_ALIGN_LEFT, 255},
        {QV_FONT_18, u"Tahoma 18 centred", 120, 165, QV_ALIGN_CENTRE, 226},
        {QV_FONT_18_BOLD, u"18 bold, right", 220, 192, QV_ALIGN_RIGHT, 228},
        {QV_FONT_14_BOLD, u"Arvo & Bela 5000", 120, 222, QV_ALIGN_CENTRE, 95},
    };
    for (const auto& l : lines) {
        // The font is selected and restored around each line, so no line depends on the font of
        // the one before.
        QVSetFont(l.font);
        QVDrawText(l.text, l.x, l.y, l.align, l.colour);
        QVRestoreFont();
    }
    ASSERT_EQ(QVShowBufferPlane(nullptr), 0);

    // Spot checks of what must be there.
    EXPECT_EQ(ScreenPixel(35, 27), 0xF800);              // the red disc's centre
    EXPECT_EQ(ScreenPixel(80, 24), BufferPixel(80, 24)); // the ring's hole shows through
    EXPECT_EQ(ScreenPixel(80, 24), PlaneWord(3, 80, 24));
    EXPECT_EQ(ScreenPixel(190, 10), PlaneWord(3, 190, 10)); // the emblem's clear corner
    // Emblem pixel (5, 10): squares 1 and 2 add up to an odd number, hence the darker colour.
    EXPECT_EQ(ScreenPixel(195, 20), 0x8000);
    EXPECT_EQ(ScreenPixel(0, 75), 0xF800); // the clipped disc
    // In the overlap of the additive squares the colour is added twice: (0, 33, 4) becomes (12,
    // 57, 16), with no field clamped.
    EXPECT_EQ(ScreenPixel(140, 40), Add(Add(PlaneWord(3, 140, 40), 0x3186), 0x3186));

    std::string path = std::string(PAVONIX_BINARY_DIR) + "/graphics-test-screen.png";
    ASSERT_TRUE(PlatHostWritePng565(path.c_str(), PlatComposeScreen(), PLAT_SCREEN_WIDTH,
                                    PLAT_SCREEN_HEIGHT, PLAT_SCREEN_WIDTH));
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    // Reading the file back checks only its size, which is the whole screen's and not the client
    // area's.
    ASSERT_TRUE(TestReadPng(path, &w, &h, &rgb));
    EXPECT_EQ(w, 240);
    EXPECT_EQ(h, 320);
    QVStopFonts();
}

} // namespace
