// pavonix-test: framework only
// The application state store.
#include <gtest/gtest.h>

#include "zel/core/qv_app.h"
#include "zel/core/state.h"

namespace {

// Checks the store that holds a current and a requested state: a request changes nothing until it
// is taken, taking it makes it current, and the quit value goes to a separate flag.
class StateTest : public ::testing::Test {
  protected:
    // Both globals outlive a test, and the checks of 512 and of the quit flag need fresh ones.
    void SetUp() override {
        QVResetTimerBlock();
        g_qvAppGlobals = QVAppGlobals{};
    }
};

TEST_F(StateTest, ARequestIsTakenExactlyOnce) {
    EXPECT_EQ(QVTakeRequestedState(), 0); // both 512 after start-up
    QVRequestState(16);
    EXPECT_EQ(QVGetCurrentState(), 512);
    EXPECT_EQ(QVTakeRequestedState(), 16);
    EXPECT_EQ(QVGetCurrentState(), 16);
    EXPECT_EQ(QVTakeRequestedState(), 0);
}

TEST_F(StateTest, TheQuitValueOnlyRaisesTheQuitRequest) {
    // Known values go in first, so a quit value written to either field would show.
    QVRequestState(4);
    QVSetCurrentState(1);
    QVRequestState(QV_STATE_QUIT);
    QVSetCurrentState(QV_STATE_QUIT);
    EXPECT_EQ(g_qvTimerBlock.requestedState, 4);
    EXPECT_EQ(g_qvTimerBlock.currentState, 1);
    EXPECT_EQ(g_qvAppGlobals.quitRequested, 1);
}

TEST_F(StateTest, FirstStartDefaults) {
    EXPECT_EQ(g_qvTimerBlock.frameHint, 10);
    EXPECT_EQ(g_qvTimerBlock.frameInterval, -1);
    EXPECT_EQ(g_qvTimerBlock.currentState, 512);
    EXPECT_EQ(g_qvTimerBlock.requestedState, 512);
    EXPECT_EQ(QVRunTimer(), 0); // no interval: no frame
}

} // namespace
