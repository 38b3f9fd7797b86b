// pavonix-test: framework only
#include "zel/graphics/pixels.h"

#include <gtest/gtest.h>

#include "tests/zel/graphics/graphics_fixture.h"

namespace {

// Checks pixel and line plotting at 16, 8 and 2 bits a pixel, and the tinted and table-driven
// plane copies. The back buffer's memory stays the same throughout: tests change
// g_qvScreenMode.depth to have it plotted as bytes or two-bit pixels, and read it raw through Word
// and Byte. SetUp clears it after the engine has started, so untouched memory reads as 0. TearDown
// resets the screen mode so that a changed depth does not reach the next test.
class Pixels : public GraphicsTest {
  protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        FillBuffer(0);
    }
    void TearDown() override {
        QVResetScreenMode();
        GraphicsTest::TearDown();
    }
    // The index counts 16-bit words from the buffer's start, so row y begins at y * 240; for Byte
    // it begins at y * 480.
    uint16_t Word(size_t i) { return QVPlaneWords(&g_qvGraphics.bufferPlane, 0)[i]; }
    uint8_t Byte(size_t i) {
        return reinterpret_cast<const uint8_t*>(QVPlaneWords(&g_qvGraphics.bufferPlane, 0))[i];
    }
};

TEST_F(Pixels, SixteenBits) {
    QVPlotPixel(3, 2, 0xBEEF);
    EXPECT_EQ(BufferPixel(3, 2), 0xBEEF);
    QVPixelEntry list[] = {{0, 0, 1}, {239, 267, 2}, {0, 0, 3}};
    QVPlotPixels(list, 3);
    EXPECT_EQ(BufferPixel(0, 0), 3); // in order
    EXPECT_EQ(BufferPixel(239, 267), 2);
    // Outside the plane's memory nothing is written.
    QVPlotPixel(0, 268, 0xFFFF);
    QVPlotPixel(-1, 0, 0xFFFF);
    QVPlotPixel(0, -1, 0xFFFF);
}

TEST_F(Pixels, EightBits) {
    g_qvScreenMode.depth = 8;
    QVPlotPixel(5, 1, 0x1234);
    EXPECT_EQ(Byte(1 * 240 * 2 + 5), 0x34); // rows are pitch x 2 bytes
    // Both end points are drawn: columns 2 to 6, with 1 and 7 left clear.
    QVDrawLine8BPP(2, 3, 6, 3, 0xAB);
    for (int x = 1; x <= 7; ++x)
        EXPECT_EQ(Byte(3 * 480 + size_t(x)), x >= 2 && x <= 6 ? 0xAB : 0) << x;
    QVDrawLine8BPP(9, 4, 9, 6, 0xCD);
    for (int y = 3; y <= 7; ++y)
        EXPECT_EQ(Byte(size_t(y) * 480 + 9), y >= 4 && y <= 6 ? 0xCD : 0) << y;
    QVPlotPixel(0, 268, 1);
}

TEST_F(Pixels, TwoBits) {
    g_qvScreenMode.depth = 2;
    // Eight pixels share a word, the leftmost in the top two bits. Pixel 9 is the second of word
    // 1, so its value 2 goes to bits 13 and 12.
    QVPlotPixel(9, 0, 2);
    EXPECT_EQ(Word(1), 1u << 13); // bit 13 set, bit 12 clear
    QVPlotPixel(8, 0, 7);         // 3 or more is written as 3
    EXPECT_EQ(Word(1), (3u << 14) | (1u << 13));
    QVPlotPixel(8, 0, 0);
    EXPECT_EQ(Word(1), 1u << 13); // the other pixels keep their bits
    QVPlotPixel(15, 1, 1);
    EXPECT_EQ(Word(240 + 1), 1);

    FillBuffer(0);
    // The line crosses a word boundary: pixels 6 and 7 fill the low four bits of word 0, pixels 8
    // and 9 the top four of word 1.
    QVDrawLine2BPP(6, 0, 9, 0, 3);
    EXPECT_EQ(Word(0), 0x000F);
    EXPECT_EQ(Word(1), 0xF000);
    QVDrawLine2BPP(0, 2, 0, 4, 1);
    for (int y = 1; y <= 5; ++y)
        EXPECT_EQ(Word(size_t(y) * 240), y >= 2 && y <= 4 ? 0x4000 : 0) << y;
    g_qvScreenMode.depth = 4; // no such depth: nothing
    QVPlotPixel(0, 0, 0xFFFF);
    EXPECT_EQ(Word(0), 0x000F);
}

TEST_F(Pixels, TintedCopy) {
    ASSERT_EQ(QVCreatePlane(2, 4, 4, 0), 0);
    for (int i = 0; i < 16; ++i)
        PlaneWord(2, i % 4, i / 4) = 0x8410;
    Plane* src = QVGetPlane(2, 0);
    Plane* dst = &g_qvGraphics.bufferPlane;
    // The tint is on a 0 to 255 scale: 16 is two steps of red and blue and four of green, so (16,
    // 32, 16) becomes (18, 36, 18), 0x9492.
    QVCopyPlaneTinted16(src, dst, 0, 0, 4, 4, 10, 10, 16, 16, 16);
    EXPECT_EQ(BufferPixel(10, 10), 0x9492);
    EXPECT_EQ(BufferPixel(13, 13), 0x9492);
    EXPECT_EQ(BufferPixel(14, 13), 0);
    QVCopyPlaneTinted16(src, dst, 0, 0, 1, 1, 0, 0, 200, 0, 0);
    EXPECT_EQ(BufferPixel(0, 0), 0xFC10); // red clamps at 255
    QVCopyPlaneTinted16(src, dst, 0, 0, 1, 1, 1, 0, -200, -200, -200);
    EXPECT_EQ(BufferPixel(1, 0), 0x0000);
    // Wholly outside the destination: nothing changes.
    FillBuffer(0x1111);
    QVCopyPlaneTinted16(src, dst, 0, 0, 4, 4, 240, 0, 16, 16, 16);
    QVCopyPlaneTinted16(src, dst, 0, 0, 4, 4, -4, 0, 16, 16, 16);
    EXPECT_EQ(BufferPixel(0, 0), 0x1111);
    EXPECT_EQ(BufferPixel(239, 0), 0x1111);
    // Clipped at the edge.
    QVCopyPlaneTinted16(src, dst, 0, 0, 4, 4, 238, 266, 0, 0, 0);
    // Only the copy's first two columns and rows fit, and a zero tint leaves the colour as it was.
    EXPECT_EQ(BufferPixel(239, 267), 0x8410);

    // With a mask only the opaque pixels (mask word 0) are written.
    ASSERT_EQ(QVCreatePlane(3, 2, 1, 1), 0);
    PlaneWord(3, 0, 0) = 0x8410;
    PlaneWord(3, 1, 0) = 0x8410;
    PlaneWord(3, 0, 0, 1) = 0xFFFF;
    PlaneWord(3, 1, 0, 1) = 0;
    FillBuffer(0x1111);
    QVCopyPlaneTinted16(QVGetPlane(3, 0), dst, 0, 0, 2, 1, 0, 0, 0, 0, 0);
    EXPECT_EQ(BufferPixel(0, 0), 0x1111);
    EXPECT_EQ(BufferPixel(1, 0), 0x8410);
}

TEST_F(Pixels, EightBitCopyThroughATable) {
    uint8_t table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = uint8_t(255 - i);
    ASSERT_EQ(QVCreatePlane(2, 4, 2, 1), 0);
    ASSERT_EQ(QVCreatePlane(3, 8, 4, 0), 0);
    Plane* src = QVGetPlane(2, 0);
    Plane* dst = QVGetPlane(3, 0);
    uint8_t* image = reinterpret_cast<uint8_t*>(QVPlaneWords(src, 0));
    uint8_t* mask = reinterpret_cast<uint8_t*>(QVPlaneWords(src, 1));
    uint8_t* to = reinterpret_cast<uint8_t*>(QVPlaneWords(dst, 0));
    for (int i = 0; i < 16; ++i)
        image[i] = uint8_t(i);
    // Here a nonzero mask byte lets the pixel through, unlike the tinted copy, where 0 does. The
    // other mask bytes are not set, so the test relies on a new mask being zero.
    mask[1] = 1; // only the second pixel of the first row
    QVCopyPlane8(src, dst, 0, 0, 4, 2, 1, 1, table);
    // Source pixel (1, 0) holds 1, which the table turns into 254, and lands at (2, 1).
    EXPECT_EQ(to[1 * 16 + 2], 254); // rows of pitch x 2 bytes
    EXPECT_EQ(to[1 * 16 + 1], 0);
    EXPECT_EQ(to[2 * 16 + 1], 0);
    // The slot is remade without a mask, so the plane and image pointers must be fetched again.
    QVDeletePlane(2);
    ASSERT_EQ(QVCreatePlane(2, 4, 2, 0), 0);
    src = QVGetPlane(2, 0);
    image = reinterpret_cast<uint8_t*>(QVPlaneWords(src, 0));
    for (int i = 0; i < 16; ++i)
        image[i] = uint8_t(i);
    QVCopyPlane8(src, dst, 0, 0, 4, 2, 1, 1, table);
    EXPECT_EQ(to[1 * 16 + 1], 255);
    // Source rows are 8 bytes long, so pixel (3, 1) holds 11.
    EXPECT_EQ(to[2 * 16 + 4], 255 - 11);
    QVCopyPlane8(src, dst, 0, 0, 4, 2, 8, 0, table); // outside: nothing
    EXPECT_EQ(to[7], 0);
}

} // namespace
