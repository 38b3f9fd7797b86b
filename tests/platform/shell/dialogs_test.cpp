// Dialogs from templates: their size and place, the modal loop and the owner, the keyboard,
// the Done button, the shell's full-screen set-up and requests by control id.
#include <gtest/gtest.h>

#include <string>

#include "platform/backends/headless/headless.h"
#include "platform/plat_dialog.h"
#include "platform/plat_msgbox.h"
#include "platform/plat_text.h"
#include "platform/platform_internal.h"
#include "platform/shell/ui_internal.h"
#include "tests/support/test_support.h"
#include "tests/support/ui_fixture.h"

namespace {

// The tests open dialogs from templates built in memory and let a loaded script play the user,
// since PlatDialogBox returns only once the dialog has ended. The fixture registers the templates
// before it starts the platform, and Run clears old messages, loads the script and opens the
// dialog over the main window. Proc notes what it receives in g_seen, which a test reads after the
// call. Checks that need a live dialog sit inside probe procedures, because the test's own next
// line does not run until the dialog is gone.
enum { FULL = 10, SMALL = 11, TWO_EDITS = 12, CENTRED = 13 };

// What the dialog procedure saw.
struct Seen {
    // Ids in order of arrival, so that a missing or doubled command shows when the list is
    // compared.
    std::vector<uint32_t> commands;
    // Stays -1 until the init message arrives, which keeps it apart from the 0 that Run passes by
    // default.
    intptr_t initParam = -1;
    // Kept after the dialog has closed, so a test can ask whether that window still exists.
    PlatWindow dialog = 0;
    // Starts as true, so the owner test fails unless a character arrives and finds the owner
    // disabled.
    bool ownerEnabledLater = true;
    std::u16string text1, text2;
    // Set by a test before it opens the dialog; when it is not zero, Proc hands it to the shell's
    // set-up.
    uint32_t shellFlags = 0;
};
// Shared by Proc, OwnerProc and the tests. SetUp clears it, and a test that compares the commands
// of several dialogs must clear it in between, as Proc only appends.
Seen g_seen;

// Ends the dialog on OK or Cancel, with that id as the result; other commands are noted and leave
// it open. The return value tells the dialog code whether the message was handled.
bool Proc(PlatWindow dialog, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    switch (message) {
    case PLAT_MSG_INITDIALOG:
        g_seen.initParam = lparam;
        g_seen.dialog = dialog;
        if (g_seen.shellFlags) PlatShellInitDialog(dialog, g_seen.shellFlags);
        return true;
    case PLAT_MSG_CHAR:
        // Looked at on a typed character and not on the init message, since a dialog that ends
        // during its init message never disables its owner.
        g_seen.ownerEnabledLater = PlatIsWindowEnabled(PlatGetParent(dialog));
        return false;
    case PLAT_MSG_COMMAND: {
        // The control id is in the low 16 bits, so 0x10001 would still give 1.
        uint32_t id = uint32_t(wparam & 0xFFFF);
        g_seen.commands.push_back(id);
        if (id == PLAT_ID_OK || id == PLAT_ID_CANCEL) {
            // Read before the dialog is ended, while its controls exist. In a dialog without these
            // ids the failed read still leaves an empty string, so the uninitialised buffer is
            // never copied as it is.
            char16_t buf[64];
            PlatGetDlgItemText(dialog, 101, buf, 64);
            g_seen.text1 = buf;
            PlatGetDlgItemText(dialog, 102, buf, 64);
            g_seen.text2 = buf;
            PlatEndDialog(dialog, int(id));
        }
        return true;
    }
    default:
        return false;
    }
}

class DialogsTest : public ::testing::Test {
  protected:
    TestResourceSet res;
    PlatWindow main = 0;

    void SetUp() override {
        g_seen = Seen{};
        // There is no OK, Cancel or default button here, so an OK from this dialog has to come
        // from the Done button.
        res.Dialog(FULL, PLAT_DLG_FULLSCREEN, 0, 0, 138, 154, u"",
                   {{PLAT_CTL_STATIC, -1, 10, 9, 30, 10, 0, u"Shading"},
                    {PLAT_CTL_COMBOLIST, 320, 46, 7, 85, 60, PLAT_CTS_TABSTOP, u""}});
        res.Dialog(
            SMALL, PLAT_DLG_MODALFRAME, 0, 0, 125, 69, u"New High Score",
            {{PLAT_CTL_STATIC, -1, 7, 7, 111, 13, 0, u"Well done! Enter your name..."},
             {PLAT_CTL_EDIT, 101, 7, 23, 111, 13, PLAT_CTS_UPPERCASE | PLAT_CTS_TABSTOP, u""},
             {PLAT_CTL_DEFBUTTON, 1, 7, 48, 50, 14, PLAT_CTS_TABSTOP, u"OK"},
             {PLAT_CTL_BUTTON, 2, 61, 48, 50, 14, PLAT_CTS_TABSTOP, u"Cancel"}});
        // These fields lack the upper-case style of the small dialog's field, so typed letters can
        // be compared as they were typed.
        res.Dialog(TWO_EDITS, PLAT_DLG_CENTER | PLAT_DLG_MODALFRAME, 0, 0, 100, 60, u"Two",
                   {{PLAT_CTL_STATIC, -1, 4, 4, 80, 10, 0, u"Two fields"},
                    {PLAT_CTL_EDIT, 101, 4, 16, 90, 12, PLAT_CTS_TABSTOP, u""},
                    {PLAT_CTL_EDIT, 102, 4, 30, 90, 12, PLAT_CTS_TABSTOP, u""},
                    {PLAT_CTL_DEFBUTTON, 1, 4, 44, 40, 14, PLAT_CTS_TABSTOP, u"OK"}});
        res.Dialog(CENTRED, PLAT_DLG_CENTER, 0, 0, 60, 40, u"",
                   {{PLAT_CTL_BUTTON, 7, 2, 2, 40, 14, 0, u"Go"}});
        // Too short: the control the template announces is not there.
        std::vector<uint8_t> damaged = {0, 0, 0, 0, 0, 0, 0, 0, 20, 0, 20, 0, 0, 0, 1, 0, 4, 0};
        res.Add(PLAT_RT_DIALOG, 14, damaged);
        // Table and count are passed only after the last resource was added, and the main window
        // is made once the platform runs.
        TestStartPlatform("", res.Table(), res.Count());
        main = TestCreateMainWindow();
    }

    // Blocks until the dialog ends and returns its result. Old messages are drained and forgotten
    // first, so message counts cover this dialog alone. A script that runs out without ending the
    // dialog does not hang: the close request that follows ends it with Cancel.
    int Run(int id, const std::string& script, intptr_t param = 0) {
        TestDrain();
        g_testMessages.clear();
        HeadlessLoadScript(script.c_str());
        return PlatDialogBox(id, main, Proc, param);
    }
};

int WindowCount(void) {
    PlatWindow z[PLAT_MAX_WINDOWS];
    return PlatWindowZOrder(z, PLAT_MAX_WINDOWS);
}

// The result is in device pixels, where the client area starts at y 26, while script coordinates
// start at the client area.
PlatRect RectOf(PlatWindow w) {
    PlatRect r{};
    PlatGetWindowRect(w, &r);
    return r;
}

TEST_F(DialogsTest, WithoutAUsableTemplateNoDialogIsMade) {
    int windowsBefore = WindowCount();
    // Nothing is registered under 99, and 14 is the damaged template; both give -1, which is no
    // control's id.
    EXPECT_EQ(Run(99, ""), -1);
    EXPECT_EQ(Run(14, ""), -1);
    EXPECT_EQ(g_seen.dialog, 0u); // the procedure never ran
    EXPECT_TRUE(PlatIsWindowEnabled(main));
    EXPECT_EQ(WindowCount(), windowsBefore);
}

// The tap's y of -13 is counted from the client area, which starts 26 pixels down, so it lands at
// 13 on the device, halfway down the navigation bar.
TEST_F(DialogsTest, AFullScreenTemplateFillsTheScreenBetweenTheBarsAndHasTheDoneButton) {
    // The Done button ("ok" at the right end of the navigation bar) sends OK.
    int result = Run(FULL, "wait 10\ntap 225 -13\nwait 10\n");
    EXPECT_EQ(result, PLAT_ID_OK);
    EXPECT_EQ(g_seen.commands, std::vector<uint32_t>{PLAT_ID_OK});
    EXPECT_EQ(g_seen.initParam, 0);
}

TEST_F(DialogsTest, DialogUnitsBecomePixelsWithBaseUnitsSevenByFourteen) {
    struct Probe {
        static bool P(PlatWindow dialog, uint32_t message, uintptr_t, intptr_t) {
            if (message != PLAT_MSG_INITDIALOG) return false;
            PlatRect r = RectOf(dialog), edit{};
            PlatGetDlgItemRect(dialog, 101, &edit);
            EXPECT_EQ(r.w, 218); // 125 x 7 / 4
            EXPECT_EQ(r.h, 120); // 69 x 14 / 8
            // The field starts at 7, 23 in dialog units: 7 x 7 / 4 is 12.25 and 23 x 14 / 8 is
            // 40.25, both cut to whole pixels.
            EXPECT_EQ(edit.x, 12);
            EXPECT_EQ(edit.y, 40);
            EXPECT_EQ(edit.w, 206 - 12);
            // The edges are converted, not the size: (23 + 13) x 14 / 8 is 63, and less 40 that
            // leaves 23, where 13 x 14 / 8 alone would be cut to 22.
            EXPECT_EQ(edit.h, 63 - 40);
            EXPECT_TRUE(PlatGetWindowStyle(dialog) & PLAT_WS_MODAL_FRAME);
            EXPECT_FALSE(PlatGetWindowStyle(dialog) & PLAT_WS_DONE_BUTTON);
            PlatEndDialog(dialog, 5);
            return true;
        }
        static bool Full(PlatWindow dialog, uint32_t message, uintptr_t, intptr_t) {
            if (message != PLAT_MSG_INITDIALOG) return false;
            PlatRect r = RectOf(dialog);
            EXPECT_EQ(r.x, 0);
            // Two bars of 26 pixels leave 268 of the 320 rows. The template's own 138 by 154 units
            // would make 241 by 269 pixels, so the full-screen style overrides them.
            EXPECT_EQ(r.y, 26);
            EXPECT_EQ(r.w, 240);
            EXPECT_EQ(r.h, 268);
            EXPECT_TRUE(PlatGetWindowStyle(dialog) & PLAT_WS_DONE_BUTTON);
            PlatEndDialog(dialog, 6);
            return true;
        }
        static bool Centred(PlatWindow dialog, uint32_t message, uintptr_t, intptr_t) {
            if (message != PLAT_MSG_INITDIALOG) return false;
            PlatRect r = RectOf(dialog);
            // 60 by 40 units are 105 by 70 pixels. Centring is within the area between the bars,
            // with the odd pixel dropped: x is 67 and y is 26 + 99 = 125.
            EXPECT_EQ(r.x, (240 - 105) / 2);
            EXPECT_EQ(r.y, 26 + (268 - 70) / 2);
            PlatEndDialog(dialog, 7);
            return true;
        }
    };
    // Ended while it opens: the result comes back and nothing was ever shown.
    EXPECT_EQ(PlatDialogBox(SMALL, main, Probe::P, 0), 5);
    EXPECT_EQ(PlatDialogBox(FULL, main, Probe::Full, 0), 6);
    EXPECT_EQ(PlatDialogBox(CENTRED, main, Probe::Centred, 0), 7);
    // The owner was neither disabled nor enabled again, so it got no such message and kept the
    // activation throughout.
    EXPECT_TRUE(TestMessagesOf(PLAT_MSG_ENABLE).empty());
    EXPECT_EQ(PlatGetActiveWindow(), main);
}

// An owner that notes, when it is enabled again, whether the dialog was still there.
bool g_dialogAliveAtEnable;
// One entry for each enable message, false when the owner is disabled and true when it is enabled.
std::vector<bool> g_enables;
intptr_t OwnerProc(PlatWindow w, uint32_t m, uintptr_t wp, intptr_t lp) {
    if (m == PLAT_MSG_ENABLE) {
        g_enables.push_back(wp != 0);
        if (wp)
            g_dialogAliveAtEnable =
                PlatIsWindow(g_seen.dialog) && PlatIsWindowVisible(g_seen.dialog);
    }
    return PlatDefWindowProc(w, m, wp, lp);
}

TEST_F(DialogsTest, TheOwnerIsDisabledWhileOpenAndEnabledAgainBeforeTheDialogGoes) {
    PlatRegisterClass(u"Owner", OwnerProc, 0, 0xFFFFFF);
    PlatWindow owner = PlatCreateWindow(u"Owner", u"Owner", PLAT_WS_VISIBLE, 0, 26, 240, 268, 0);
    PlatSetActiveWindow(owner);
    // Cleared after the owner is made and activated, so that only the changes caused by the dialog
    // are compared.
    g_enables.clear();
    // The x produces the character on which Proc looks at the owner; Enter then presses the
    // default button.
    HeadlessLoadScript("key x\nkey enter\n");
    EXPECT_EQ(PlatDialogBox(SMALL, owner, Proc, 0), PLAT_ID_OK);
    EXPECT_FALSE(g_seen.ownerEnabledLater);
    EXPECT_EQ(g_enables, (std::vector<bool>{false, true}));
    EXPECT_TRUE(g_dialogAliveAtEnable);
    EXPECT_FALSE(PlatIsWindow(g_seen.dialog));
    EXPECT_TRUE(PlatIsWindowEnabled(owner));
    EXPECT_EQ(PlatGetActiveWindow(), owner);
}

TEST_F(DialogsTest, TheOwnerHearsWhichOfItsOwnWindowsTookTheActivation) {
    Run(SMALL, "key enter\n");
    std::vector<TestWindowMessage> acts = TestMessagesOf(PLAT_MSG_ACTIVATE);
    // The lines below index both entries, one for losing the activation and one for getting it
    // back, so a wrong count has to stop the test here.
    ASSERT_EQ(acts.size(), 2u);
    EXPECT_EQ(acts[0].wparam, uintptr_t(PLAT_WA_INACTIVE));
    EXPECT_EQ(PlatWindow(acts[0].lparam), g_seen.dialog);
    EXPECT_EQ(acts[1].wparam, uintptr_t(PLAT_WA_ACTIVE));
}

TEST_F(DialogsTest, TheOwnersTimersKeepRunningWhileTheDialogIsOpen) {
    PlatSetTimer(main, 1, 10);
    Run(SMALL, "wait 200\nkey escape\n");
    // A wait of 200 with a period of 10 has room for 20 ticks, and one may be missing at the edge.
    // Run forgets earlier messages, so ticks from before the dialog do not count.
    EXPECT_GE(TestMessagesOf(PLAT_MSG_TIMER).size(), 19u);
    PlatKillTimer(main, 1);
}

TEST_F(DialogsTest, EnterPressesTheDefaultButtonEscapeTheCancelButtonOrElseDone) {
    const struct {
        int dialog;
        const char* key;
        int result;
    } cases[] = {
        {SMALL, "key enter\n", PLAT_ID_OK},
        {SMALL, "key escape\n", PLAT_ID_CANCEL},
        {FULL, "key escape\n", PLAT_ID_OK}, // no Cancel button: Done
        {FULL, "key enter\n", PLAT_ID_OK},
    };
    for (const auto& c : cases) {
        g_seen = Seen{};
        EXPECT_EQ(Run(c.dialog, c.key), c.result) << c.dialog << " " << c.key;
        // The key has to arrive as exactly one command, whose id is then the dialog's result.
        EXPECT_EQ(g_seen.commands, std::vector<uint32_t>{uint32_t(c.result)});
    }
}

TEST_F(DialogsTest, AButtonTapIsACommandOfItsId) {
    // The Cancel button of the small dialog: x 61..111 dlu, y 48..62 dlu, in a dialog at
    // (11, 100) on the device.
    PlatRect cancel{11 + 61 * 7 / 4, 100 + 48 * 14 / 8, 50 * 7 / 4, 14 * 14 / 8};
    // The point is 10 right and 5 down from the button's corner: x is 11 + 106 + 10 = 127, and y
    // is 100 + 84 + 5 - 26 = 163, where the 26 turns device rows into client rows.
    std::string at = std::to_string(cancel.x + 10) + " " + std::to_string(cancel.y + 5 - 26);
    g_seen = Seen{};
    // Moves the dialog to a known place while it opens, so the tap's position does not depend on
    // where the template would put it.
    struct Centre {
        static bool P(PlatWindow dialog, uint32_t message, uintptr_t wparam, intptr_t lparam) {
            if (message == PLAT_MSG_INITDIALOG) {
                PlatRect r = RectOf(dialog);
                r.x = 11;
                r.y = 100;
                PlatMoveWindow(dialog, &r);
            }
            return Proc(dialog, message, wparam, lparam);
        }
    };
    TestDrain();
    HeadlessLoadScript(("tap " + at + "\n").c_str());
    EXPECT_EQ(PlatDialogBox(SMALL, main, Centre::P, 0), PLAT_ID_CANCEL);
    // Pressed on the button and released off it: no command; the close request ends it.
    g_seen = Seen{};
    TestDrain();
    HeadlessLoadScript(("down " + at + "\nup 2 2\n").c_str());
    EXPECT_EQ(PlatDialogBox(SMALL, main, Centre::P, 0), PLAT_ID_CANCEL);
    // Both runs return Cancel, so only the empty list shows that the button was not pressed in the
    // second one.
    EXPECT_TRUE(g_seen.commands.empty());
}

TEST_F(DialogsTest, ARequestToCloseTheProgramEndsTheDialogWithCancel) {
    // The script runs out with nothing pressed. Unlike Escape, which falls back to Done in this
    // dialog, the close request gives Cancel although there is no such button, and the procedure
    // hears no command.
    EXPECT_EQ(Run(FULL, "wait 50\n"), PLAT_ID_CANCEL);
    EXPECT_TRUE(g_seen.commands.empty());
    EXPECT_FALSE(PlatIsWindow(g_seen.dialog));
}

TEST_F(DialogsTest, TheParameterReachesTheProcedureAndTheFocusItsFirstField) {
    // The static text comes first in the template but cannot take the focus, so a and b go to
    // field 101. Tab moves on to 102, and Enter presses OK from there.
    EXPECT_EQ(Run(TWO_EDITS, "key a\nkey b\nkey tab\nkey c\nkey enter\n", 1234), PLAT_ID_OK);
    EXPECT_EQ(g_seen.initParam, 1234);
    EXPECT_EQ(g_seen.text1, u"ab");
    EXPECT_EQ(g_seen.text2, u"c");
}

TEST_F(DialogsTest, TheShellMakesADialogFullScreenWithTheDoneButton) {
    // Must be set after SetUp has cleared the record and before the dialog opens, because Proc
    // reads it on the init message.
    g_seen.shellFlags = PLAT_SHIDI_DONEBUTTON | PLAT_SHIDI_FULLSCREEN;
    struct Probe {
        static bool P(PlatWindow dialog, uint32_t message, uintptr_t wparam, intptr_t lparam) {
            // Proc goes first, since its init branch calls the shell's set-up, whose effect is
            // measured below.
            bool handled = Proc(dialog, message, wparam, lparam);
            if (message == PLAT_MSG_INITDIALOG) {
                PlatRect r = RectOf(dialog);
                EXPECT_EQ(r.y, 26);
                EXPECT_EQ(r.w, 240);
                EXPECT_EQ(r.h, 268);
                // The small template asks for the modal frame and has no Done button, so both
                // styles were changed by the shell.
                EXPECT_TRUE(PlatGetWindowStyle(dialog) & PLAT_WS_DONE_BUTTON);
                EXPECT_FALSE(PlatGetWindowStyle(dialog) & PLAT_WS_MODAL_FRAME);
            }
            return handled;
        }
    };
    TestDrain();
    HeadlessLoadScript("tap 225 -13\n");
    EXPECT_EQ(PlatDialogBox(SMALL, main, Probe::P, 0), PLAT_ID_OK);
    EXPECT_FALSE(PlatShellInitDialog(main, PLAT_SHIDI_FULLSCREEN)); // not a dialog
}

// The title is drawn in gold on the bar's indigo: gold pixels in its row measure it.
int GoldInTitle(void) {
    int n = 0;
    // The gold is taken to 565 and back before it is compared, because pixels on the screen have
    // been through the same rounding.
    for (int x = 26; x < 200; ++x)
        for (int y = 6; y < 20; ++y)
            n += TestScreenPixel(x, y) == Plat565ToColor(PlatColorTo565(PLAT_UI_GOLD));
    return n;
}
int g_titleWhileOpen;
// Measures when a key goes down, before Proc sees the message and before the key can end the
// dialog and take its title away.
bool TitleProbe(PlatWindow dialog, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    if (message == PLAT_MSG_KEYDOWN) g_titleWhileOpen = GoldInTitle();
    return Proc(dialog, message, wparam, lparam);
}

TEST_F(DialogsTest, TheNavigationBarShowsADialogsTitleOrElseItsOwners) {
    int owner = GoldInTitle();
    TestDrain();
    HeadlessLoadScript("key enter\n");
    PlatDialogBox(SMALL, main, TitleProbe, 0);
    // Shows that the count really finds the title; with no gold at all the comparisons after it
    // would prove little.
    EXPECT_GT(owner, 20);
    EXPECT_GT(g_titleWhileOpen, owner); // "New High Score" is longer than "Pavonix"
    TestDrain();
    HeadlessLoadScript("key escape\n");
    PlatDialogBox(FULL, main, TitleProbe, 0); // no title of its own
    // The first dialog left a larger number behind, so equality also proves that this dialog was
    // measured anew.
    EXPECT_EQ(g_titleWhileOpen, owner);
}

TEST_F(DialogsTest, RequestsForControlsThatDoNotExistFail) {
    struct Probe {
        static bool P(PlatWindow dialog, uint32_t message, uintptr_t, intptr_t) {
            if (message != PLAT_MSG_INITDIALOG) return false;
            // Filled beforehand, so the check for an empty string proves that the failed read
            // wrote the terminator.
            char16_t buf[8] = u"x";
            EXPECT_FALSE(PlatSetDlgItemText(dialog, 999, u"a"));
            EXPECT_EQ(PlatGetDlgItemText(dialog, 999, buf, 8), 0u);
            EXPECT_EQ(buf[0], 0);
            // Control 101 exists in the dialog, but the parent is the main window and has no such
            // control.
            EXPECT_FALSE(PlatSetDlgItemText(PlatGetParent(dialog), 101, u"a"));
            // An id that exists but belongs to another kind of control fails just as a missing one
            // does.
            EXPECT_EQ(PlatListAddItem(dialog, 101, u"an edit field has no items"), -1);
            EXPECT_FALSE(PlatSliderSetPos(dialog, 101, 3));
            EXPECT_EQ(PlatTabGetSelection(dialog, 101), -1);
            EXPECT_FALSE(PlatHasDlgItem(dialog, -1)); // statics without an id are not addressed
            PlatEndDialog(dialog, 1);
            return true;
        }
    };
    EXPECT_EQ(PlatDialogBox(SMALL, main, Probe::P, 0), 1);
}

TEST_F(DialogsTest, TextLongerThanAControlHoldsIsCut) {
    struct Probe {
        static bool P(PlatWindow dialog, uint32_t message, uintptr_t, intptr_t) {
            if (message != PLAT_MSG_INITDIALOG) return false;
            std::u16string longText(1000, u'w');
            EXPECT_TRUE(PlatSetDlgItemText(dialog, 101, longText.c_str()));
            char16_t buf[1024];
            EXPECT_EQ(PlatGetDlgItemText(dialog, 101, buf, 1024), 255u); // an edit field's limit
            // The count leaves out the terminator: a buffer of 4 takes three characters and the
            // closing zero.
            EXPECT_EQ(PlatGetDlgItemText(dialog, 101, buf, 4), 3u);
            EXPECT_EQ(std::u16string(buf), u"www");
            PlatEndDialog(dialog, 1);
            return true;
        }
    };
    PlatDialogBox(SMALL, main, Probe::P, 0);
}

} // namespace
