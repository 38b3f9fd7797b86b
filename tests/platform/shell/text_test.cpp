// The UTF-8 codec: what every host text (typed text, file names, settings) becomes, and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "platform/plat_text.h"

namespace {

TEST(TextTest, Utf8BecomesSixteenBitTextWithinItsCapacity) {
    struct Case {
        const char* text;
        size_t cap; // in units, the terminator included
        std::u16string units;
    } cases[] = {
        {"a", 8, u"a"},
        {"a\xC3\xA9\xE2\x82\xAC", 8, u"a\u00E9\u20AC"},
        {"\xF0\x9F\x98\x80!", 8, u"\xD83D\xDE00!"}, // beyond U+FFFF: a surrogate pair
        {"\xF4\x8F\xBF\xBF", 8, u"\xDBFF\xDFFF"},   // U+10FFFF, the last there is
        {"\xC3(", 8, u"\xFFFD("},                   // cut short: the next byte starts anew
        {"\xE2\x82", 8, u"\xFFFD"},                 // cut short by the end
        {"\xF0\x9F\x98", 8, u"\xFFFD"},
        {"\xC0\xAF", 8, u"\xFFFD"}, // over-long forms
        {"\xE0\x80\xAF", 8, u"\xFFFD"},
        {"\xF0\x80\x80\xAF", 8, u"\xFFFD"},
        {"\xED\xA0\x80x", 8, u"\xFFFDx"},   // an encoded surrogate
        {"\xF4\x90\x80\x80", 8, u"\xFFFD"}, // beyond U+10FFFF
        {"\xFF"
         "b",
         8,
         u"\xFFFD"
         u"b"},
        {"\x80\xBF", 8, u"\xFFFD\xFFFD"}, // stray continuation bytes
        {"ab\xF0\x9F\x98\x80", 4, u"ab"}, // a pair that does not fit is left out
        {"ab\xF0\x9F\x98\x80", 5, u"ab\xD83D\xDE00"},
        {"abcdef", 5, u"abcd"},
        {"abc", 1, u""},
        {"", 4, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char16_t out[10];
        std::fill(std::begin(out), std::end(out), u'#');
        size_t n = PlatUtf8To16(out, c.cap, c.text);
        EXPECT_EQ(std::u16string(out, n), c.units);
        EXPECT_EQ(out[n], 0);
        for (size_t i = c.cap; i < 10; ++i)
            EXPECT_EQ(out[i], u'#') << "written past the capacity at " << i;
    }
}

TEST(TextTest, SixteenBitTextBecomesUtf8WithinItsCapacity) {
    struct Case {
        std::u16string text;
        size_t cap; // in bytes, the terminator included
        const char* bytes;
    } cases[] = {
        {u"a\u00E9\u20AC", 16, "a\xC3\xA9\xE2\x82\xAC"},
        {u"\xD83D\xDE00!", 16, "\xF0\x9F\x98\x80!"}, // a pair is one character
        {u"\xDBFF\xDFFF", 16, "\xF4\x8F\xBF\xBF"},
        {u"\xD83Dx", 16, "\xEF\xBF\xBDx"}, // lone surrogates
        {u"x\xDE00", 16, "x\xEF\xBF\xBD"},
        {u"ab\xD83D\xDE00", 6, "ab"}, // a character that does not fit is left out
        {u"ab\xD83D\xDE00", 7, "ab\xF0\x9F\x98\x80"},
        {u"a\u20AC", 4, "a"},
        {u"abc", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        char out[16];
        std::fill(std::begin(out), std::end(out), '#');
        size_t n = PlatUtf16To8(out, c.cap, c.text.c_str());
        EXPECT_EQ(std::string(out, n), c.bytes);
        EXPECT_EQ(out[n], 0);
        for (size_t i = c.cap; i < 16; ++i)
            EXPECT_EQ(out[i], '#') << "written past the capacity at " << i;
    }
}

TEST(TextTest, EveryCharacterComesBackAsItWent) {
    for (uint32_t cp : {0x41u, 0x7FFu, 0x800u, 0xD7FFu, 0xE000u, 0xFFFDu, 0xFFFFu, 0x10000u,
                        0x1F600u, 0x10FFFFu}) {
        char16_t units[3] = {};
        if (cp < 0x10000) {
            units[0] = char16_t(cp);
        } else {
            units[0] = char16_t(0xD800 | ((cp - 0x10000) >> 10));
            units[1] = char16_t(0xDC00 | ((cp - 0x10000) & 0x3FF));
        }
        char bytes[8];
        char16_t back[3];
        PlatUtf16To8(bytes, sizeof bytes, units);
        PlatUtf8To16(back, 3, bytes);
        EXPECT_EQ(std::u16string(back), std::u16string(units)) << std::hex << cp;
    }
}

// Formats translated into other languages hold their letters in UTF-8, as do the narrow texts
// they are given (paths); a width counts characters, not bytes.
TEST(TextTest, FormatsReadTheirTextAndNarrowArgumentsAsUtf8) {
    struct Case {
        const char* format;
        const char* narrow;
        const char16_t* want;
    } cases[] = {
        {"Pavonix konnte %s nicht speichern", "die Einstellungen",
         u"Pavonix konnte die Einstellungen nicht speichern"},
        {"Zapisano w %s: \u0142\u00f3d\u017a", "/home/\u0142ucja",
         u"Zapisano w /home/\u0142ucja: \u0142\u00f3d\u017a"},
        {"[%6s]", "\u00e9t\u00e9", u"[   \u00e9t\u00e9]"},
        {"[%-4s]", "\u00e9", u"[\u00e9   ]"},
        {"\xC3(%s", "x", u"\uFFFD(x"}, // a broken byte in the format does not take what follows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        char16_t out[128];
        PlatFormat16(out, 128, c.format, c.narrow);
        EXPECT_EQ(std::u16string(out), std::u16string(c.want));
    }
}

} // namespace
