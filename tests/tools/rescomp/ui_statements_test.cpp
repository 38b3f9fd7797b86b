// Dialogs, menus and menu bars, read back with the platform's own resource reader.
#include <gtest/gtest.h>

#include "platform/plat_resources.h"
#include "platform/resource_formats.h"
#include "tests/tools/rescomp/fixtures.h"

namespace {

// Each call moves the shared reader past one text, so calls have to follow the order in which the
// fields are stored. The result ends at the first zero in the buffer, so a text and its terminator
// have to fit in 256 units.
std::u16string Text(PlatResReader* r) {
    char16_t buf[256];
    PlatResText(r, buf, 256);
    return buf;
}

// Compiles one dialog from script text, finds it by type and number, then reads it field by field.
// Every read starts where the one before it stopped, so one field of the wrong width upsets all
// the checks after it.
TEST(DialogStatement, WritesTheTemplateThePlatformReads) {
    ScratchFolder dir;
    ResourceSet set;
    std::string error;
    ASSERT_TRUE(CompileText(dir,
                            "name ICON_ABOUT 12\n"
                            "dialog DIALOG_6120 6120 0 0 125 69 \"New High Score\" modalframe\n"
                            "    text      -1   7  7 111 13 \"Well done!\"\n"
                            "    edit     101   7 23 111 13 uppercase tabstop\n"
                            "    defbutton  1   7 48  50 14 \"OK\"\n"
                            "    radio    109  -3 93  25 10 \"On\" group\n"
                            "    icon      -1  11  8  20 20 \"10\"\n"
                            "    icon      -1  40  8  20 20 ICON_ABOUT\n"
                            "end\n",
                            &set, &error))
        << error;
    const Resource* res = FindIn(set, PLAT_RT_DIALOG, 6120);
    ASSERT_NE(res, nullptr);
    PlatResReader r = PlatResReaderOf(res->data.data(), uint32_t(res->data.size()));
    // The style is stored ahead of the rectangle, although the script writes modalframe last,
    // after the title.
    EXPECT_EQ(PlatResU32(&r), uint32_t(PLAT_DLG_MODALFRAME));
    EXPECT_EQ(PlatResI16(&r), 0);
    EXPECT_EQ(PlatResI16(&r), 0);
    EXPECT_EQ(PlatResI16(&r), 125);
    EXPECT_EQ(PlatResI16(&r), 69);
    EXPECT_EQ(Text(&r), u"New High Score");
    // The count has to match the six entries of the table below. With any other count the loop
    // would read past the controls or leave some unread, so the test stops here.
    ASSERT_EQ(PlatResU16(&r), 6);
    struct Control {
        // The id is unsigned, so the script's -1 reads back as 0xFFFF. Positions are signed, which
        // lets the radio button keep its x of -3.
        uint16_t kind, id;
        int16_t x, y, w, h;
        uint32_t style;
        std::u16string text;
    };
    // The entries stand in script order. The edit control has no text in the script, yet an empty
    // one is stored and has to be read. Its two style words are combined into one value.
    const Control want[] = {
        {PLAT_CTL_STATIC, 0xFFFF, 7, 7, 111, 13, 0, u"Well done!"},
        {PLAT_CTL_EDIT, 101, 7, 23, 111, 13, PLAT_CTS_UPPERCASE | PLAT_CTS_TABSTOP, u""},
        {PLAT_CTL_DEFBUTTON, 1, 7, 48, 50, 14, 0, u"OK"},
        {PLAT_CTL_RADIO, 109, -3, 93, 25, 10, PLAT_CTS_GROUP, u"On"},
        {PLAT_CTL_ICON, 0xFFFF, 11, 8, 20, 20, 0, u"10"},
        // An icon named by its statement's name holds its number, as the platform reads it.
        {PLAT_CTL_ICON, 0xFFFF, 40, 8, 20, 20, 0, u"12"},
    };
    for (const Control& c : want) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(PlatResU16(&r), c.kind);
        EXPECT_EQ(PlatResU16(&r), c.id);
        EXPECT_EQ(PlatResI16(&r), c.x);
        EXPECT_EQ(PlatResI16(&r), c.y);
        EXPECT_EQ(PlatResI16(&r), c.w);
        EXPECT_EQ(PlatResI16(&r), c.h);
        EXPECT_EQ(PlatResU32(&r), c.style);
        EXPECT_EQ(Text(&r), c.text);
    }
    // Ending exactly at the end shows that the six controls account for all the data, with no
    // bytes left over.
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.pos, r.end);
}

// The menu is read back through the reader, the menu bar compared byte for byte.
TEST(MenuStatements, WriteMenusAndMenuBars) {
    ScratchFolder dir;
    ResourceSet set;
    std::string error;
    ASSERT_TRUE(CompileText(dir,
                            "menu MENU_7800 7800\n"
                            "    popup \"Game\"\n"
                            "        item 1800 \"New Game\"\n"
                            "        separator\n"
                            "        item 1816 \"Exit\" grayed\n"
                            "    popup \"Tools\"\n"
                            "        item 1809 \"About\"\n"
                            "end\n"
                            "menubar MENUBAR_7800 7800 7800\n"
                            "    button 1850 1450 0 dropdown enabled\n"
                            "    button 1851 1451 none\n"
                            "end\n",
                            &set, &error))
        << error;
    const Resource* menu = FindIn(set, PLAT_RT_MENU, 7800);
    ASSERT_NE(menu, nullptr);
    PlatResReader r = PlatResReaderOf(menu->data.data(), uint32_t(menu->data.size()));
    // Two popups. Each holds its title, its item count and then its items, and each item is stored
    // as flags, id and text.
    EXPECT_EQ(PlatResU16(&r), 2);
    EXPECT_EQ(Text(&r), u"Game");
    // The separator counts as an item, so Game has three: New Game, the separator and Exit.
    EXPECT_EQ(PlatResU16(&r), 3);
    EXPECT_EQ(PlatResU16(&r), 0);
    EXPECT_EQ(PlatResU16(&r), 1800);
    EXPECT_EQ(Text(&r), u"New Game");
    // A separator still takes up all three fields, with id 0 and an empty text. Skipping them
    // would put the reader out of step for Exit.
    EXPECT_EQ(PlatResU16(&r), PLAT_MENU_SEPARATOR);
    EXPECT_EQ(PlatResU16(&r), 0);
    EXPECT_EQ(Text(&r), u"");
    EXPECT_EQ(PlatResU16(&r), PLAT_MENU_GRAYED);
    EXPECT_EQ(PlatResU16(&r), 1816);
    EXPECT_EQ(Text(&r), u"Exit");
    EXPECT_EQ(Text(&r), u"Tools");
    EXPECT_EQ(PlatResU16(&r), 1);
    EXPECT_EQ(PlatResU16(&r), 0);
    EXPECT_EQ(PlatResU16(&r), 1809);
    EXPECT_EQ(Text(&r), u"About");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.pos, r.end);

    const Resource* bar = FindIn(set, PLAT_RT_MENUBAR, 7800);
    ASSERT_NE(bar, nullptr);
    // Words of 16 bits, low byte first: 0x78, 0x1E is 0x1E78, or 7800, and the next word counts
    // two buttons. Each button then takes four words: 0x073A is 1850, 0x05AA is 1450, then 0, then
    // its flags. The second button's "none" is stored as 0xFFFF, and its flags are 0 because it
    // names none.
    std::vector<uint8_t> want = {0x78,
                                 0x1E,
                                 2,
                                 0,
                                 0x3A,
                                 0x07,
                                 0xAA,
                                 0x05,
                                 0,
                                 0,
                                 PLAT_MENUBAR_DROPDOWN | PLAT_MENUBAR_ENABLED,
                                 0,
                                 0x3B,
                                 0x07,
                                 0xAB,
                                 0x05,
                                 0xFF,
                                 0xFF,
                                 0,
                                 0};
    EXPECT_EQ(bar->data, want);
}

TEST(UiStatements, ReportTheLineOfABadEntry) {
    const ScriptMistake cases[] = {
        {"dialog DIALOG_1 1 0 0 10 10\n    knob 3 0 0 1 1\nend\n", nullptr, 2},
        {"dialog DIALOG_1 1 0 0 10 10\n    text 3 0 0 -1 1\nend\n", nullptr, 2},
        {"dialog DIALOG_1 1 0 0 10 10\n    text 3 0 0 1 1 \"a\" \"b\"\nend\n", nullptr, 2},
        {"dialog DIALOG_1 1 0 0 10 10\n    text 3 0 0 1 1 bold\nend\n", nullptr, 2},
        {"dialog DIALOG_1 1 0 0 10\nend\n", nullptr, 1},
        {"dialog DIALOG_1 1 0 0 10 10\n    text 3 0 0 1 1\n", nullptr, 2},
        {"menu MENU_5 5\n    item 1 \"x\"\nend\n", nullptr, 2},
        {"menu MENU_5 5\n    popup \"a\"\n    item x \"x\"\nend\n", nullptr, 3},
        {"menu MENU_5 5\n    popup a\nend\n", nullptr, 2},
        {"menubar MENUBAR_5 5 5\n    button 1 2\nend\n", nullptr, 2},
        {"menubar MENUBAR_5 5 5\n    button 1 2 3 sticky\nend\n", nullptr, 2},
        {"menubar MENUBAR_5 5\nend\n", nullptr, 1},
    };
    ExpectMistakes(cases);
}

} // namespace
