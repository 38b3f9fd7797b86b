// Reading the resource script: tokens, quoted texts, numbers, and errors with their position.
#include <gtest/gtest.h>

#include "platform/plat_resources.h"
#include "tests/tools/rescomp/fixtures.h"

namespace {

std::u16string StringResource(const ResourceSet& set, int32_t id) {
    const Resource* r = FindIn(set, PLAT_RT_STRING, id);
    std::u16string s;
    if (!r) return s;
    for (size_t i = 0; i + 1 < r->data.size(); i += 2)
        s.push_back(char16_t(r->data[i] | r->data[i + 1] << 8));
    return s;
}

TEST(CompileScript, DecodesQuotedTextsAsSixteenBitText) {
    ScratchFolder dir;
    ResourceSet set;
    std::string error;
    ASSERT_TRUE(CompileText(dir,
                            "# a comment\n"
                            "string 1 \"a\\nb\\tc\\\\d\\\"e\"   # after the text\n"
                            "\n"
                            "string 2 \"\\x41\\u00A9\\u2014 # not a comment\"\n"
                            "string 3 \"\xC3\xA9\xE2\x82\xAC\"\n" // UTF-8: e acute, euro sign
                            "string 0x10 \"\"\n",
                            &set, &error))
        << error;
    EXPECT_EQ(StringResource(set, 1), u"a\nb\tc\\d\"e");
    EXPECT_EQ(StringResource(set, 2), u"A\u00A9\u2014 # not a comment");
    EXPECT_EQ(StringResource(set, 3), u"\u00E9\u20AC");
    ASSERT_NE(FindIn(set, PLAT_RT_STRING, 16), nullptr);
    EXPECT_TRUE(FindIn(set, PLAT_RT_STRING, 16)->data.empty());
}

TEST(CompileScript, ReportsTheFileAndLineOfAMistake) {
    struct Case {
        const char* script;
        const char* message; // after "FILE:LINE: "
        int line;
    };
    const Case cases[] = {
        {"string 1 \"x\"\nfrobnicate 2\n", "unknown statement 'frobnicate'", 2},
        {"\n\nstring 1 \"open\n", "string not closed", 3},
        {"string 1 \"\\q\"\n", "unknown escape \\q", 1},
        {"string 1 \"\\x4\"\n", "bad \\x escape", 1},
        {"string 1 \"a\"\nstring 1 \"b\"\n", "resource 1 is defined twice", 2},
        {"string 70000 \"a\"\n", "'string' needs a resource id from 0 to 65535", 1},
        {"string 5 6\n", "string needs an id and one quoted text", 1},
        {"\"string\" 5 \"x\"\n", "unknown statement 'string'", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ScratchFolder dir;
        ResourceSet set;
        std::string error;
        EXPECT_FALSE(CompileText(dir, c.script, &set, &error));
        EXPECT_EQ(error, dir.File("test.rc") + ":" + std::to_string(c.line) + ": " + c.message);
    }
    ResourceSet set;
    std::string error;
    EXPECT_FALSE(CompileScript("/nonexistent/pavonix.rc", &set, &error));
    EXPECT_EQ(error, "/nonexistent/pavonix.rc: cannot be read");
}

TEST(ParseTokens, SizesRangesAndNumbers) {
    auto word = [](const char* s) { return Token{s, {}, false}; };
    int w = 0, h = 0;
    EXPECT_TRUE(ParseSize(word("240x268"), &w, &h));
    EXPECT_EQ(w, 240);
    EXPECT_EQ(h, 268);
    for (const char* bad : {"240", "x268", "240x", "0x5", "5x0", "5000x5", "axb", "2x3x4"})
        EXPECT_FALSE(ParseSize(word(bad), &w, &h)) << bad;
    EXPECT_FALSE(ParseSize(Token{"2x3", {}, true}, &w, &h));

    long first = -1, last = -1;
    EXPECT_TRUE(ParseRange(word("47-55"), &first, &last));
    EXPECT_EQ(first, 47);
    EXPECT_EQ(last, 55);
    EXPECT_TRUE(ParseRange(word("34"), &first, &last));
    EXPECT_EQ(first, 34);
    EXPECT_EQ(last, 34);
    for (const char* bad : {"9-3", "-1", "1-", "a-b", "1-70000"})
        EXPECT_FALSE(ParseRange(word(bad), &first, &last)) << bad;

    long v = 0;
    EXPECT_TRUE(ParseNumber(word("0xF0"), &v));
    EXPECT_EQ(v, 0xF0);
    EXPECT_TRUE(ParseNumber(word("-1"), &v));
    EXPECT_EQ(v, -1);
    EXPECT_FALSE(ParseNumber(word("12ab"), &v));
    EXPECT_FALSE(ParseNumber(Token{"12", {}, true}, &v));
}

} // namespace
