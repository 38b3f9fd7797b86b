// The glyphs built into the browser's edition: each is FreeType's own at every font the
// program draws, they cover every text of the program and the languages it is translated to,
// the program's screens drawn with them are the desktop's pixel for pixel, and a damaged table
// or a font that is not in it is refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/plat_resources.h"
#include "platform/resource_formats.h"
#include "platform/shell/font_source.h"
#include "resources/resource_table.h"
#include "tests/app/game_runner.h"
#include "tests/support/test_support.h"

namespace {

class BakedFontsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TestStartPlatform();
        ASSERT_TRUE(PlatUseBakedFonts(g_platBuiltInGlyphs, g_platBuiltInGlyphsSize));
    }
    void TearDown() override { PlatChooseFontSource(nullptr); }
};

PlatFontDesc Desc(const PlatBakedFontKind& kind) {
    PlatFontDesc d{};
    d.height = kind.height;
    d.weight = (kind.flags & PLAT_BAKED_BOLD) ? 700 : 0;
    d.italic = (kind.flags & PLAT_BAKED_ITALIC) ? 1 : 0;
    d.crisp = (kind.flags & PLAT_BAKED_CRISP) ? 1 : 0;
    return d;
}

std::vector<char16_t> Codes(const PlatBakedFontKind& kind) {
    std::vector<char16_t> codes{0};
    if (kind.only) {
        for (const char16_t* c = kind.only; *c; ++c)
            codes.push_back(*c);
        return codes;
    }
    for (int r = 0; r < g_platBakedCodeCount; ++r)
        for (unsigned c = g_platBakedCodes[r].first; c <= g_platBakedCodes[r].last; ++c)
            if (c) codes.push_back(char16_t(c));
    return codes;
}

std::string Hex(unsigned c) {
    char s[8];
    std::snprintf(s, sizeof s, "U+%04X", c);
    return s;
}

bool SameGlyph(const PlatGlyph* a, const PlatGlyph* b) {
    size_t bytes = size_t(a->width) * size_t(a->height);
    return a->advance == b->advance && a->left == b->left && a->top == b->top &&
           a->width == b->width && a->height == b->height &&
           (bytes == 0 || std::memcmp(a->alpha, b->alpha, bytes) == 0);
}

TEST_F(BakedFontsTest, EveryGlyphIsTheOneFreeTypeDraws) {
    // A character outside the table is drawn as the face's missing glyph, as FreeType does for
    // a character the face lacks (the private use area holds none).
    const char16_t outside = 0xE123;
    for (int k = 0; k < g_platBakedFontKindCount; ++k) {
        const PlatBakedFontKind& kind = g_platBakedFontKinds[k];
        SCOPED_TRACE(std::to_string(kind.height) + (kind.flags & PLAT_BAKED_BOLD ? " bold" : "") +
                     (kind.flags & PLAT_BAKED_CRISP ? " crisp" : ""));
        PlatFontDesc desc = Desc(kind);
        PlatFont ft = g_platFreeTypeFontSource.create(&desc);
        PlatFont baked = g_platBakedFontSource.create(&desc);
        ASSERT_TRUE(ft && baked);
        EXPECT_EQ(baked->height, ft->height);
        EXPECT_EQ(baked->ascent, ft->ascent);
        int differing = 0;
        for (char16_t c : Codes(kind))
            if (!SameGlyph(g_platBakedFontSource.glyph(baked, c),
                           g_platFreeTypeFontSource.glyph(ft, c)) &&
                ++differing <= 5)
                ADD_FAILURE() << Hex(c) << " differs from FreeType's";
        EXPECT_TRUE(SameGlyph(g_platBakedFontSource.glyph(baked, outside),
                              g_platFreeTypeFontSource.glyph(ft, outside)));
        g_platBakedFontSource.destroy(baked);
        g_platFreeTypeFontSource.destroy(ft);
    }
}

// Every character of the program's strings, dialogs and menus has its glyph in the table, and
// so do the letters of the languages the program is being translated to.
TEST_F(BakedFontsTest, TheProgramsTextsAndTheTranslationsLettersAreAllInTheTable) {
    std::u16string missing;
    auto check = [&](const char16_t* text, size_t n) {
        for (size_t i = 0; i < n; ++i)
            if (text[i] >= 0x20 && !PlatIsBakedCode(text[i]) &&
                missing.find(text[i]) == std::u16string::npos)
                missing += text[i];
    };
    for (uint32_t i = 0; i < g_pavonixResourceCount; ++i) {
        const PlatResource& r = g_pavonixResources[i];
        char16_t text[1024];
        PlatResReader in = PlatResReaderOf(r.data, r.size);
        if (r.type == PLAT_RT_STRING) {
            for (uint32_t k = 0; k + 1 < r.size; k += 2) {
                char16_t c = char16_t(r.data[k] | r.data[k + 1] << 8);
                check(&c, 1);
            }
        } else if (r.type == PLAT_RT_DIALOG) {
            PlatResU32(&in);
            for (int v = 0; v < 4; ++v)
                PlatResI16(&in);
            check(text, PlatResText(&in, text, 1024));
            for (uint16_t n = PlatResU16(&in); n > 0 && in.ok; --n) {
                for (int v = 0; v < 6; ++v)
                    PlatResU16(&in);
                PlatResU32(&in);
                check(text, PlatResText(&in, text, 1024));
            }
        } else if (r.type == PLAT_RT_MENU) {
            for (uint16_t p = PlatResU16(&in); p > 0 && in.ok; --p) {
                check(text, PlatResText(&in, text, 1024));
                for (uint16_t n = PlatResU16(&in); n > 0 && in.ok; --n) {
                    PlatResU16(&in);
                    PlatResU16(&in);
                    check(text, PlatResText(&in, text, 1024));
                }
            }
        }
        EXPECT_TRUE(in.ok) << "resource " << r.id;
    }
    const char16_t letters[] = u"äöüßÄÖÜ àâæçéèêëîïôœùûÿÀÂÆÇÉÈÊËÎÏÔŒÙÛŸ áíñóúü¿¡ ìò ãõ "
                               u"ąćęłńóśźżĄĆĘŁŃÓŚŹŻ ĳĲ «»„“”‘’‚–—…€";
    check(letters, sizeof letters / sizeof letters[0] - 1);
    std::string codes;
    for (char16_t c : missing)
        codes += Hex(c) + " ";
    EXPECT_EQ(codes, "");
}

TEST_F(BakedFontsTest, AFontNotInTheTableAndADamagedTableAreRefused) {
    PlatChooseFontSource(&g_platBakedFontSource);
    PlatFontDesc desc{};
    desc.height = 17;
    EXPECT_EQ(PlatCreateFont(&desc), nullptr);
    desc.height = 14;
    desc.italic = 1;
    EXPECT_EQ(PlatCreateFont(&desc), nullptr);
    desc.italic = 0;
    EXPECT_NE(PlatCreateFont(&desc), nullptr);

    std::vector<uint8_t> table(g_platBuiltInGlyphs, g_platBuiltInGlyphs + g_platBuiltInGlyphsSize);
    auto refused = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> copy = table;
        copy[at] = value;
        return !PlatUseBakedFonts(copy.data(), copy.size());
    };
    auto u32 = [&](size_t at) {
        return size_t(table[at]) | size_t(table[at + 1]) << 8 | size_t(table[at + 2]) << 16 |
               size_t(table[at + 3]) << 24;
    };
    size_t fonts = size_t(table[6]), glyphs = u32(16);
    size_t lastFont = 8 + 12 * (fonts - 1), lastCount = size_t(table[lastFont + 4]);
    // The last glyph's height: its bitmap is the table's last.
    size_t lastHeight = u32(lastFont + 8) + 7 * lastCount - 1;
    EXPECT_TRUE(refused(0, 'X'));             // not a glyph table
    EXPECT_TRUE(refused(4, 9));               // a later version
    EXPECT_TRUE(refused(7, 0xFF));            // more fonts than it holds
    EXPECT_TRUE(refused(19, 0x7F));           // a glyph list past the end
    EXPECT_TRUE(refused(lastHeight, 0xFF));   // a bitmap past the end
    EXPECT_TRUE(refused(glyphs, 0x41));       // the first glyph is not code 0
    EXPECT_TRUE(refused(glyphs + 2, 0));      // codes that do not rise
    EXPECT_TRUE(refused(lastFont + 4, 0xFF)); // more glyphs than the font's columns hold
    EXPECT_FALSE(PlatUseBakedFonts(table.data(), table.size() - 1)); // cut short
    // The table in use stays the good one.
    EXPECT_NE(PlatCreateFont(&desc), nullptr);
}

// The screens with text on them (the title bar and menu bar, the high scores, a menu, the About
// box's pages, Options with the input panel, the tutorial, a message box), drawn with FreeType
// and then with the table, are the same pictures.
TEST(BakedFontsScreens, TheProgramsScreensAreTheDesktopsPixelForPixel) {
    const char* shots[] = {"title",   "high-scores", "menu",     "about",  "support",
                           "credits", "options",     "tutorial", "abandon"};
    auto run = [&](const std::string& dir) {
        auto shot = [&](const char* name) { return "shot " + dir + "/" + name + ".png\n"; };
        std::string s = "wait 1000\n" + shot("title") + "wait 10500\n" + shot("high-scores") +
                        "tap 120 140\nwait 500\ntap 67 280\nwait 300\n" + shot("menu") +
                        "tap 70 257\nwait 500\n" + shot("about") + "tap 68 70\nwait 300\n" +
                        shot("support") + "tap 118 70\nwait 300\n" + shot("credits") +
                        "tap 224 -13\nwait 300\nmenu Tools Options\nwait 300\n"
                        "tap 226 281\nwait 300\n" +
                        shot("options") +
                        "tap 226 281\nwait 300\ntap 224 -13\nwait 300\n"
                        "tap 30 215\nwait 1500\n" +
                        shot("tutorial") + "key a\nwait 300\n" + shot("abandon") + "quit\n";
        GameRun r;
        return TestRunGame(r, TestTempDir(), s);
    };
    std::string desktop = TestTempDir(), builtIn = TestTempDir();
    ASSERT_EQ(run(desktop), 0);
    ASSERT_TRUE(PlatUseBakedFonts(g_platBuiltInGlyphs, g_platBuiltInGlyphsSize));
    PlatChooseFontSource(&g_platBakedFontSource);
    int status = run(builtIn);
    PlatChooseFontSource(nullptr);
    ASSERT_EQ(status, 0);
    for (const char* shot : shots) {
        SCOPED_TRACE(shot);
        int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
        std::vector<uint8_t> a, b;
        ASSERT_TRUE(TestReadPng(desktop + "/" + shot + ".png", &w1, &h1, &a));
        ASSERT_TRUE(TestReadPng(builtIn + "/" + shot + ".png", &w2, &h2, &b));
        EXPECT_TRUE(a == b);
    }
}

} // namespace
