// The controls of dialogs, worked with the stylus and the keys as a player would: sliders,
// radio buttons, drop-down lists, tab strips, edit fields and push buttons, and what they tell
// the dialog procedure.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/backends/headless/headless.h"
#include "platform/plat_dialog.h"
#include "platform/plat_msgbox.h"
#include "platform/platform_internal.h"
#include "tests/support/test_support.h"
#include "tests/support/ui_fixture.h"

namespace {

enum { SOUND = 20, PAGES = 21, LOW_LIST = 22, TALL_LIST = 23 };

// What the controls held when '~' arrived. A run without '~' leaves the previous values in place,
// so such a test can judge only by the events.
struct State {
    int slider = 0;
    int list = -1;
    bool dropped = false;
    int tab = -1;
    std::map<int, bool> checked;
    std::u16string edit;
    bool flashing = false;
};

// Shared by the dialog procedures and the test bodies. SetUp resets all of it for each test, but
// Run clears only the events: rects measured by one run serve the next, and capitalise and limit
// stay in force until changed.
struct Record {
    std::vector<std::string> events; // "cmd ID CODE", "scroll ID CODE POS", "notify ID CODE"
    State state;                     // at the script's closing '~'
    std::map<int, PlatRect> rects;   // device pixels
    bool capitalise = false;
    int limit = 0; // set on field 150 when the dialog opens
};
Record g_rec;

// Asks for every id whichever dialog is open, so only the fields whose controls are in the running
// template mean anything.
void Snapshot(PlatWindow d) {
    State& s = g_rec.state;
    s.slider = PlatSliderGetPos(d, 101);
    s.list = PlatListGetSelection(d, 320);
    s.dropped = PlatListIsDropped(d, 320);
    s.tab = PlatTabGetSelection(d, 201);
    for (int id : {108, 109, 110, 111})
        s.checked[id] = PlatIsDlgItemChecked(d, id);
    // Larger than the 255 characters a field is expected to hold, so one that accepted more would
    // show it here instead of being cut to the right size.
    char16_t buf[300];
    PlatGetDlgItemText(d, 150, buf, 300);
    s.edit = buf;
    s.flashing = PlatEditIsFlashing(d, 150);
}

// The usual dialog procedure: it fills the controls on opening, then logs what they report. It
// changes no control in answer to a report, so any later change in the state is the control's own
// doing. It does not end the dialog either.
bool Proc(PlatWindow d, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    switch (message) {
    case PLAT_MSG_INITDIALOG: {
        // The slider tests count from these numbers: the range spans 512, so a page of 1/8 is 64
        // and a line of 1/32 is 16, starting from the middle.
        PlatSliderSetRange(d, 101, -512, 0);
        PlatSliderSetPos(d, 101, -256);
        // The arguments are the first id, the last id and the one to check, so 109 and 111, the
        // two "On" buttons, start checked.
        PlatCheckRadioButton(d, 108, 109, 109);
        PlatCheckRadioButton(d, 110, 111, 111);
        PlatListAddItem(d, 320, u"Tap and Drag");
        PlatListAddItem(d, 320, u"Tap and Drop");
        // The second item starts selected, so choosing row 0 is a change and choosing row 1 is
        // not.
        PlatListSetSelection(d, 320, 1);
        PlatTabInsertItem(d, 201, 0, u"Intro");
        PlatTabInsertItem(d, 201, 1, u"Support");
        PlatTabInsertItem(d, 201, 2, u"Credits");
        if (g_rec.capitalise) PlatEditSetCapitalise(d, 150, PLAT_CAPS_ALL_WORDS);
        // The text goes in before the limit so that the limit has something to cut: with 7,
        // "abcdefghij" must become "abcdefg".
        if (g_rec.limit) {
            PlatSetDlgItemText(d, 150, u"abcdefghij");
            PlatEditSetLimit(d, 150, g_rec.limit);
        }
        // Item rectangles are relative to the dialog, so its own origin is added to get the device
        // pixels that the tap helpers expect.
        PlatRect dialog;
        PlatGetWindowRect(d, &dialog);
        for (int id : {101, 106, 108, 109, 110, 111, 150, 201, 320}) {
            PlatRect r;
            // Ids missing from this template are skipped, and any rectangle an earlier dialog left
            // for them stays.
            if (PlatGetDlgItemRect(d, id, &r))
                g_rec.rects[id] = PlatRect{dialog.x + r.x, dialog.y + r.y, r.w, r.h};
        }
        return true;
    }
    case PLAT_MSG_CHAR:
        // '~' ends a script: the state is taken before any control sees it.
        if (wparam == u'~') {
            Snapshot(d);
            return true;
        }
        return false;
    case PLAT_MSG_COMMAND:
        // The low 16 bits are the control's id and the bits above them the code: 65856 is 1 *
        // 65536 + 320 and is logged as "cmd 320 1".
        g_rec.events.push_back("cmd " + std::to_string(wparam & 0xFFFF) + " " +
                               std::to_string(wparam >> 16));
        return true;
    case PLAT_MSG_VSCROLL:
        // Here the id comes in lparam, the code in the low word and the position in the high word.
        // The position must go through int16_t to keep its sign: -512 travels as 0xFE00, which
        // would otherwise print as 65024.
        g_rec.events.push_back("scroll " + std::to_string(lparam) + " " +
                               std::to_string(wparam & 0xFFFF) + " " +
                               std::to_string(int16_t(wparam >> 16)));
        return true;
    case PLAT_MSG_NOTIFY: {
        // lparam is a pointer here; its fields are copied into the text at once and the pointer is
        // not kept.
        const PlatNotify* n = reinterpret_cast<const PlatNotify*>(lparam);
        g_rec.events.push_back("notify " + std::to_string(n->id) + " " + std::to_string(n->code));
        return true;
    }
    default:
        return false;
    }
}

// Script coordinates start 26 pixels below the top of the device, so a device y of 126 is written
// as 100; x is the same in both.
std::string At(int x, int deviceY) {
    return std::to_string(x) + " " + std::to_string(deviceY - 26);
}
std::string Tap(int x, int deviceY) {
    return "tap " + At(x, deviceY) + "\n";
}
// The offsets count from the rectangle's top left corner and are not checked against its size; the
// list tests use this to tap rows hanging below the box.
std::string TapIn(const PlatRect& r, int dx, int dy) {
    return Tap(r.x + dx, r.y + dy);
}

class ControlsTest : public ::testing::Test {
  protected:
    TestResourceSet res;
    PlatWindow main = 0;

    void SetUp() override {
        g_rec = Record{};
        res.Dialog(
            SOUND, PLAT_DLG_FULLSCREEN, 0, 0, 138, 154, u"",
            {{PLAT_CTL_COMBOLIST, 320, 46, 7, 85, 60, PLAT_CTS_TABSTOP, u""},
             {PLAT_CTL_SLIDER, 101, 13, 27, 26, 59, PLAT_CTS_TABSTOP, u""},
             {PLAT_CTL_RADIO, 109, 13, 93, 25, 10, PLAT_CTS_GROUP | PLAT_CTS_TABSTOP, u"On"},
             {PLAT_CTL_RADIO, 108, 13, 106, 27, 10, 0, u"Off"},
             {PLAT_CTL_RADIO, 111, 91, 93, 25, 10, PLAT_CTS_GROUP | PLAT_CTS_AUTORADIO, u"On"},
             {PLAT_CTL_RADIO, 110, 91, 106, 27, 10, PLAT_CTS_AUTORADIO, u"Off"},
             {PLAT_CTL_BUTTON, 106, 88, 126, 41, 14, PLAT_CTS_TABSTOP, u"Default"}});
        res.Dialog(
            PAGES, PLAT_DLG_FULLSCREEN, 0, 0, 138, 154, u"",
            {{PLAT_CTL_TAB, 201, 1, 34, 135, 60, PLAT_CTS_TABSTOP, u""},
             {PLAT_CTL_EDIT, 150, 7, 110, 111, 13, PLAT_CTS_UPPERCASE | PLAT_CTS_TABSTOP, u""}});
        res.Dialog(LOW_LIST, PLAT_DLG_FULLSCREEN, 0, 0, 138, 154, u"",
                   {{PLAT_CTL_COMBOLIST, 320, 46, 100, 85, 60, PLAT_CTS_TABSTOP, u""}});
        res.Dialog(TALL_LIST, PLAT_DLG_FULLSCREEN, 0, 0, 138, 154, u"",
                   {{PLAT_CTL_COMBOLIST, 320, 45, 66, 85, 125, PLAT_CTS_TABSTOP, u""}});
        TestStartPlatform("", res.Table(), res.Count());
        main = TestCreateMainWindow();
    }

    // Runs dialog id on script, which ends with the '~' that takes the state.
    void Run(int id, const std::string& script) {
        // Events of an earlier run must go first, or the exact comparisons would see both runs.
        // The script is loaded before PlatDialogBox because that call returns only when the dialog
        // is over.
        g_rec.events.clear();
        TestDrain();
        HeadlessLoadScript((script + "key ~\n").c_str());
        PlatDialogBox(id, main, Proc, 0);
    }

    // The dialog's geometry, from a run that does nothing.
    void Layout(int id) { Run(id, ""); }

    static std::vector<std::string> Events() { return g_rec.events; }
};

// Gives the rectangle of the last window of that class in the z-order list, or an empty one when
// there is none, which callers can tell by its zero height.
PlatRect FindWindowOf(const char16_t* className) {
    PlatWindow z[PLAT_MAX_WINDOWS];
    int n = PlatWindowZOrder(z, PLAT_MAX_WINDOWS);
    PlatRect r{};
    for (int i = 0; i < n; ++i)
        if (std::u16string(PlatWindowClassName(z[i])) == className) PlatGetWindowRect(z[i], &r);
    return r;
}

// --- sliders -------------------------------------------------------------------------------

TEST_F(ControlsTest, ASliderKeepsItsPositionWithinItsRange) {
    // Does its checks while the dialog opens and ends it at once, so no script is needed. Proc is
    // not involved, so none of its starting values apply.
    struct Probe {
        static bool P(PlatWindow d, uint32_t message, uintptr_t, intptr_t) {
            if (message != PLAT_MSG_INITDIALOG) return false;
            PlatSliderSetRange(d, 101, 0, -512); // given the wrong way round
            // Each pair is the position asked for and the one expected: 100 lies above the range
            // and becomes 0, -1000 lies below it and becomes -512.
            const int cases[][2] = {{-256, -256}, {100, 0}, {-1000, -512}, {0, 0}, {-512, -512}};
            for (const auto& c : cases) {
                PlatSliderSetPos(d, 101, c[0]);
                EXPECT_EQ(PlatSliderGetPos(d, 101), c[1]) << c[0];
            }
            PlatSliderSetPos(d, 101, -500);
            PlatSliderSetRange(d, 101, -100, 0); // a narrower range pulls the position in
            EXPECT_EQ(PlatSliderGetPos(d, 101), -100);
            PlatEndDialog(d, 1);
            return true;
        }
    };
    PlatDialogBox(SOUND, main, Probe::P, 0);
}

TEST_F(ControlsTest, DraggingTheThumbTracksEveryNewPositionThenEnds) {
    Layout(SOUND);
    PlatRect s = g_rec.rects[101];
    // The thumb (11 pixels) sits in the middle of the travel at -256; drag it to the top.
    int thumbTop = s.y + 1 + (s.h - 13) / 2;
    // The thumb is gripped at its middle, 5 pixels down, and released 30 pixels above the slider,
    // so the position has to stop at the end of the range.
    Run(SOUND,
        "drag " + At(s.x + s.w / 2, thumbTop + 5) + " " + At(s.x + s.w / 2, s.y - 30) + " 200\n");
    std::vector<std::string> e = Events();
    ASSERT_GE(e.size(), 4u);
    EXPECT_EQ(e[e.size() - 3], "scroll 101 5 -512"); // the last track reached the top
    EXPECT_EQ(e[e.size() - 2], "scroll 101 4 -512"); // the thumb was let go there
    EXPECT_EQ(e.back(), "scroll 101 8 -512");        // and the drag ended
    // Everything before the last three events must be tracking, code 5. Writing i + 3 < size
    // avoids subtracting from an unsigned size, and rfind from 0 tests for a prefix.
    for (size_t i = 0; i + 3 < e.size(); ++i)
        EXPECT_EQ(e[i].rfind("scroll 101 5 ", 0), 0u) << e[i];
    EXPECT_EQ(g_rec.state.slider, -512);
    // Dragged to below the bottom it stops at the other end.
    Run(SOUND, "drag " + At(s.x + s.w / 2, thumbTop + 5) + " " + At(s.x + s.w / 2, s.y + s.h + 40) +
                   " 100\n");
    EXPECT_EQ(g_rec.state.slider, 0);
}

TEST_F(ControlsTest, ATapBesideTheThumbPagesTowardsIt) {
    Layout(SOUND);
    PlatRect s = g_rec.rects[101];
    // Near the top, above the thumb: one page up is -256 - 64 = -320. Code 2 reports the page and
    // code 8 the end of the action; below the thumb the code is 3 and the result -192.
    Run(SOUND, TapIn(s, s.w / 2, 3));
    EXPECT_EQ(Events(), (std::vector<std::string>{"scroll 101 2 -320", "scroll 101 8 -320"}));
    Run(SOUND, TapIn(s, s.w / 2, s.h - 3));
    EXPECT_EQ(Events(), (std::vector<std::string>{"scroll 101 3 -192", "scroll 101 8 -192"}));
}

TEST_F(ControlsTest, KeysMoveAFocusedSliderByLinesAndPages) {
    Layout(SOUND);
    PlatRect s = g_rec.rects[101];
    // A tap beside the thumb gives the slider the focus (and a page).
    Run(SOUND, TapIn(s, s.w / 2, 3) + "key up\nkey right\n");
    // Two events for each of three actions: the tap pages to -320, up takes a line of 16 to -336,
    // and right adds a page of 64 to give -272.
    std::vector<std::string> e = Events();
    ASSERT_EQ(e.size(), 6u);
    EXPECT_EQ(e[2], "scroll 101 0 -336"); // a line is 1/32 of the range
    EXPECT_EQ(e[3], "scroll 101 8 -336");
    EXPECT_EQ(e[4], "scroll 101 3 -272"); // a page 1/8
    EXPECT_EQ(e[5], "scroll 101 8 -272");
}

// --- radio buttons and push buttons --------------------------------------------------------

TEST_F(ControlsTest, PlainRadioButtonsOnlyReportTheTapAutomaticOnesCheckThemselves) {
    Layout(SOUND);
    Run(SOUND, TapIn(g_rec.rects[108], 6, 8));
    EXPECT_EQ(Events(), std::vector<std::string>{"cmd 108 0"});
    EXPECT_TRUE(g_rec.state.checked[109]); // the procedure decides
    EXPECT_FALSE(g_rec.state.checked[108]);
    Run(SOUND, TapIn(g_rec.rects[110], 6, 8));
    EXPECT_EQ(Events(), std::vector<std::string>{"cmd 110 0"});
    EXPECT_TRUE(g_rec.state.checked[110]);
    EXPECT_FALSE(g_rec.state.checked[111]);
    EXPECT_TRUE(g_rec.state.checked[109]); // the other group is left alone
}

TEST_F(ControlsTest, CheckRadioButtonClearsTheRestOfItsRange) {
    struct Probe {
        static bool P(PlatWindow d, uint32_t message, uintptr_t, intptr_t) {
            if (message != PLAT_MSG_INITDIALOG) return false;
            // The range goes by id and not by group: 108 to 111 covers both pairs, so only 110 may
            // be checked afterwards.
            PlatCheckRadioButton(d, 108, 111, 110);
            EXPECT_FALSE(PlatIsDlgItemChecked(d, 108));
            EXPECT_FALSE(PlatIsDlgItemChecked(d, 109));
            EXPECT_TRUE(PlatIsDlgItemChecked(d, 110));
            PlatCheckRadioButton(d, 108, 109, 108);
            EXPECT_TRUE(PlatIsDlgItemChecked(d, 108));
            EXPECT_TRUE(PlatIsDlgItemChecked(d, 110)); // outside the range
            PlatEndDialog(d, 1);
            return true;
        }
    };
    PlatDialogBox(SOUND, main, Probe::P, 0);
}

TEST_F(ControlsTest, AButtonCountsOnlyWhenLetGoOnItAndNotWhileDisabled) {
    Layout(SOUND);
    PlatRect b = g_rec.rects[106];
    // The tap gives the one expected command. The second press starts on the button but is
    // released 40 pixels to its left, and must add nothing.
    Run(SOUND, TapIn(b, 5, 5) + "down " + At(b.x + 5, b.y + 5) + "\nmove " + At(b.x - 40, b.y) +
                   "\nup " + At(b.x - 40, b.y) + "\n");
    EXPECT_EQ(Events(), std::vector<std::string>{"cmd 106 0"});
    // Run always uses Proc, so this wrapper needs the steps of Run written out below. It disables
    // the button only after Proc has set up the dialog.
    struct Probe {
        static bool P(PlatWindow d, uint32_t message, uintptr_t wparam, intptr_t lparam) {
            bool handled = Proc(d, message, wparam, lparam);
            if (message == PLAT_MSG_INITDIALOG) PlatEnableDlgItem(d, 106, false);
            return handled;
        }
    };
    g_rec.events.clear();
    TestDrain();
    HeadlessLoadScript(TapIn(b, 5, 5).c_str());
    PlatDialogBox(SOUND, main, Probe::P, 0);
    EXPECT_TRUE(Events().empty());
}

// --- drop-down lists -----------------------------------------------------------------------

TEST_F(ControlsTest, TappingTheBoxDropsTheListAndTappingAnItemChoosesIt) {
    Layout(SOUND);
    PlatRect box = g_rec.rects[320];
    Run(SOUND, TapIn(box, 20, 8));
    EXPECT_TRUE(g_rec.state.dropped);
    EXPECT_TRUE(Events().empty());
    // The list hangs below the box, one 19-pixel row an item.
    Run(SOUND, TapIn(box, 20, 8) + TapIn(box, 20, 18 + 1 + 9));
    EXPECT_FALSE(g_rec.state.dropped);
    EXPECT_EQ(g_rec.state.list, 0);
    EXPECT_EQ(Events(), std::vector<std::string>{"cmd 320 1"});
    // Choosing the item already selected changes nothing and says nothing.
    Run(SOUND, TapIn(box, 20, 8) + TapIn(box, 20, 18 + 1 + 19 + 9));
    EXPECT_EQ(g_rec.state.list, 1);
    EXPECT_TRUE(Events().empty());
}

TEST_F(ControlsTest, ATapOutsideTheDroppedListClosesItAndGoesNoFurther) {
    Layout(SOUND);
    PlatRect box = g_rec.rects[320], button = g_rec.rects[106];
    Run(SOUND, TapIn(box, 20, 8) + TapIn(button, 5, 5));
    EXPECT_FALSE(g_rec.state.dropped);
    EXPECT_EQ(g_rec.state.list, 1);
    EXPECT_TRUE(Events().empty()); // the button under the tap never saw it
    // A second tap on the box itself also closes the list.
    Run(SOUND, TapIn(box, 20, 8) + TapIn(box, 20, 8));
    EXPECT_FALSE(g_rec.state.dropped);
}

TEST_F(ControlsTest, KeysStepTheSelectionOrWorkTheDroppedList) {
    Layout(SOUND);
    PlatRect box = g_rec.rects[320];
    // The first control has the focus when the dialog opens.
    Run(SOUND, "key up\nkey up\n");
    EXPECT_EQ(g_rec.state.list, 0);
    EXPECT_EQ(Events(), std::vector<std::string>{"cmd 320 1"});
    Run(SOUND, TapIn(box, 20, 8) + "key up\nkey enter\n");
    EXPECT_EQ(g_rec.state.list, 0);
    EXPECT_FALSE(g_rec.state.dropped);
    // Escape drops the step made in the open list, so the selection is again the 1 it opened with,
    // where enter kept the 0.
    Run(SOUND, TapIn(box, 20, 8) + "key up\nkey escape\n");
    EXPECT_EQ(g_rec.state.list, 1);
    EXPECT_FALSE(g_rec.state.dropped);
}

TEST_F(ControlsTest, TheListOpensAboveTheBoxWhenTheInputPanelLeavesNoRoomBelow) {
    struct Probe {
        // Raises the input panel once the dialog is set up, and at '~', while the list is still
        // open, stores the list window's rectangle under key 1, which is no control's id here.
        static bool P(PlatWindow d, uint32_t message, uintptr_t wparam, intptr_t lparam) {
            bool handled = Proc(d, message, wparam, lparam);
            if (message == PLAT_MSG_INITDIALOG) PlatShowInputPanel(d, true);
            if (message == PLAT_MSG_CHAR && wparam == u'~')
                g_rec.rects[1] = FindWindowOf(u"PlatDropList");
            return handled;
        }
    };
    Layout(LOW_LIST);
    PlatRect box = g_rec.rects[320];
    TestDrain();
    HeadlessLoadScript((TapIn(box, 20, 8) + "key ~\n").c_str());
    PlatDialogBox(LOW_LIST, main, Probe::P, 0);
    PlatRect list = g_rec.rects[1];
    // Without this check a list that did not open would be compared as an empty rectangle.
    ASSERT_GT(list.h, 0);
    // The list's last pixel row shares the box's top row: with the box at 200 and a list 40 high,
    // the list starts at 161.
    EXPECT_EQ(list.y + list.h - 1, box.y);
    EXPECT_FALSE(PlatIsInputPanelShown()); // lowered with its dialog
}

// A list too long for the room above the box and below it lies as low as the screen lets
// it, over its box, every item on the screen.
TEST_F(ControlsTest, AListTooLongForEitherSideLiesOnTheScreenOverItsBox) {
    struct Probe {
        static bool P(PlatWindow d, uint32_t message, uintptr_t wparam, intptr_t lparam) {
            bool handled = Proc(d, message, wparam, lparam);
            if (message == PLAT_MSG_INITDIALOG)
                for (int i = 2; i < 10; ++i)
                    PlatListAddItem(d, 320, u"More");
            if (message == PLAT_MSG_CHAR && wparam == u'~')
                g_rec.rects[1] = FindWindowOf(u"PlatDropList");
            return handled;
        }
    };
    Layout(TALL_LIST);
    PlatRect box = g_rec.rects[320];
    TestDrain();
    HeadlessLoadScript((TapIn(box, 20, 8) + "key ~\n").c_str());
    PlatDialogBox(TALL_LIST, main, Probe::P, 0);
    PlatRect list = g_rec.rects[1];
    EXPECT_EQ(list.h, 10 * 19 + 2); // every item
    EXPECT_EQ(list.y + list.h, PLAT_SCREEN_HEIGHT - PLAT_MENU_BAR_HEIGHT);
    EXPECT_LE(list.y, box.y);
    EXPECT_TRUE(g_rec.state.dropped); // the tap that dropped it chose nothing
    // A tap of its own chooses an item: the last one.
    TestDrain();
    HeadlessLoadScript((TapIn(box, 20, 8) + TapIn(list, 20, 1 + 9 * 19 + 9) + "key ~\n").c_str());
    PlatDialogBox(TALL_LIST, main, Probe::P, 0);
    EXPECT_FALSE(g_rec.state.dropped);
    EXPECT_EQ(g_rec.state.list, 9);
}

// --- tab strips ----------------------------------------------------------------------------

TEST_F(ControlsTest, TappingATabSelectsItAndTellsTheDialog) {
    Layout(PAGES);
    PlatRect tab = g_rec.rects[201];
    EXPECT_EQ(g_rec.state.tab, 0); // the first tab inserted
    // "Intro" is the first tab from the left edge; the second begins past it.
    int second = tab.x + 2 + 7 * 2 + 30;
    // Second tab, first tab, then the first again: the last tap changes nothing, so only two
    // notifications come.
    Run(PAGES,
        Tap(second + 8, tab.y + 10) + Tap(tab.x + 10, tab.y + 10) + Tap(tab.x + 10, tab.y + 10));
    EXPECT_EQ(Events(), (std::vector<std::string>{"notify 201 1", "notify 201 1"}));
    EXPECT_EQ(g_rec.state.tab, 0);
    Run(PAGES, Tap(second + 8, tab.y + 10) + "key right\nkey right\n");
    EXPECT_EQ(g_rec.state.tab, 2);
    EXPECT_EQ(Events().size(), 2u); // the last key found no tab further right
}

TEST_F(ControlsTest, InsertingATabKeepsTheSelectedOne) {
    struct Probe {
        static bool P(PlatWindow d, uint32_t message, uintptr_t, intptr_t) {
            if (message != PLAT_MSG_INITDIALOG) return false;
            // The strip is still empty, as this procedure inserts its own tabs, and -1 stands for
            // no selection. The first tab inserted then becomes the selected one.
            EXPECT_EQ(PlatTabGetSelection(d, 201), -1);
            EXPECT_EQ(PlatTabInsertItem(d, 201, 0, u"B"), 0);
            EXPECT_EQ(PlatTabGetSelection(d, 201), 0);
            EXPECT_EQ(PlatTabInsertItem(d, 201, 0, u"A"), 0);
            EXPECT_EQ(PlatTabGetSelection(d, 201), 1); // still "B"
            // An index past the end appends: with two tabs present, asking for 9 gives 2.
            EXPECT_EQ(PlatTabInsertItem(d, 201, 9, u"C"), 2);
            PlatEndDialog(d, 1);
            return true;
        }
    };
    PlatDialogBox(PAGES, main, Probe::P, 0);
}

// --- edit fields ---------------------------------------------------------------------------

TEST_F(ControlsTest, TypedWordsStartWithCapitalsWhenTheFieldIsAskedTo) {
    Layout(PAGES);
    PlatRect edit = g_rec.rects[150];
    // The tap is needed for the focus, which the tab strip, first in the template, has on opening.
    const std::string typing =
        TapIn(edit, 5, 5) + "key j\nkey a\nkey n\nkey e\nkey space\nkey d\nkey o\nkey e\n";
    Run(PAGES, typing);
    // Lower case even though the template gives the field PLAT_CTS_UPPERCASE; the capitals below
    // come from PlatEditSetCapitalise.
    EXPECT_EQ(g_rec.state.edit, u"jane doe");
    g_rec.capitalise = true;
    Run(PAGES, typing);
    EXPECT_EQ(g_rec.state.edit, u"Jane Doe");
    std::vector<std::string> e = Events();
    // One change report, code 2, for each of the eight keys, the space included.
    EXPECT_EQ(e.size(), 8u);
    EXPECT_EQ(e[0], "cmd 150 2");
}

// Names in the languages the game speaks begin with their own capitals, past Latin-1 too.
TEST_F(ControlsTest, CapitalsComeForTheLettersOfEveryLanguage) {
    Layout(PAGES);
    PlatRect edit = g_rec.rects[150];
    g_rec.capitalise = true;
    const struct {
        const char* typed;
        const char16_t* shown;
    } cases[] = {
        {"łucja żółw", u"Łucja Żółw"},
        {"émile ørsted", u"Émile Ørsted"},
        {"ąę ćń śź", u"Ąę Ćń Śź"},
        {"ÿves ıi", u"Ÿves ıi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string script = TapIn(edit, 5, 5);
        const char* p = c.typed;
        while (*p) {
            int n = (*p & 0xE0) == 0xC0 ? 2 : (*p & 0xF0) == 0xE0 ? 3 : 1;
            std::string ch(p, size_t(n));
            script += "key " + (ch == " " ? std::string("space") : ch) + "\n";
            p += n;
        }
        Run(PAGES, script);
        EXPECT_EQ(g_rec.state.edit, c.shown);
    }
}

TEST_F(ControlsTest, BackspaceDeleteAndTheArrowsEditAtTheCaret) {
    Layout(PAGES);
    PlatRect edit = g_rec.rects[150];
    // Step by step: "abcd", back to "abc", two lefts to stand after "a", delete takes "b", and x
    // gives "axc". The first right passes "c", the second has nowhere to go, and y lands at the
    // end.
    Run(PAGES, TapIn(edit, 5, 5) +
                   "key a\nkey b\nkey c\nkey d\nkey back\nkey left\nkey left\nkey delete\n"
                   "key x\nkey right\nkey right\nkey y\n");
    EXPECT_EQ(g_rec.state.edit, u"axcy");
    // A tap at the field's left end puts the caret before the first letter.
    Run(PAGES, TapIn(edit, 5, 5) + "key q\nkey r\n" + TapIn(edit, 2, 5) + "key s\n");
    EXPECT_EQ(g_rec.state.edit, u"sqr");
}

TEST_F(ControlsTest, ALimitedFieldKeepsItsStartAndFlashesWhenItRefusesACharacter) {
    Layout(PAGES);
    PlatRect edit = g_rec.rects[150];
    // Stays set for all three runs below, so each opens with the text cut to "abcdefg".
    g_rec.limit = 7;
    Run(PAGES, "");
    EXPECT_EQ(g_rec.state.edit, u"abcdefg"); // the longer text set before the limit is cut
    EXPECT_FALSE(g_rec.state.flashing);
    Run(PAGES, TapIn(edit, 60, 5) + "key x\n");
    EXPECT_EQ(g_rec.state.edit, u"abcdefg");
    EXPECT_TRUE(g_rec.state.flashing);
    EXPECT_TRUE(Events().empty()); // nothing changed
    // The flash ends by itself; a character deleted makes room for one more.
    Run(PAGES, TapIn(edit, 60, 5) + "key x\nwait 400\nkey back\nkey y\n");
    EXPECT_EQ(g_rec.state.edit, u"abcdefy");
    EXPECT_FALSE(g_rec.state.flashing);
}

TEST_F(ControlsTest, AnEditFieldTakesNoMoreThanItsLimit) {
    Layout(PAGES);
    std::string keys = TapIn(g_rec.rects[150], 5, 5);
    // Five more than fit. No limit was set in this test, so the 255 is the field's own.
    for (int i = 0; i < 260; ++i)
        keys += "key w\n";
    Run(PAGES, keys);
    EXPECT_EQ(g_rec.state.edit.size(), 255u);
}

} // namespace
