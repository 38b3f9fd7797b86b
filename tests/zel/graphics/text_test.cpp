// pavonix-test: framework only
#include "zel/graphics/text.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/zel/graphics/graphics_fixture.h"
#include "zel/graphics/colours.h"

namespace {

// Checks fonts and text drawing by writing on a white buffer of 240 by 268 pixels and reading the
// pixels back. The fixture starts the fonts after the graphics base and fills the buffer with
// 0xFFFF, so a pixel with another value counts as ink. Ink adds up from one drawing to the next,
// so a test that compares two drawings refills the buffer between them. The font tests look at
// g_qvFonts directly: its table of 16 slots and the depth of its stack of earlier selections. The
// last test starts the platform itself, because it needs its own resource table.
class Text : public GraphicsTest {
  protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        ASSERT_EQ(QVStartFonts(), 0);
        FillBuffer(0xFFFF);
    }
    void TearDown() override {
        // Fonts stop before the base class tears down the graphics they were started on, the
        // reverse of the order in SetUp.
        QVStopFonts();
        GraphicsTest::TearDown();
    }
    // The columns and rows the last drawing changed (from white), and how many pixels.
    struct Ink {
        // The start values lie outside the buffer, so the first inked pixel replaces all four
        // edges. Without ink, right and bottom stay -1 and count stays 0.
        int left = 9999, right = -1, top = 9999, bottom = -1, count = 0;
    };
    Ink InkOnBuffer(void) {
        Ink ink;
        for (int y = 0; y < 268; ++y)
            for (int x = 0; x < 240; ++x)
                if (BufferPixel(x, y) != 0xFFFF) {
                    ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
                    ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
                    ++ink.count;
                }
        return ink;
    }
    // Measures with the font selected in the drawing context at that moment, so a test has to set
    // its font first.
    int Width(const char16_t* text) {
        int cx = 0, cy = 0;
        PlatGetTextExtent(QVGetDrawingContext(), text, -1, &cx, &cy);
        return cx;
    }
};

TEST_F(Text, StandardFonts) {
    for (int id = 0; id < 4; ++id)
        EXPECT_NE(g_qvFonts.table[id], nullptr) << id;
    // Ids 4 to 15 are valid slots that start empty; 16 is the first id out of range.
    for (int id = 4; id < 16; ++id)
        EXPECT_EQ(g_qvFonts.table[id], nullptr) << id;
    EXPECT_EQ(QVSetFont(QV_FONT_14), 0);
    EXPECT_EQ(QVGetFontHeight(), 14);
    EXPECT_EQ(QVSwitchFont(QV_FONT_18_BOLD), 0);
    EXPECT_EQ(QVGetFontHeight(), 18);
    EXPECT_EQ(g_qvFonts.depth, 1); // switching leaves the stack alone
    EXPECT_EQ(QVSetFont(16), QV_GFX_FAILED);
    EXPECT_EQ(QVSwitchFont(-1), QV_GFX_FAILED);
    EXPECT_EQ(QVCreateFont(16, u"Tahoma", 10, 0, 0), QV_GFX_FAILED);
    // Deleting an id out of range counts as success, unlike selecting or creating one.
    EXPECT_EQ(QVDeleteFont(16), 0);
}

TEST_F(Text, FontStack) {
    PlatDC dc = QVGetDrawingContext();
    EXPECT_EQ(QVRestoreFont(), 0); // at depth 0: nothing
    EXPECT_EQ(g_qvFonts.depth, 0);
    QVSetFont(1);
    QVSetFont(2);
    // Each set saves the font selected before it: the first saved none and the second saved font
    // 1, which comes back here.
    QVRestoreFont();
    EXPECT_EQ(PlatGetCurrentFont(dc), g_qvFonts.table[1]);
    EXPECT_EQ(g_qvFonts.depth, 1);
    QVRestoreFont();
    EXPECT_EQ(PlatGetCurrentFont(dc), nullptr); // what was selected before the first
    // The seventeenth set without a restore is refused but selects the font.
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(QVSetFont(int16_t(i % 4)), 0);
    EXPECT_EQ(QVSetFont(3), QV_GFX_FAILED);
    EXPECT_EQ(PlatGetCurrentFont(dc), g_qvFonts.table[3]);
    EXPECT_EQ(g_qvFonts.depth, 16);
    // The refused set saved nothing, so the top entry is the one from i = 15, which selected 15 %
    // 4 = 3 while font 2 was current.
    QVRestoreFont();
    EXPECT_EQ(PlatGetCurrentFont(dc), g_qvFonts.table[2]); // the sixteenth set's predecessor
}

TEST_F(Text, ReplacingAndDeletingSelectedFonts) {
    PlatDC dc = QVGetDrawingContext();
    QVSetFont(0);
    QVSetFont(1);
    // Font 0 is both selected-before and on the stack; deleting it leaves neither holding it.
    QVDeleteFont(0);
    EXPECT_EQ(g_qvFonts.table[0], nullptr);
    // The entry restored here was saved by QVSetFont(1) and held font 0 until the deletion cleared
    // it, so no font is selected afterwards.
    QVRestoreFont();
    EXPECT_EQ(PlatGetCurrentFont(dc), nullptr);
    // Drawing without a font is not an error: it returns 0 and leaves the buffer white.
    EXPECT_EQ(QVDrawText(u"gone", 10, 10, QV_ALIGN_LEFT, 255), 0);
    EXPECT_EQ(InkOnBuffer().count, 0);
    // A selected font replaced in its slot: the context drops it instead of keeping a stale
    // one.
    QVSwitchFont(2);
    EXPECT_EQ(QVCreateFont(2, u"Tahoma", 20, 0, 1), 0);
    EXPECT_EQ(PlatGetCurrentFont(dc), nullptr);
    // Creating a font does not select it, so the new height of 20 shows only after another switch.
    QVSwitchFont(2);
    EXPECT_EQ(QVGetFontHeight(), 20);
}

TEST_F(Text, StartAndStop) {
    QVStopFonts();
    EXPECT_EQ(g_qvFonts.table, nullptr);
    EXPECT_EQ(QVStopFonts(), 0);
    EXPECT_EQ(QVSetFont(0), QV_GFX_FAILED);
    // The start fails while allocation fails and works once the failure is lifted, so a failed
    // attempt must not block a later one.
    PlatTestSetFailures(PLAT_FAIL_ALLOC);
    EXPECT_EQ(QVStartFonts(), QV_GFX_NO_MEMORY);
    PlatTestSetFailures(0);
    EXPECT_EQ(QVStartFonts(), 0);
}

TEST(TextRectangle, Alignments) {
    // Centred text spans x - cx / 2 to x + cx / 2. For a width of 51 the half is 25, giving 95 to
    // 145, the same 50 pixels as for a width of 50.
    struct Case {
        int16_t x;
        uint8_t alignment;
        int cx;
        int left, right;
    } cases[] = {
        {120, QV_ALIGN_CENTRE, 51, 95, 145}, // the half width rounds toward zero
        {120, QV_ALIGN_CENTRE, 50, 95, 145}, {200, QV_ALIGN_RIGHT, 30, 170, 200},
        {10, QV_ALIGN_LEFT, 30, 10, 40},     {10, 7, 30, 10, 40}, // any other alignment is left
    };
    for (const Case& c : cases) {
        PlatRect r = QVTextRectangle(c.x, 33, c.alignment, c.cx, 18);
        EXPECT_EQ(r.x, c.left);
        EXPECT_EQ(r.x + r.w, c.right);
        EXPECT_EQ(r.y, 33);
        EXPECT_EQ(r.h, 18);
    }
}

TEST_F(Text, DrawsInTheColourAtTheAlignedPlace) {
    QVSetFont(QV_FONT_18_BOLD);
    int cx = Width(u"Tap to play");
    ASSERT_GT(cx, 20);
    EXPECT_EQ(QVDrawText(u"Tap to play", 120, 100, QV_ALIGN_CENTRE, 226), 0);
    Ink ink = InkOnBuffer();
    // The two spare pixels on either side leave room for smoothed edges and for glyphs that
    // overhang their measured width.
    EXPECT_GE(ink.left, 120 - cx / 2 - 2);
    EXPECT_LE(ink.right, 120 + cx / 2 + 2);
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 120, 3);
    EXPECT_GE(ink.top, 100);
    EXPECT_LT(ink.bottom, 118);
    // Solid strokes carry the colour itself; the background between glyphs is untouched.
    int exact = 0;
    // Colour index 226 reads back as 0x8000. Smoothed edge pixels are mixed with white and do not
    // match, so only full strokes are counted.
    for (int y = 100; y < 118; ++y)
        for (int x = 0; x < 240; ++x)
            exact += BufferPixel(x, y) == 0x8000;
    EXPECT_GT(exact, 10);

    FillBuffer(0xFFFF);
    QVDrawText(u"5000", 195, 61, QV_ALIGN_RIGHT, 255);
    ink = InkOnBuffer();
    // The last digit may end a few columns before x = 195 or blur one past it, hence the range 190
    // to 196.
    EXPECT_LE(ink.right, 196);
    EXPECT_GE(ink.right, 190);
    FillBuffer(0xFFFF);
    QVDrawText(u"Arvo", 45, 61, QV_ALIGN_LEFT, 255);
    EXPECT_GE(InkOnBuffer().left, 44); // anti-aliasing may reach one pixel left
    EXPECT_LE(InkOnBuffer().left, 48);
}

TEST_F(Text, AmpersandsAreOrdinaryCharacters) {
    QVSetFont(QV_FONT_14);
    QVDrawText(u"A&&B", 10, 10, QV_ALIGN_LEFT, 255);
    Ink two = InkOnBuffer();
    FillBuffer(0xFFFF);
    QVDrawText(u"A&B", 10, 10, QV_ALIGN_LEFT, 255);
    Ink one = InkOnBuffer();
    // Both strings start at x = 10, so the difference between their right edges is the width of
    // the second ampersand.
    EXPECT_GT(two.right - one.right, 4); // both ampersands drawn
    EXPECT_GT(two.count, one.count);
}

TEST_F(Text, BoldIsBolder) {
    QVSetFont(QV_FONT_14);
    QVDrawText(u"Medium Game", 10, 10, QV_ALIGN_LEFT, 255);
    int normal = InkOnBuffer().count;
    FillBuffer(0xFFFF);
    QVSwitchFont(QV_FONT_14_BOLD);
    QVDrawText(u"Medium Game", 10, 10, QV_ALIGN_LEFT, 255);
    // Bold has to add more than a tenth: 1000 normal pixels would give a bound of 1000 * 11 / 10 =
    // 1100.
    EXPECT_GT(InkOnBuffer().count, normal * 11 / 10);
}

TEST_F(Text, DrawsIntoTheDrawingPlane) {
    ASSERT_EQ(QVCreatePlane(3, 100, 30, 0), 0);
    ASSERT_EQ(QVDrawToPlane(3), 0);
    QVFillPlane(0);
    QVSetFont(QV_FONT_14);
    QVDrawText(u"Easy", 2, 2, QV_ALIGN_LEFT, 255);
    int dark = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x)
            dark += PlaneWord(3, x, y) == 0;
    EXPECT_GT(dark, 5);
    // The buffer has to stay white, which shows that the text went to plane 3 alone.
    EXPECT_EQ(InkOnBuffer().count, 0);
    QVDrawToBufferPlane();
}

TEST(TextResources, DrawsTheStringOrNothing) {
    std::u16string easy = u"Easy Game";
    std::u16string longText(300, u'i');
    // The entries point into the two strings, which must outlive them. Sizes are in bytes without
    // a terminator (9 characters make 18), so the length has to come from the entry.
    const PlatResource table[] = {
        {PLAT_RT_STRING, 1403, reinterpret_cast<const uint8_t*>(easy.data()),
         uint32_t(easy.size() * 2)},
        {PLAT_RT_STRING, 1499, reinterpret_cast<const uint8_t*>(longText.data()),
         uint32_t(longText.size() * 2)},
    };
    StartGraphicsPlatform(table, 2);
    StartGraphicsEngine();
    ASSERT_EQ(QVStartFonts(), 0);
    QVSetFont(QV_FONT_14_BOLD);
    FillBuffer(0xFFFF);
    auto inked = [] {
        int n = 0;
        for (int y = 0; y < 268; ++y)
            for (int x = 0; x < 240; ++x)
                n += BufferPixel(x, y) != 0xFFFF;
        return n;
    };
    // No string has the id 1402; that counts as success with nothing drawn.
    EXPECT_EQ(QVDrawTextResource(1402, 120, 15, QV_ALIGN_CENTRE, 255), 0);
    EXPECT_EQ(inked(), 0);
    EXPECT_EQ(QVDrawTextResource(1403, 120, 15, QV_ALIGN_CENTRE, 255), 0);
    int easyInk = inked();
    EXPECT_GT(easyInk, 20);
    // Drawn the same as the text itself.
    FillBuffer(0xFFFF);
    QVDrawText(u"Easy Game", 120, 15, QV_ALIGN_CENTRE, 255);
    EXPECT_EQ(inked(), easyInk);
    // A string longer than the buffer is cut, not overrun.
    FillBuffer(0xFFFF);
    EXPECT_EQ(QVDrawTextResource(1499, 0, 40, QV_ALIGN_LEFT, 255), 0);
    EXPECT_GT(inked(), 0);
    QVStopFonts();
    ResetGraphicsEngine();
}

} // namespace
