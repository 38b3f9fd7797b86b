// Reading the resource script: tokens, quoted texts, numbers, and errors with their position.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/plat_resources.h"
#include "tests/tools/rescomp/fixtures.h"

namespace {

// Joins the stored bytes, low byte first, into 16-bit units. A missing resource gives an empty
// text, just as an empty one does, so the test of the empty string looks it up with FindIn as
// well.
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
    // The script passes through two levels of escapes. A doubled backslash here leaves a single
    // one for the script reader to decode, while \n in the C++ text is a real line end. The
    // STRING_3 line holds raw UTF-8 bytes instead.
    ASSERT_TRUE(
        CompileText(dir,
                    "# a comment\n"
                    "string STRING_1 1 \"a\\nb\\tc\\\\d\\\"e\"   # after the text\n"
                    "\n"
                    "string STRING_2 2 \"\\x41\\u00A9\\u2014 # not a comment\"\n"
                    "string STRING_3 3 \"\xC3\xA9\xE2\x82\xAC\"\n" // UTF-8: e acute, euro sign
                    "string STRING_0 0x10 \"\"\n",
                    &set, &error))
        << error;
    // The comparison is exact, so the stored text has no terminator, and the comment after the
    // closing quote has left nothing behind.
    EXPECT_EQ(StringResource(set, 1), u"a\nb\tc\\d\"e");
    EXPECT_EQ(StringResource(set, 2), u"A\u00A9\u2014 # not a comment");
    // Two UTF-8 bytes become one unit and three become one: C3 A9 gives 00E9, and E2 82 AC gives
    // 20AC.
    EXPECT_EQ(StringResource(set, 3), u"\u00E9\u20AC");
    // The id was written as 0x10, which is 16. An empty text still makes a resource, one with no
    // bytes.
    ASSERT_NE(FindIn(set, PLAT_RT_STRING, 16), nullptr);
    EXPECT_TRUE(FindIn(set, PLAT_RT_STRING, 16)->data.empty());
}

TEST(CompileScript, ReportsTheFileAndLineOfAMistake) {
    const ScriptMistake cases[] = {
        {"string STRING_1 1 \"x\"\nfrobnicate 2\n", "unknown statement 'frobnicate'", 2},
        {"\n\nstring STRING_1 1 \"open\n", "string not closed", 3},
        {"string STRING_1 1 \"\\q\"\n", "unknown escape \\q", 1},
        {"string STRING_1 1 \"\\x4\"\n", "bad \\x escape", 1},
        {"string STRING_1 1 \"a\"\nstring STRING_1 1 \"b\"\n", "resource 1 is defined twice", 2},
        {"string STRING_70000 70000 \"a\"\n", "'string' needs a resource id from 0 to 65535", 1},
        {"string STRING_5 5 6\n", "string needs an id and one quoted text", 1},
        {"\"string\" 5 \"x\"\n", "unknown statement 'string'", 1},
    };
    ExpectMistakes(cases);
    ResourceSet set;
    std::string error;
    // A file that cannot be read has no line to name, so the message gives the path alone.
    EXPECT_FALSE(CompileScript("/nonexistent/pavonix.rc", &set, &error));
    EXPECT_EQ(error, "/nonexistent/pavonix.rc: cannot be read");
}

TEST(CompileScript, NamesEveryIdOnceForTheIdsHeader) {
    ScratchFolder dir;
    // The waves statement below names this folder, so it is made first. It stays empty, and the
    // statement still compiles and gives its two names.
    std::filesystem::create_directories(dir.File("sounds"));
    ResourceSet set;
    std::string error;
    ASSERT_TRUE(CompileText(dir,
                            "string STR_TITLE 7420 \"Pavonix\"\n"
                            "name CMD_HIDDEN 1819\n"
                            "menu MAIN_MENU 7800\n"
                            "    popup \"Game\"\n"
                            "        item CMD_NEW 1800 \"New\"\n"
                            "        item 1801 \"Unnamed\"\n"
                            "end\n"
                            "menubar MAIN_BAR 7800 MAIN_MENU\n"
                            "    button CMD_OPEN 1850 STR_TITLE 0 dropdown\n"
                            "end\n"
                            "accelerators KEYS 11\n"
                            "    ctrl N CMD_NEW\n"
                            "    ctrl B CMD_HIDDEN\n"
                            "end\n"
                            "dialog NAME_BOX 6120 0 0 10 10\n"
                            "    edit NAME_FIELD 101 1 1 8 8\n"
                            "    text -1 1 1 8 8 \"label\"\n"
                            "end\n"
                            "waves EFFECT 4000-4009 \"sounds\"\n",
                            &set, &error))
        << error;
    // The order counts. Names inside a block come before the block's own, so CMD_NEW precedes
    // MAIN_MENU and NAME_FIELD precedes NAME_BOX. Item 1801 and the text with id -1 have no name
    // and add nothing, while a range gives its first id and, with _LAST, its last.
    const std::vector<std::pair<std::string, long>> expected = {
        {"STR_TITLE", 7420}, {"CMD_HIDDEN", 1819}, {"CMD_NEW", 1800},     {"MAIN_MENU", 7800},
        {"CMD_OPEN", 1850},  {"MAIN_BAR", 7800},   {"KEYS", 11},          {"NAME_FIELD", 101},
        {"NAME_BOX", 6120},  {"EFFECT", 4000},     {"EFFECT_LAST", 4009},
    };
    EXPECT_EQ(set.names, expected);
    // The references were resolved: the bar names its menu and text, the keys their commands.
    const Resource* bar = FindIn(set, PLAT_RT_MENUBAR, 7800);
    ASSERT_NE(bar, nullptr);
    // The menu id is at offset 0. After it come the button count at 2 and the first button's
    // command at 4, which puts its text id at 6.
    EXPECT_EQ(bar->data[0] | bar->data[1] << 8, 7800);
    EXPECT_EQ(bar->data[6] | bar->data[7] << 8, 7420);
    const Resource* keys = FindIn(set, PLAT_RT_ACCEL, 11);
    ASSERT_NE(keys, nullptr);
    // Two entries of six bytes with the command in the last two, hence the offsets 4 and 10 below.
    ASSERT_EQ(keys->data.size(), 12u);
    EXPECT_EQ(keys->data[4] | keys->data[5] << 8, 1800);
    EXPECT_EQ(keys->data[10] | keys->data[11] << 8, 1819);

    ASSERT_TRUE(WriteIdsHeader(set, dir.File("ids.h"), "", &error)) << error;
    std::ifstream in(dir.File("ids.h"));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The header lists the names in the order of set.names, so its beginning and its end can be
    // checked as fixed pieces of text.
    EXPECT_NE(text.find("#pragma once\n\nenum {\n    STR_TITLE = 7420,\n    CMD_HIDDEN = 1819,\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("    EFFECT_LAST = 4009,\n};\n"), std::string::npos) << text;
}

TEST(CompileScript, RefusesMissingRepeatedOrMalformedNames) {
    // A name must be defined above the line that uses it, so the accelerator for CMD_LATER fails
    // at its own line. Inside a menu or dialog the message first gives the form of the lines and
    // then, after a semicolon, the actual reason.
    const ScriptMistake cases[] = {
        {"string 7 \"x\"\n", "'string' needs a name before its id", 1},
        {"menu\n", "'menu' needs a name before its id", 1},
        {"string A 1 \"x\"\nstring A 2 \"y\"\n", "the name A is given twice", 2},
        {"string Title 1 \"x\"\n",
         "bad name 'Title': names are capitals, digits and _, beginning with a capital", 1},
        {"string _X 1 \"x\"\n",
         "bad name '_X': names are capitals, digits and _, beginning with a capital", 1},
        {"string A-B 1 \"x\"\n",
         "bad name 'A-B': names are capitals, digits and _, beginning with a capital", 1},
        {"name A 5 6\n", "name needs a name and one number", 1},
        {"accelerators K 11\n    ctrl A CMD_LATER\nend\n",
         "unknown name 'CMD_LATER' (names are given before they are used)", 2},
        {"menubar B 7800 MISSING\nend\n",
         "unknown name 'MISSING' (names are given before they are used)", 1},
        {"menu M 7800\n    popup \"G\"\n        item X 1 \"a\"\n        item X 2 \"b\"\nend\n",
         "menu lines are: popup \"title\", item [NAME] COMMAND \"label\" [grayed], separator; "
         "the name X is given twice",
         4},
        {"dialog D 1 0 0 9 9\n    edit field 101 1 1 8 8\nend\n",
         "controls are: KIND [NAME] ID X Y W H [\"text\"] [styles]; bad name 'field': names are "
         "capitals, digits and _, beginning with a capital",
         2},
    };
    ExpectMistakes(cases);
}

TEST(ParseTokens, SizesRangesAndNumbers) {
    // Makes an unquoted token. The tokens built by hand below have the last field set to true,
    // which marks a quoted text, and are refused even though their characters would parse.
    auto word = [](const char* s) { return Token{s, {}, false}; };
    int w = 0, h = 0;
    EXPECT_TRUE(ParseSize(word("240x268"), &w, &h));
    EXPECT_EQ(w, 240);
    EXPECT_EQ(h, 268);
    // Both sides must be present, decimal and above zero, with nothing after the second. "0x5" is
    // therefore a width of zero and not a hexadecimal number, and 5000 is over the limit.
    for (const char* bad : {"240", "x268", "240x", "0x5", "5x0", "5000x5", "axb", "2x3x4"})
        EXPECT_FALSE(ParseSize(word(bad), &w, &h)) << bad;
    EXPECT_FALSE(ParseSize(Token{"2x3", {}, true}, &w, &h));

    long first = -1, last = -1;
    EXPECT_TRUE(ParseRange(word("47-55"), &first, &last));
    EXPECT_EQ(first, 47);
    EXPECT_EQ(last, 55);
    // A single number is a range of one, so first and last are both 34.
    EXPECT_TRUE(ParseRange(word("34"), &first, &last));
    EXPECT_EQ(first, 34);
    EXPECT_EQ(last, 34);
    // A range may not run backwards, lack an end or go beyond the resource ids. "-1" is refused
    // here although ParseNumber accepts it below.
    for (const char* bad : {"9-3", "-1", "1-", "a-b", "1-70000"})
        EXPECT_FALSE(ParseRange(word(bad), &first, &last)) << bad;

    long v = 0;
    EXPECT_TRUE(ParseNumber(word("0xF0"), &v));
    EXPECT_EQ(v, 0xF0);
    EXPECT_TRUE(ParseNumber(word("-1"), &v));
    EXPECT_EQ(v, -1);
    // The whole token has to be a number; the leading digits alone are not enough.
    EXPECT_FALSE(ParseNumber(word("12ab"), &v));
    EXPECT_FALSE(ParseNumber(Token{"12", {}, true}, &v));
}

} // namespace
