// The headless script language.
#include <gtest/gtest.h>

#include "platform/backends/headless/script.h"
#include "platform/plat_window.h"

namespace {

TEST(ScriptTest, CommandsBecomeSteps) {
    std::vector<HeadlessStep> s;
    std::string error;
    ASSERT_TRUE(
        HeadlessParseScript("# a comment\nwait 100\ntap 10 20 # trailing\nkey a\nctrl Q\n"
                            "key enter\nmenu Game \"New Game\"\nfocus out\nshot x.png\nquit\n",
                            &s, &error))
        << error;
    ASSERT_EQ(s.size(), 10u);
    EXPECT_EQ(s[0].kind, STEP_WAIT);
    EXPECT_EQ(s[0].ms, 100u);
    EXPECT_EQ(s[1].kind, STEP_DOWN);
    EXPECT_EQ(s[2].kind, STEP_UP);
    EXPECT_EQ(s[2].x, 10);
    EXPECT_EQ(s[2].y, 20);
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
    EXPECT_EQ(s[10].kind, STEP_MOVE);
    EXPECT_EQ(s[10].x, 100);
    EXPECT_EQ(s[10].y, 50);
    EXPECT_EQ(s[11].kind, STEP_UP);
}

TEST(ScriptTest, MistakesNameTheirLine) {
    const char* bad[] = {"wait\n",      "tap 1\n",          "jump 1 2\n", "key\n",
                         "menu Game\n", "focus sideways\n", "key ab\n",   "wait -5\n"};
    for (const char* text : bad) {
        std::vector<HeadlessStep> s;
        std::string error;
        EXPECT_FALSE(HeadlessParseScript(std::string("wait 1\n") + text, &s, &error)) << text;
        EXPECT_EQ(error.rfind("script line 2:", 0), 0u) << error;
    }
}

} // namespace
