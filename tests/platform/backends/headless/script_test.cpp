// The headless script language.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/backends/headless/script.h"
#include "platform/plat_window.h"

namespace {

// Gives script texts to the parser and checks the steps it produces, or the error text when it
// refuses one. A command may become several steps, so the tests look at positions in the step list
// as well as at the fields. The last test needs no script: it compares the commands the parser
// reports with those quoted in the README.
TEST(ScriptTest, CommandsBecomeSteps) {
    std::vector<HeadlessStep> s;
    std::string error;
    ASSERT_TRUE(
        HeadlessParseScript("# a comment\nwait 100\ntap 10 20 # trailing\nkey a\nctrl Q\n"
                            "key enter\nmenu Game \"New Game\"\nfocus out\nshot x.png\nquit\n",
                            &s, &error))
        << error;
    // The comment line yields no step and the tap yields two, a press and a release, so nine
    // commands make ten steps.
    ASSERT_EQ(s.size(), 10u);
    EXPECT_EQ(s[0].kind, STEP_WAIT);
    EXPECT_EQ(s[0].ms, 100u);
    EXPECT_EQ(s[1].kind, STEP_DOWN);
    EXPECT_EQ(s[2].kind, STEP_UP);
    EXPECT_EQ(s[2].x, 10);
    EXPECT_EQ(s[2].y, 20);
    // The key code is the capital letter even for a small one; the character typed is kept apart
    // in ch, which stays 0 for a ctrl combination.
    EXPECT_EQ(s[3].key, uint32_t('A'));
    EXPECT_EQ(s[3].ch, u'a');
    EXPECT_EQ(s[4].mods, uint32_t(PLAT_MOD_CTRL));
    EXPECT_EQ(s[4].ch, 0);
    EXPECT_EQ(s[5].key, uint32_t(PLAT_KEY_ENTER));
    EXPECT_EQ(s[6].text, "Game");
    EXPECT_EQ(s[6].item, u"New Game");
    EXPECT_EQ(s[7].kind, STEP_FOCUS_OUT);
    EXPECT_EQ(s[8].text, "x.png");
    EXPECT_EQ(s[9].kind, STEP_QUIT);
}

TEST(ScriptTest, ADragMovesEveryTwentyMillisecondsAndEndsOnItsPoint) {
    std::vector<HeadlessStep> s;
    std::string error;
    ASSERT_TRUE(HeadlessParseScript("drag 0 0 100 50 100\n", &s, &error));
    ASSERT_EQ(s.size(), 12u); // down, 5 x (wait, move), up
    uint32_t total = 0;
    for (const HeadlessStep& step : s)
        if (step.kind == STEP_WAIT) total += step.ms;
    EXPECT_EQ(total, 100u);
    // After the press at index 0, the five pairs of wait and move fill indexes 1 to 10, so the
    // last move is at 10 and must land exactly on the end point.
    EXPECT_EQ(s[10].kind, STEP_MOVE);
    EXPECT_EQ(s[10].x, 100);
    EXPECT_EQ(s[10].y, 50);
    EXPECT_EQ(s[11].kind, STEP_UP);
}

TEST(ScriptTest, AutoplayLastsTheTimeOfAWait) {
    std::vector<HeadlessStep> s;
    std::string error;
    ASSERT_TRUE(HeadlessParseScript("autoplay 1500\n", &s, &error)) << error;
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].kind, STEP_AUTOPLAY);
    EXPECT_EQ(s[1].kind, STEP_WAIT);
    EXPECT_EQ(s[1].ms, 1500u);
    EXPECT_EQ(s[2].kind, STEP_AUTOPLAY_END);
    EXPECT_FALSE(HeadlessParseScript("autoplay\n", &s, &error));
}

TEST(ScriptTest, SeedsTakeAnyThirtyTwoBitNumberAndNothingElse) {
    std::vector<HeadlessStep> s;
    std::string error;
    // The largest 32-bit value must pass unchanged; the list below includes the number one above
    // it, which must be refused and not wrap round to 0.
    ASSERT_TRUE(HeadlessParseScript("seed 4294967295\n", &s, &error)) << error;
    EXPECT_EQ(s[0].ms, 4294967295u);
    for (const char* bad : {"seed abc\n", "seed 12x\n", "seed 4294967296\n", "seed -1\n"})
        EXPECT_FALSE(HeadlessParseScript(bad, &s, &error)) << bad;
}

// Each mistake is reported with its line, what is wrong and the command's form.
TEST(ScriptTest, MistakesNameTheirLineAndTheFormExpected) {
    struct {
        const char* text;
        // A part of the expected error, looked for anywhere in it, so the wording after the
        // fragment can change without breaking the case.
        const char* message;
    } cases[] = {
        {"wait", "wait takes 1 argument, not 0; expected wait MS ("},
        {"wait -5", "'-5' is not a number from 0 to 100000000; expected wait MS ("},
        {"tap 1", "tap takes 2 arguments, not 1; expected tap X Y ("},
        {"down 1 20000", "'20000' is not a number from -10000 to 10000; expected down X Y ("},
        {"drag 0 0 9 9 20000", "is not a number from 0 to 10000; expected drag X1 Y1 X2 Y2 MS"},
        {"key", "key takes 1 argument, not 0; expected key C ("},
        {"key ab", "'ab' is neither one character nor a key name (enter, escape,"},
        {"menu Game", "menu takes 2 arguments, not 1; expected menu MENU ITEM ("},
        {"focus sideways", "'sideways' is neither out nor in; expected focus out|in ("},
        {"quit now", "quit takes no argument, not 1; expected quit ("},
        {"shot \"a b.png", "a quote is not closed"},
        {"jump 1 2", "unknown command 'jump'; the commands are wait MS, down X Y,"},
    };
    for (const auto& c : cases) {
        std::vector<HeadlessStep> s;
        std::string error;
        EXPECT_FALSE(HeadlessParseScript(std::string("wait 1\n") + c.text + "\n", &s, &error))
            << c.text;
        EXPECT_EQ(error.rfind("script line 2: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// The README lists the commands as the parser knows them.
TEST(ScriptTest, TheReadmeListsEveryCommandInItsForm) {
    std::ifstream in(PAVONIX_SOURCE_DIR "/README.md");
    // The extra parentheses keep this from being read as a function declaration.
    std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t from = readme.find("Headless scripts drive");
    size_t to = readme.find("Coordinates are", from);
    // This also catches an unreadable README or a missing opening phrase: a failed first search
    // gives npos, and a search starting there fails too.
    ASSERT_NE(to, std::string::npos) << "the README's paragraph on headless scripts";
    std::string paragraph = readme.substr(from, to - from);
    // A command's form may be wrapped across two README lines, so line breaks become spaces before
    // the comparison.
    std::replace(paragraph.begin(), paragraph.end(), '\n', ' ');
    std::vector<std::string> listed;
    // Backquotes are taken in pairs, so everything quoted in this paragraph counts as a command;
    // quoting anything else there would fail the test.
    for (size_t at = paragraph.find('`'); at != std::string::npos;) {
        size_t end = paragraph.find('`', at + 1);
        ASSERT_NE(end, std::string::npos);
        listed.push_back(paragraph.substr(at + 1, end - at - 1));
        at = paragraph.find('`', end + 1);
    }
    std::vector<std::string> known;
    // The added separator ends the last command like the others, so the loop below needs no
    // special case for it.
    std::string commands = HeadlessScriptCommands() + ", ";
    for (size_t at = 0, end; (end = commands.find(", ", at)) != std::string::npos; at = end + 2)
        known.push_back(commands.substr(at, end - at));
    // The order must match too, not just the set of commands.
    EXPECT_EQ(listed, known);
}

} // namespace
