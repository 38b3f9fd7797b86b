// pavonix-test: framework only
// Message boxes from four-field strings, and placeholders.
#include <gtest/gtest.h>

#include "platform/backends/headless/headless.h"
#include "platform/plat_dialog.h"
#include "platform/plat_msgbox.h"
#include "platform/plat_resources.h"
#include "platform/plat_text.h"
#include "platform/platform_internal.h"
#include "tests/support/test_support.h"
#include "tests/support/ui_fixture.h"
#include "zel/core/messages.h"
#include "zel/core/qv_app.h"

namespace {

// Runs QVShowMessage and QVReplacePlaceholder on made-up resources and compares the answer, the
// recorded box and the resulting text. One fixture serves plain strings whose fields, split at the
// bars, give kind, caption, text and buttons; the other adds dialog templates, which win over the
// string of the same id. A shown message waits for its answer, so the script of keys or taps has
// to be loaded before the call. Answers are numbers: 0 for OK or Yes, 1 for Cancel or No, -1 when
// nothing was shown.
#define STR(id, text)                                                                              \
    { PLAT_RT_STRING, id, reinterpret_cast<const uint8_t*>(text), sizeof(text) - 2 }
// The stored size leaves out the terminating null, two bytes of char16_t, so the reader cannot
// count on finding one at the end of the data.
const PlatResource kStrings[] = {
    STR(1, u"CONFIRMATION|Abandon Game|Do you want to abandon the current game?|YesNo"),
    STR(2, u"INFORMATION|High Scores|The High Scores have been reset|OK"),
    STR(3, u"CONFORMATION|Start New Game|Starting a new game will abandon current game|OKCancel"),
    STR(4, u"ERROR||Oops||Bad things|Exit"),
    STR(5, u"WARNING|Careful|Three fields"),
    STR(6, u"WARNING|Careful|Look|Maybe"),
    STR(7, u"ERROR||Bad things||Exit"), // three fields once the empty one goes
    STR(10, u"www.pavonix.example"),
};

class MessagesTest : public ::testing::Test {
  protected:
    void SetUp() override { TestStartPlatform("", kStrings, sizeof kStrings / sizeof kStrings[0]); }
};

std::string Text(const char16_t* s) {
    char out[1024];
    PlatUtf16To8(out, sizeof out, s);
    return out;
}

// Unknown words do not stop a message: a kind that is not recognised costs just the icon, and the
// buttons "Exit" and "Maybe" both come out as a plain OK box.
TEST_F(MessagesTest, KindsAndButtons) {
    const struct {
        int16_t id;
        const char* script;
        int answer;
        uint32_t icon, buttons;
        const char* caption;
    } cases[] = {
        {1, "key enter", 0, PLAT_MB_ICONQUESTION, PLAT_MB_YESNO, "Abandon Game"},
        {1, "key escape", 1, PLAT_MB_ICONQUESTION, PLAT_MB_YESNO, "Abandon Game"},
        {2, "key enter", 0, PLAT_MB_ICONINFORMATION, PLAT_MB_OK, "High Scores"},
        {3, "key escape", 1, 0, PLAT_MB_OKCANCEL, "Start New Game"}, // misspelt kind: no icon
        {4, "key enter", 0, PLAT_MB_ICONSTOP, PLAT_MB_OK, "Oops"}, // repeated separators count once
        {6, "key enter", 0, PLAT_MB_ICONEXCLAMATION, PLAT_MB_OK, "Careful"},
    };
    for (const auto& c : cases) {
        // Counting before the call gives the index of the new record, so the boxes of earlier
        // rounds do not matter.
        int before = PlatMessageBoxCount();
        HeadlessLoadScript(c.script);
        EXPECT_EQ(QVShowMessage(c.id), c.answer) << c.id << " " << c.script;
        // Has to be an ASSERT, since the record at index before is read next and exists only if a
        // box was shown.
        ASSERT_EQ(PlatMessageBoxCount(), before + 1);
        const PlatMessageBoxRecord* r = PlatMessageBoxAt(before);
        EXPECT_EQ(r->flags & PLAT_MB_ICONS, c.icon) << c.id;
        EXPECT_EQ(r->flags & PLAT_MB_BUTTONS, c.buttons) << c.id;
        EXPECT_EQ(Text(r->caption), c.caption);
    }
}

// No script is loaded because no box may open to wait for one. Message 7 has four bars, but
// dropping the empty fields leaves ERROR, Bad things and Exit, one short of the four needed.
TEST_F(MessagesTest, TooFewFieldsOrNoStringShowNothing) {
    EXPECT_EQ(QVShowMessage(5), -1);
    EXPECT_EQ(QVShowMessage(7), -1);
    EXPECT_EQ(QVShowMessage(99), -1);
    EXPECT_EQ(PlatMessageBoxCount(), 0);
}

// The replacement is longer than the placeholder, so the tail has to move each time: 19 characters
// in place of 5, twice, turns the 19-character text into 47.
TEST_F(MessagesTest, EveryPlaceholderIsReplaced) {
    char16_t text[64];
    PlatStrCopy16(text, 64, u"see %WEB% or %WEB%.");
    QVReplacePlaceholder(text, 64, u"%WEB%", 10);
    EXPECT_EQ(Text(text), "see www.pavonix.example or www.pavonix.example.");
    PlatStrCopy16(text, 64, u"a %X% b");
    QVReplacePlaceholder(text, 64, u"%X%", 99); // no such string: the placeholder goes
    EXPECT_EQ(Text(text), "a  b");
}

// The function is told of 20 units while the array has 24; the last four are a guard that must
// keep its '#'. Three full replacements would need 57 characters, but the first one with its null
// already fills the 20 units, so the rest is cut.
TEST_F(MessagesTest, ReplacingNeverWritesPastTheBuffer) {
    char16_t text[24];
    char16_t* guard = text + 20;
    for (int i = 20; i < 24; ++i)
        text[i] = u'#';
    PlatStrCopy16(text, 20, u"%W%%W%%W%");
    QVReplacePlaceholder(text, 20, u"%W%", 10);
    EXPECT_EQ(PlatStrLen16(text), 19u);
    EXPECT_EQ(Text(text), "www.pavonix.example");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(guard[i], u'#');
}

// Messages made as dialog templates.
class MessageDialogTest : public ::testing::Test {
  protected:
    // A member, so that the table handed to the platform in SetUp lives as long as the test that
    // reads it.
    TestResourceSet res;
    void SetUp() override {
        // A box of 120 x 50 dialog units (210 x 87 pixels) with OK and Cancel, placed at the
        // top left by its template; message 40 also has a text, which the dialog wins over.
        res.Dialog(40, PLAT_DLG_MODALFRAME, 0, 0, 120, 50, u"Question",
                   {{PLAT_CTL_STATIC, -1, 4, 4, 110, 20, 0, u"Go on?"},
                    {PLAT_CTL_DEFBUTTON, 1, 4, 30, 50, 14, PLAT_CTS_TABSTOP, u"OK"},
                    {PLAT_CTL_BUTTON, 2, 60, 30, 50, 14, PLAT_CTS_TABSTOP, u"Cancel"},
                    {PLAT_CTL_BUTTON, 3, 60, 2, 50, 14, 0, u"Other"}});
        res.String(40, u"INFORMATION|Text|The text box|OK");
        // A template the platform cannot make a dialog of: the text is shown instead.
        res.Add(PLAT_RT_DIALOG, 41, {0, 0, 0, 0});
        res.String(41, u"WARNING|Fallback|The text box|OK");
        TestStartPlatform("", res.Table(), res.Count());
        g_qvAppGlobals.mainWindow = TestCreateMainWindow();
    }
    // The globals outlive the fixture, so the window handle is cleared before another test can use
    // it.
    void TearDown() override { g_qvAppGlobals.mainWindow = 0; }
};

// The dialog's place while it is open, taken at the main window's first timer message.
PlatRect g_dialogRect;
// Leaves g_dialogRect as it was when no dialog window is open, which lets the caller try again at
// a later message.
void TakeDialogRect(void) {
    PlatWindow z[PLAT_MAX_WINDOWS];
    int n = PlatWindowZOrder(z, PLAT_MAX_WINDOWS);
    for (int i = 0; i < n; ++i)
        if (std::u16string(PlatWindowClassName(z[i])) == u"PlatDialog")
            PlatGetWindowRect(z[i], &g_dialogRect);
}

// With a 210 x 87 dialog in a client area of 240 x 268 that starts at y 26, left is 15 and top is
// 26 + 90 = 116. Taps are given relative to the client area, hence the 26 taken off again: OK is
// tapped at 30, 145.
TEST_F(MessageDialogTest, ADialogTemplateIsShownCentredAndAnsweredLikeABox) {
    // OK (x 4..54, y 30..44 dialog units) of the dialog centred in the client area.
    int left = (240 - 210) / 2, top = 26 + (268 - 87) / 2;
    std::string ok =
        "tap " + std::to_string(left + 15) + " " + std::to_string(top + 55 - 26) + "\n";
    std::string cancel =
        "tap " + std::to_string(left + 120) + " " + std::to_string(top + 55 - 26) + "\n";
    const struct {
        std::string script;
        int answer;
    } cases[] = {{ok, 0}, {cancel, 1}, {"key enter\n", 0}, {"key escape\n", 1}};
    for (const auto& c : cases) {
        TestDrain();
        HeadlessLoadScript(c.script.c_str());
        EXPECT_EQ(QVShowMessage(40), c.answer) << c.script;
    }
    // Message 40 also has a string, so a count of zero proves that the dialog was used and not the
    // text box.
    EXPECT_EQ(PlatMessageBoxCount(), 0);
    // The button without a meaning to the box leaves it open; the close request then ends it.
    TestDrain();
    HeadlessLoadScript(
        ("tap " + std::to_string(left + 120) + " " + std::to_string(top + 10 - 26) + "\n").c_str());
    EXPECT_EQ(QVShowMessage(40), 1);
}

TEST_F(MessageDialogTest, TheDialogIsCentredOverTheMainWindowsClientArea) {
    g_dialogRect = PlatRect{};
    // A width of zero marks the rectangle as not yet taken. Once it is filled, later timer
    // messages leave it alone.
    g_testMessageHook = [](uint32_t message) {
        if (message == PLAT_MSG_TIMER && !g_dialogRect.w) TakeDialogRect();
    };
    PlatSetTimer(QVGetMainWindow(), 7, 10);
    TestDrain();
    // The wait of 30 outlasts the timer's interval of 10, so the dialog is still open when its
    // place is taken; Enter then closes it.
    HeadlessLoadScript("wait 30\nkey enter\n");
    QVShowMessage(40);
    // The timer and the global hook are removed before the checks, so neither reaches into a later
    // test.
    PlatKillTimer(QVGetMainWindow(), 7);
    g_testMessageHook = nullptr;
    EXPECT_EQ(g_dialogRect.x, (240 - 210) / 2);
    EXPECT_EQ(g_dialogRect.y, 26 + (268 - 87) / 2);
    EXPECT_EQ(g_dialogRect.w, 210);
    EXPECT_EQ(g_dialogRect.h, 87);
}

TEST_F(MessageDialogTest, ADialogThatCannotBeMadeFallsBackToTheText) {
    HeadlessLoadScript("key enter\n");
    EXPECT_EQ(QVShowMessage(41), 0);
    ASSERT_EQ(PlatMessageBoxCount(), 1);
    EXPECT_EQ(Text(PlatMessageBoxAt(0)->caption), "Fallback");
}

} // namespace
