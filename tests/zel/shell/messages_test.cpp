// pavonix-test: framework only
// Message boxes from four-field strings, and placeholders.
#include <gtest/gtest.h>

#include "platform/backends/headless/headless.h"
#include "platform/plat_msgbox.h"
#include "platform/plat_resources.h"
#include "platform/plat_text.h"
#include "tests/support/test_support.h"
#include "zel/shell/messages.h"

namespace {

// Feeds message strings of four fields split by bars (kind, caption, text, buttons) to
// QVShowMessage and compares the flags, caption and answer of the recorded box, then checks
// placeholder replacement in fixed buffers. The strings are installed as a resource table when
// each test starts. Answers come from a headless script, which has to be loaded before the box is
// opened.
#define STR(id, text) {PLAT_RT_STRING, id, reinterpret_cast<const uint8_t*>(text), sizeof(text) - 2}
// The stored size leaves out the 2-byte terminator, so a reader must go by the size: u"OK" takes 6
// bytes and is listed as 4.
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
    // A fresh platform for each test lets the test without boxes expect a count of exactly 0.
    void SetUp() override { TestStartPlatform("", kStrings, sizeof kStrings / sizeof kStrings[0]); }
};

std::string Text(const char16_t* s) {
    char out[1024];
    PlatUtf16To8(out, sizeof out, s);
    return out;
}

TEST_F(MessagesTest, KindsAndButtons) {
    const struct {
        int16_t id;
        const char* script;
        // 0 is the answer for Yes or OK, 1 for No or Cancel. A button field that is not
        // recognised, such as Maybe or Exit, gives a single OK button.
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
        // Boxes add up over the loop, so the new one is found at the index that was the count
        // before the call.
        int before = PlatMessageBoxCount();
        HeadlessLoadScript(c.script);
        EXPECT_EQ(QVShowMessage(c.id), c.answer) << c.id << " " << c.script;
        ASSERT_EQ(PlatMessageBoxCount(), before + 1);
        const PlatMessageBoxRecord* r = PlatMessageBoxAt(before);
        // Icon and buttons share one flags word, so each part is masked out before comparing.
        EXPECT_EQ(r->flags & PLAT_MB_ICONS, c.icon) << c.id;
        EXPECT_EQ(r->flags & PLAT_MB_BUTTONS, c.buttons) << c.id;
        EXPECT_EQ(Text(r->caption), c.caption);
    }
}

TEST_F(MessagesTest, TooFewFieldsOrNoStringShowNothing) {
    // -1 stands apart from the answers 0 and 1, so a caller can tell that no box was shown. String
    // 7 has six separators' worth of text but only three fields once repeated bars count as one.
    EXPECT_EQ(QVShowMessage(5), -1);
    EXPECT_EQ(QVShowMessage(7), -1);
    EXPECT_EQ(QVShowMessage(99), -1);
    EXPECT_EQ(PlatMessageBoxCount(), 0);
}

TEST_F(MessagesTest, EveryPlaceholderIsReplaced) {
    char16_t text[64];
    PlatStrCopy16(text, 64, u"see %WEB% or %WEB%.");
    QVReplacePlaceholder(text, 64, u"%WEB%", 10);
    EXPECT_EQ(Text(text), "see www.pavonix.example or www.pavonix.example.");
    PlatStrCopy16(text, 64, u"a %X% b");
    QVReplacePlaceholder(text, 64, u"%X%", 99); // no such string: the placeholder goes
    EXPECT_EQ(Text(text), "a  b");
}

TEST_F(MessagesTest, ReplacingNeverWritesPastTheBuffer) {
    char16_t text[24];
    // The function is told the buffer has 20 units, so the 4 units behind it must keep their
    // marks.
    char16_t* guard = text + 20;
    for (int i = 20; i < 24; ++i) text[i] = u'#';
    PlatStrCopy16(text, 20, u"%W%%W%%W%");
    QVReplacePlaceholder(text, 20, u"%W%", 10);
    // String 10 has 19 characters, which with the terminator fill the 20 units exactly. Three full
    // replacements would need 57, so what follows the first is dropped.
    EXPECT_EQ(PlatStrLen16(text), 19u);
    EXPECT_EQ(Text(text), "www.pavonix.example");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(guard[i], u'#');
}

} // namespace
