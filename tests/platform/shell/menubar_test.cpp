// The menu bar: its buttons from the resources, image buttons, popups opening upward, the
// commands they post, and the script's menu command.
#include <gtest/gtest.h>

#include "platform/plat_dialog.h"
#include "platform/plat_menubar.h"
#include "platform/plat_resources.h"
#include "platform/plat_system.h"
#include "platform/platform_internal.h"
#include "platform/shell/ui_internal.h"
#include "tests/support/test_support.h"
#include "tests/support/ui_fixture.h"

namespace {

// Rows of the popups, from the top of the popup window: items 20 pixels, separators 7, after a
// one-pixel border.
int ItemCentreY(const PlatRect& popup, int rowsAbove, int separatorsAbove) {
    // For Exit in the Game popup, with two items and one separator above it, this gives popup.y +
    // 1 + 40 + 7 + 10, that is popup.y + 58. The final 10 is half an item's height.
    return popup.y + 1 + 20 * rowsAbove + 7 * separatorsAbove + 10;
}

// Each test starts with a main window and a shown bar of two text buttons; tests that need images
// call AddImageButtons themselves. The resources are all added before Table() and Count() are
// handed to the platform.
class MenuBarTest : public ::testing::Test {
  protected:
    TestResourceSet res;
    PlatWindow main = 0, bar = 0;

    void SetUp() override {
        res.String(1450, u"Game");
        res.String(1451, u"Tools");
        // A popup is known by its place in this list, Game 0 and Tools 1. The bar's entries below
        // refer to it by that number, and the opening message carries the same number.
        res.Menu(7800, {{u"Game",
                         {{1800, u"New Game", false},
                          {1802, u"Abandon Game...", false},
                          {0, u"", true},
                          {1816, u"Exit", false}}},
                        {u"Tools", {{1805, u"Options...", false}, {1809, u"About", false}}}});
        res.MenuBar(7800, 7800,
                    {{1850, 1450, 0, PLAT_MENUBAR_DROPDOWN | PLAT_MENUBAR_ENABLED},
                     {1851, 1451, 1, PLAT_MENUBAR_DROPDOWN | PLAT_MENUBAR_ENABLED}});
        // Image i of the strip is a grey of 40 + 25 * i, which lets a test tell from one pixel
        // which image a button shows.
        res.Strip(199, 8, 16);
        TestStartPlatform("", res.Table(), res.Count());
        main = TestCreateMainWindow();
        bar = PlatCreateMenuBar(main, 7800);
        ASSERT_NE(bar, 0u);
        PlatShowWindow(bar, true);
    }

    // The separator and the four image buttons, as the game adds them.
    void AddImageButtons() {
        // The index of the strip's first image is the base for the buttons' image numbers. It is 0
        // here because the bar has no images yet.
        int first = PlatMenuBarAddBitmap(bar, 199, 8);
        ASSERT_EQ(first, 0);
        PlatMenuBarButton separator{0, 0, PLAT_MBB_SEPARATOR};
        ASSERT_TRUE(PlatMenuBarInsertButton(bar, 3, &separator));
        // The two arrays run in parallel: command 1820 gets image 6, 1817 image 2, 1801 image 0
        // and 1802 image 4. Command 1802 is also that of the popup's Abandon Game item.
        const int images[] = {6, 2, 0, 4};
        const uint16_t commands[] = {1820, 1817, 1801, 1802};
        for (int i = 0; i < 4; ++i) {
            // Position 4 + i is one past the end each time, as the bar holds 3 + i buttons by
            // then, so the buttons end up in the order of the arrays.
            PlatMenuBarButton b{first + images[i], commands[i], PLAT_MBB_ENABLED};
            ASSERT_TRUE(PlatMenuBarInsertButton(bar, 4 + i, &b));
        }
    }

    // Finds the open popup by its window class. With none open the rectangle stays all zero, so a
    // width of 0 means that no popup exists.
    PlatRect Popup() {
        PlatWindow z[PLAT_MAX_WINDOWS];
        int n = PlatWindowZOrder(z, PLAT_MAX_WINDOWS);
        PlatRect r{};
        for (int i = 0; i < n; ++i)
            if (std::u16string(PlatWindowClassName(z[i])) == u"PlatPopupMenu")
                PlatGetWindowRect(z[i], &r);
        return r;
    }

    // Script coordinates are the client area's: 26 pixels above the device's.
    static std::string Tap(int x, int deviceY) {
        // Device row 300, inside the bar, becomes script row 274.
        return "tap " + std::to_string(x) + " " + std::to_string(deviceY - 26) + "\n";
    }

    // The ids are the low 16 bits of each command message's wparam. Messages add up over all the
    // scripts a test runs, so a later check lists the earlier commands again.
    std::vector<uint32_t> Commands() {
        std::vector<uint32_t> out;
        for (const TestWindowMessage& m : TestMessagesOf(PLAT_MSG_COMMAND))
            out.push_back(uint32_t(m.wparam & 0xFFFF));
        return out;
    }
};

TEST_F(MenuBarTest, TextButtonsComeFromTheResourceAndImageButtonsFollowThem) {
    EXPECT_EQ(PlatMenuBarButtonCount(bar), 2);
    AddImageButtons();
    // The separator asked for at position 3 lands after the two text buttons.
    EXPECT_EQ(PlatMenuBarButtonCount(bar), 7);
    PlatRect tools, music, effects, abandon;
    ASSERT_TRUE(PlatMenuBarGetButtonRect(bar, 1851, &tools));
    ASSERT_TRUE(PlatMenuBarGetButtonRect(bar, 1820, &music));
    ASSERT_TRUE(PlatMenuBarGetButtonRect(bar, 1817, &effects));
    ASSERT_TRUE(PlatMenuBarGetButtonRect(bar, 1802, &abandon));
    EXPECT_GT(music.x, tools.x + tools.w); // the separator's gap between them
    EXPECT_EQ(effects.x, music.x + music.w);
    // The bar is the bottom 26 rows of a screen 320 high, so its buttons start at row 294.
    EXPECT_EQ(music.y, 320 - 26);
    EXPECT_LE(abandon.x + abandon.w, 240);
    EXPECT_EQ(PlatMenuBarGetButtonImage(bar, 1820), 6);
    EXPECT_EQ(PlatMenuBarGetButtonImage(bar, 1850), -1); // a text button has no image
}

TEST_F(MenuBarTest, WithoutItsResourceThereIsNoBar) {
    // The error is cleared first, so that the nonzero value checked below can come only from the
    // failed creation.
    PlatSetLastError(0);
    EXPECT_EQ(PlatCreateMenuBar(main, 99), 0u);
    EXPECT_NE(PlatGetLastError(), 0u);
    // Failure is -1 and not 0, since 0 is a valid index for the first image.
    EXPECT_EQ(PlatMenuBarAddBitmap(0, 199, 8), -1);
    PlatMenuBarButton b{0, 1, PLAT_MBB_ENABLED};
    EXPECT_FALSE(PlatMenuBarInsertButton(0, 0, &b));
    EXPECT_EQ(PlatMenuBarAddBitmap(bar, 198, 8), -1); // no such bitmap
}

TEST_F(MenuBarTest, ChangingAButtonsImageRedrawsTheBarAtOnce) {
    AddImageButtons();
    PlatRect pause;
    ASSERT_TRUE(PlatMenuBarGetButtonRect(bar, 1801, &pause));
    int cx = pause.x + pause.w / 2, cy = pause.y + pause.h / 2;
    uint32_t before = TestScreenPixel(cx, cy);
    // The screen keeps five bits of this channel, so the low three are masked off. Image 0's 40
    // stays 40 and image 1's 65 becomes 64, which still tells them apart.
    EXPECT_EQ(before & 0xF8, uint32_t(40 + 25 * 0) & 0xF8); // image 0's grey
    ASSERT_TRUE(PlatMenuBarSetButtonImage(bar, 1801, 1));
    // No message dispatched in between: the bar drew itself.
    EXPECT_EQ(TestScreenPixel(cx, cy) & 0xF8, uint32_t(40 + 25 * 1) & 0xF8);
    EXPECT_EQ(PlatMenuBarGetButtonImage(bar, 1801), 1);
    EXPECT_FALSE(PlatMenuBarSetButtonImage(bar, 1999, 1));
}

TEST_F(MenuBarTest, AnImageButtonPostsItsCommandWhenReleasedOnIt) {
    AddImageButtons();
    PlatRect effects, pause;
    PlatMenuBarGetButtonRect(bar, 1817, &effects);
    PlatMenuBarGetButtonRect(bar, 1801, &pause);
    // The raw down and up commands take script coordinates, so the 26 rows that Tap subtracts by
    // itself are taken off here by hand.
    int y = effects.y + 10 - 26;
    TestRunScript(Tap(effects.x + 5, effects.y + 10));
    // Pressed on one button and let go on another: nothing.
    TestRunScript("down " + std::to_string(effects.x + 5) + " " + std::to_string(y) + "\nup " +
                  std::to_string(pause.x + 5) + " " + std::to_string(y) + "\n");
    EXPECT_EQ(Commands(), std::vector<uint32_t>{1817});
    EXPECT_TRUE(TestMessagesOf(PLAT_MSG_MENU_OPENING).empty());
}

TEST_F(MenuBarTest, ATextButtonAnnouncesItsPopupThenOpensItAboveTheBar) {
    TestRunScript(Tap(10, 300));
    ASSERT_EQ(TestMessagesOf(PLAT_MSG_MENU_OPENING).size(), 1u);
    // The message's wparam is the popup's number, 0 for Game.
    EXPECT_EQ(TestMessagesOf(PLAT_MSG_MENU_OPENING)[0].wparam, 0u);
    EXPECT_EQ(PlatMenuBarOpenPopup(bar), 0);
    PlatRect popup = Popup();
    EXPECT_EQ(popup.y + popup.h, 320 - 26);
    EXPECT_EQ(popup.x, 0);
    // Two border pixels, three items of 20 and a separator of 7 make 69, so the popup spans rows
    // 225 to 293, just above the bar.
    EXPECT_EQ(popup.h, 2 + 3 * 20 + 7);
    // The expected colour goes to 565 and back, so it is rounded just as the screen's pixel was.
    EXPECT_EQ(TestScreenPixel(popup.x + popup.w - 4, popup.y + 4),
              Plat565ToColor(PlatColorTo565(PLAT_UI_PANEL)));
    // Tapping an item closes the popup and posts its command.
    TestRunScript(Tap(30, ItemCentreY(popup, 1, 0)));
    EXPECT_EQ(PlatMenuBarOpenPopup(bar), -1);
    EXPECT_EQ(Commands(), std::vector<uint32_t>{1802});
    // A separator chooses nothing and the popup stays.
    TestRunScript(Tap(10, 300) + Tap(30, popup.y + 1 + 40 + 3));
    // Row popup.y + 44 is past the border and two items, 3 pixels into the separator. The old
    // rectangle still holds because the popup reopens in the same place.
    EXPECT_EQ(PlatMenuBarOpenPopup(bar), 0);
    EXPECT_EQ(Commands(), std::vector<uint32_t>{1802});
}

TEST_F(MenuBarTest, ATapOutsideAnOpenPopupClosesItAndGoesNoFurther) {
    // Row 100 is well above the popup, which starts at row 225. The tap is used up by closing it,
    // so the main window gets no stylus message.
    TestRunScript(Tap(10, 300) + Tap(120, 100));
    EXPECT_EQ(PlatMenuBarOpenPopup(bar), -1);
    EXPECT_TRUE(TestMessagesOf(PLAT_MSG_STYLUS_DOWN).empty());
    EXPECT_TRUE(Commands().empty());
    // The open button closes its own popup too.
    TestRunScript(Tap(10, 300) + Tap(10, 300));
    EXPECT_EQ(PlatMenuBarOpenPopup(bar), -1);
    // One announcement comes from each script's first tap; the tap that closes the popup by its
    // own button adds none.
    EXPECT_EQ(TestMessagesOf(PLAT_MSG_MENU_OPENING).size(), 2u);
}

TEST_F(MenuBarTest, PressingDraggingAndReleasingChoosesAnItem) {
    // The popup opens on the press, not the release, so its rectangle can be read while the stylus
    // is still down.
    TestRunScript("down 10 274\n");
    PlatRect popup = Popup();
    int exitY = ItemCentreY(popup, 2, 1) - 26;
    // The first move, to device row 266, touches the separator on the way; the release at device
    // row 283 is on Exit, and the item under the release is the one chosen.
    TestRunScript("move 20 240\nmove 20 " + std::to_string(exitY) + "\nup 20 " +
                  std::to_string(exitY) + "\n");
    EXPECT_EQ(Commands(), std::vector<uint32_t>{1816});
    EXPECT_EQ(PlatMenuBarOpenPopup(bar), -1);
}

TEST_F(MenuBarTest, TappingTheOtherMenuSwitchesPopups) {
    PlatRect tools;
    PlatMenuBarGetButtonRect(bar, 1851, &tools);
    // A single tap on the other button both closes the first popup and opens the second, unlike a
    // tap elsewhere, which just closes.
    TestRunScript(Tap(10, 300) + Tap(tools.x + 5, 300));
    std::vector<TestWindowMessage> opened = TestMessagesOf(PLAT_MSG_MENU_OPENING);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].wparam, 1u);
    EXPECT_EQ(PlatMenuBarOpenPopup(bar), 1);
    EXPECT_EQ(Popup().x, tools.x);
}

TEST_F(MenuBarTest, AScriptChoosesItemsByTheirLabels) {
    // The label match ignores case and the trailing dots: "tools options" finds "Options..." under
    // "Tools". Quotes hold a label with a space together.
    TestRunScript("menu Game \"New Game\"\nmenu tools options\n");
    std::vector<uint32_t> order;
    // Both kinds of message go into one list to check their order. Adding 10000 to a popup's
    // number keeps it apart from the command ids, which are all below 2000.
    for (const TestWindowMessage& m : g_testMessages)
        if (m.message == PLAT_MSG_MENU_OPENING || m.message == PLAT_MSG_COMMAND)
            order.push_back(m.message == PLAT_MSG_COMMAND ? uint32_t(m.wparam)
                                                          : 10000 + uint32_t(m.wparam));
    // Each popup is announced before its item's command, as when a player opens it.
    EXPECT_EQ(order, (std::vector<uint32_t>{10000, 1800, 10001, 1805}));
    ASSERT_NE(g_platMenuChooser, nullptr);
    // Options exists, but under Tools: an item is looked for only in the menu named.
    EXPECT_FALSE(g_platMenuChooser("Game", u"Options"));
    EXPECT_FALSE(g_platMenuChooser("Help", u"About"));
    // The chooser lasts as long as the bar, so destroying the bar must clear the pointer.
    PlatDestroyWindow(bar);
    EXPECT_EQ(g_platMenuChooser, nullptr);
}

// Shown in another language, the bar takes its texts again and lays its buttons out for them;
// a script names the items in the program's own words or in the language's.
TEST_F(MenuBarTest, AnotherLanguagesTextsAreTakenAgainAndScriptsStillReadInEnglish) {
    // The ids and commands match the English resources and only the texts differ, so the same
    // commands are expected in either language.
    TestResourceSet german;
    german.String(1450, u"Spielrunde");
    german.String(1451, u"Extras");
    german.Menu(7800, {{u"Spielrunde",
                        {{1800, u"Neues Spiel", false},
                         {1802, u"Spiel aufgeben...", false},
                         {0, u"", true},
                         {1816, u"Beenden", false}}},
                       {u"Extras", {{1805, u"Optionen...", false}, {1809, u"Über", false}}}});
    static PlatLanguage de;
    // Assigned apart from its definition, because a static's initializer runs just once and would
    // keep the table of the first run.
    de = PlatLanguage{"de", german.Table(), german.Count()};
    static const PlatLanguage* const languages[] = {&de};
    PlatSetLanguages(languages, 1);
    AddImageButtons();
    PlatRect before, after;
    ASSERT_TRUE(PlatMenuBarGetButtonRect(bar, 1851, &before));
    ASSERT_TRUE(PlatSetLanguage("de"));
    EXPECT_TRUE(PlatMenuBarReloadTexts(bar));
    ASSERT_TRUE(PlatMenuBarGetButtonRect(bar, 1851, &after));
    EXPECT_GT(after.x, before.x); // "Spielrunde" is wider than "Game"
    // Reloading the texts keeps the separator and the image buttons that were inserted at run
    // time.
    EXPECT_EQ(PlatMenuBarButtonCount(bar), 7);
    // The three lines try English names, German names, and German names in lower case without the
    // dots.
    TestRunScript("menu Game \"New Game\"\nmenu Spielrunde Beenden\nmenu extras optionen\n");
    EXPECT_EQ(Commands(), (std::vector<uint32_t>{1800, 1816, 1805}));
}

TEST_F(MenuBarTest, WhileItsOwnerIsDisabledTheBarOffersOnlyTheInputPanel) {
    AddImageButtons();
    PlatRect effects;
    PlatMenuBarGetButtonRect(bar, 1817, &effects);
    uint32_t lit = TestScreenPixel(effects.x + effects.w / 2, effects.y + effects.h / 2);
    PlatEnableWindow(main, false);
    // No message is dispatched after the disabling, so the bar must have redrawn itself at once,
    // with its buttons dimmed.
    EXPECT_NE(TestScreenPixel(effects.x + effects.w / 2, effects.y + effects.h / 2), lit);
    // Tries the three ways to a command: a text button, an image button and the script's menu
    // command, which obeys the disabled state too.
    TestRunScript(Tap(10, 300) + Tap(effects.x + 5, 300) + "menu Game Exit\n");
    EXPECT_TRUE(TestMessagesOf(PLAT_MSG_MENU_OPENING).empty());
    EXPECT_TRUE(Commands().empty());
    // The input panel's button at the right end raises and lowers it.
    TestRunScript(Tap(230, 306));
    EXPECT_TRUE(PlatIsInputPanelShown());
    TestRunScript(Tap(230, 306));
    EXPECT_FALSE(PlatIsInputPanelShown());
    PlatEnableWindow(main, true);
    EXPECT_EQ(TestScreenPixel(effects.x + effects.w / 2, effects.y + effects.h / 2), lit);
}

TEST_F(MenuBarTest, DisablingTheOwnerClosesAnOpenPopup) {
    TestRunScript(Tap(10, 300));
    ASSERT_EQ(PlatMenuBarOpenPopup(bar), 0);
    PlatEnableWindow(main, false);
    EXPECT_EQ(PlatMenuBarOpenPopup(bar), -1);
    // Popup() gives an empty rectangle, so the popup's window is gone as well as the bar's record
    // of it.
    EXPECT_EQ(Popup().w, 0);
}

} // namespace
