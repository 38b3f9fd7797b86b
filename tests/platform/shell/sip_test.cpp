// The soft input panel: where it sits, and its keys typing like the host keyboard.
#include <gtest/gtest.h>

#include <string>

#include "platform/backend.h"
#include "platform/plat_dialog.h"
#include "platform/shell/ui_internal.h"
#include "tests/support/test_support.h"
#include "tests/support/ui_fixture.h"

namespace {

// Raises the input panel for a fresh main window before each test, plays stylus scripts on it and
// compares what the window received. Key turns a panel key into a script line aimed at its centre,
// TestRunScript plays the joined lines, and Typed flattens g_testMessages into one string, so a
// whole sequence is checked in one comparison. The list of messages keeps growing during a test,
// so a second comparison needs it cleared first.
class SipTest : public ::testing::Test {
  protected:
    PlatWindow main = 0;
    void SetUp() override {
        TestStartPlatform("", nullptr, 0);
        main = TestCreateMainWindow();
        PlatShowInputPanel(main, true);
    }

    // A key is named by its code or by its character, with 0 for the other. The script's y is 26
    // less than the rectangle's. Each line ends in a newline so that calls can be joined with +.
    static std::string Key(uint32_t key, char16_t c, const char* action = "tap") {
        PlatRect r{};
        EXPECT_TRUE(PlatInputPanelKeyRect(key, c, &r)) << key << " " << int(c);
        return std::string(action) + " " + std::to_string(r.x + r.w / 2) + " " +
               std::to_string(r.y + r.h / 2 - 26) + "\n";
    }

    // What reached the main window: "K<code>" for key messages, the characters as they are.
    static std::u16string Typed() {
        std::u16string out;
        for (const TestWindowMessage& m : g_testMessages) {
            if (m.message == PLAT_MSG_KEYDOWN) out += u"K" + std::u16string(1, char16_t(m.wparam));
            if (m.message == PLAT_MSG_CHAR) out += char16_t(m.wparam);
        }
        return out;
    }
};

TEST_F(SipTest, ItSitsAboveTheMenuBarUntilLowered) {
    EXPECT_TRUE(PlatIsInputPanelShown());
    EXPECT_EQ(TestScreenPixel(120, 214), Plat565ToColor(PlatColorTo565(PLAT_UI_GOLD))); // top edge
    PlatRect q;
    ASSERT_TRUE(PlatInputPanelKeyRect(0, u'q', &q));
    EXPECT_GE(q.y, 214);
    EXPECT_LT(q.y + q.h, 294);
    PlatShowInputPanel(main, false);
    EXPECT_FALSE(PlatIsInputPanelShown());
    // Row 230 was inside the panel, so the window's colour there shows that the area was painted
    // again.
    EXPECT_EQ(TestScreenPixel(120, 230),
              Plat565ToColor(PlatColorTo565(0x88AA66))); // the window under it
}

TEST_F(SipTest, ItsKeysTypeIntoTheFocusedWindowAsTheKeyboardDoes) {
    TestRunScript(Key(0, u'q') + Key(0, u'7') + Key(0, u'.') + Key(PLAT_KEY_BACK, 0) +
                  Key(PLAT_KEY_ENTER, 0) + Key(PLAT_KEY_SPACE, 0));
    // Letters and digits come with their key, punctuation as its character only.
    EXPECT_EQ(Typed(), u"KQqK77.K\b\bK\r\rK  ");
}

TEST_F(SipTest, ShiftHoldsForOneKeyAndCapsForLettersUntilTappedAgain) {
    TestRunScript(Key(PLAT_SIP_SHIFT, 0) + Key(0, u'a') + Key(0, u'a') + Key(PLAT_SIP_SHIFT, 0) +
                  Key(0, u'1'));
    // Shift and a give KAA, the next a is plain again (KAa), and shift with 1 gives K1!.
    EXPECT_EQ(Typed(), u"KAAKAaK1!");
    g_testMessages.clear();
    PlatRect caps{};
    // The caps key sits at the start of the third row, left of 'a'.
    PlatInputPanelKeyRect(0, u'a', &caps);
    std::string capsTap = "tap 10 " + std::to_string(caps.y + caps.h / 2 - 26) + "\n";
    TestRunScript(capsTap + Key(0, u'b') + Key(0, u'2') + capsTap + Key(0, u'b'));
    // Caps makes b a capital (KBB) but leaves 2 a digit (K22); after the second tap b is small
    // (KBb).
    EXPECT_EQ(Typed(), u"KBBK22KBb");
}

TEST_F(SipTest, TheKeyUnderTheStylusWhenItLiftsIsTheOneTyped) {
    PlatRect w{};
    PlatInputPanelKeyRect(0, u'w', &w);
    // The first stroke slides from q to w and types w alone. The second starts on e but lifts
    // above the panel, so it types nothing.
    TestRunScript(Key(0, u'q', "down") + Key(0, u'w', "move") + Key(0, u'w', "up") +
                  Key(0, u'e', "down") + "move 120 100\nup 120 100\n");
    EXPECT_EQ(Typed(), u"KWw");
}

// With a physical keyboard typing, a window's request keeps the panel down; the first touch
// brings it up for that window, and so does the menu bar's button, whatever types.
TEST_F(SipTest, WhereAKeyboardTypesItWaitsForATouchOrItsButton) {
    PlatShowInputPanel(main, false);
    PlatInputUsesTouch(false);
    PlatShowInputPanel(main, true);
    EXPECT_FALSE(PlatIsInputPanelShown());
    EXPECT_EQ(PlatInputPanelTop(), PLAT_SCREEN_HEIGHT - PLAT_MENU_BAR_HEIGHT);
    PlatInputUsesTouch(true);
    EXPECT_TRUE(PlatIsInputPanelShown());
    PlatShowInputPanel(main, false);
    PlatInputUsesTouch(false);
    PlatToggleInputPanel(main);
    EXPECT_TRUE(PlatIsInputPanelShown());
    PlatToggleInputPanel(main);
    EXPECT_FALSE(PlatIsInputPanelShown());
    // Lowered, the panel waits for no touch.
    PlatInputUsesTouch(true);
    EXPECT_FALSE(PlatIsInputPanelShown());
}

TEST_F(SipTest, ItGoesWithTheWindowItWasRaisedFor) {
    PlatWindow other = PlatCreateWindow(u"TestMain", u"", PLAT_WS_VISIBLE, 0, 26, 10, 10, main);
    PlatShowInputPanel(other, true);
    PlatDestroyWindow(other);
    EXPECT_FALSE(PlatIsInputPanelShown());
    // Now the panel belongs to main, so destroying another window must leave it up.
    PlatShowInputPanel(main, true);
    other = PlatCreateWindow(u"TestMain", u"", PLAT_WS_VISIBLE, 0, 26, 10, 10, main);
    PlatDestroyWindow(other);
    EXPECT_TRUE(PlatIsInputPanelShown());
}

} // namespace
