// Timers: one slot per window and id however often it is set again, freed slots taken by new
// timers, and a full table that still lets a running timer be set again.
#include <gtest/gtest.h>

#include "platform/plat_window.h"
#include "tests/support/test_support.h"
#include "tests/support/ui_fixture.h"

namespace {

enum { TIMER_SLOTS = 32 };

class TimersTest : public ::testing::Test {
  protected:
    TestResourceSet res;
    PlatWindow main = 0;

    void SetUp() override {
        TestStartPlatform("", res.Table(), res.Count());
        main = TestCreateMainWindow();
    }
};

TEST_F(TimersTest, SettingATimerAgainKeepsItsOneSlot) {
    for (int i = 0; i < 3 * TIMER_SLOTS; ++i)
        ASSERT_TRUE(PlatSetTimer(main, 1, 10 + uint32_t(i % 3))) << i;
    // Every other slot is still free.
    for (uint32_t id = 2; id <= TIMER_SLOTS; ++id)
        ASSERT_TRUE(PlatSetTimer(main, id, 10)) << id;
    EXPECT_FALSE(PlatSetTimer(main, TIMER_SLOTS + 1, 10));
    // A full table still takes a running timer set again, anywhere in it.
    EXPECT_TRUE(PlatSetTimer(main, 1, 20));
    EXPECT_TRUE(PlatSetTimer(main, TIMER_SLOTS, 20));
    // A killed timer's slot goes to the next new one, once.
    EXPECT_TRUE(PlatKillTimer(main, 5));
    EXPECT_TRUE(PlatSetTimer(main, 100, 10));
    EXPECT_FALSE(PlatSetTimer(main, 101, 10));
    for (uint32_t id = 1; id <= TIMER_SLOTS; ++id)
        EXPECT_EQ(PlatKillTimer(main, id), id != 5) << id;
    EXPECT_TRUE(PlatKillTimer(main, 100));
}

} // namespace
