// pavonix-test: framework only
// The program's life cycle and the frame timer, driven by headless scripts against a stand-in
// game.
#include <gtest/gtest.h>

#include "platform/plat_msgbox.h"
#include "platform/plat_text.h"
#include "platform/plat_time.h"
#include "tests/support/fake_app/fake_app.h"
#include "tests/support/test_support.h"
#include "zel/core/messages.h"
#include "zel/core/qv_app.h"
#include "zel/core/state.h"

namespace {

// Runs the program on a script; returns the exit code.
int RunScript(const std::string& script, std::string* home = nullptr) {
    std::string dir = home && !home->empty() ? *home : TestTempDir();
    if (home) *home = dir;
    std::string path = dir + "/script.txt";
    TestWriteFile(path, script);
    return TestRunProgram(g_fakeAppHooks, {"--headless", "--home", dir, "--script", path});
}

std::string Caption(int i) {
    char out[256];
    PlatUtf16To8(out, sizeof out, PlatMessageBoxAt(i)->caption);
    return out;
}

class EntryTest : public ::testing::Test {
  protected:
    void SetUp() override { g_fakeApp = FakeApp{}; }
};

// Gaps between consecutive frame starts, in 10 ms units.
std::vector<uint32_t> Gaps(const std::vector<uint32_t>& times) {
    std::vector<uint32_t> gaps;
    for (size_t i = 1; i < times.size(); ++i)
        gaps.push_back(times[i] - times[i - 1]);
    return gaps;
}

TEST_F(EntryTest, FramesKeepTheirIntervalUnderTheTenMillisecondTimer) {
    for (int16_t interval : {4, 25}) {
        g_fakeApp = FakeApp{};
        g_fakeApp.frameInterval = interval;
        EXPECT_EQ(RunScript("wait 3000\n"), 0);
        ASSERT_GT(g_fakeApp.frameTimes.size(), 5u) << interval;
        for (uint32_t gap : Gaps(g_fakeApp.frameTimes))
            EXPECT_EQ(gap, uint32_t(interval));
    }
}

TEST_F(EntryTest, AFailedFrameIsRetriedAtTheNextTimerMessage) {
    g_fakeApp.frameInterval = 25;
    g_fakeApp.onTimer = [](int frame) -> int16_t { return frame == 2 ? -1 : 0; };
    RunScript("wait 2000\n");
    ASSERT_GT(g_fakeApp.frameTimes.size(), 4u);
    std::vector<uint32_t> gaps = Gaps(g_fakeApp.frameTimes);
    EXPECT_EQ(gaps[1], 25u);
    EXPECT_EQ(gaps[2], 1u); // frame 2 failed; it ran again at the next 10 ms tick
    EXPECT_EQ(gaps[3], 25u);
}

TEST_F(EntryTest, LeavingAndComingBackStopsAndRestartsTheFrames) {
    g_fakeApp.frameInterval = 10;
    RunScript("wait 500\nfocus out\nwait 1000\nfocus in\nwait 500\n");
    // Shown at start, away, back, and the window going away at the end.
    EXPECT_EQ(g_fakeApp.activations, (std::vector<bool>{true, false, true, false}));
    // No frame ran while the window was away.
    std::vector<uint32_t> gaps = Gaps(g_fakeApp.frameTimes);
    uint32_t longest = 0;
    for (uint32_t g : gaps)
        longest = g > longest ? g : longest;
    EXPECT_GE(longest, 100u);
    // Leaving also closes the sound output, which first waits for its queued buffers in
    // passes of 100 ms (three when both are queued).
    EXPECT_LT(longest, 150u);
}

// A message reads one time however long it takes (the clock moves while it sleeps), and the
// next message reads the clock afresh.
TEST_F(EntryTest, AMessageReadsTheTimeItBeganAt) {
    g_fakeApp.frameInterval = 10;
    static std::vector<uint32_t> before, after;
    before.clear();
    after.clear();
    g_fakeApp.onTimer = [](int) -> int16_t {
        before.push_back(QVGetTime());
        PlatSleep(55);
        after.push_back(QVGetTime());
        return 0;
    };
    RunScript("wait 400\n");
    ASSERT_GT(before.size(), 2u);
    EXPECT_EQ(before, after);
    QVTimeLatch none = QVLatchTimeAt(1234);
    EXPECT_EQ(QVGetTime(), 1234u);
    QVRestoreTime(none);
    EXPECT_EQ(QVGetTime(), PlatGetTickCount() / 10);
}

TEST_F(EntryTest, AStoppedFrameTimerStaysStoppedThroughActivation) {
    g_fakeApp.frameInterval = 5;
    g_fakeApp.onTimer = [](int frame) -> int16_t {
        if (frame == 1) QVStopFrameTimer();
        return 0;
    };
    RunScript("wait 500\nfocus out\nfocus in\nwait 500\n");
    EXPECT_EQ(g_fakeApp.frameTimes.size(), 2u);
    // Only the activation at start reached the game: with the interval at -1 neither leaving
    // nor coming back does.
    EXPECT_EQ(g_fakeApp.activations, std::vector<bool>{true});
}

TEST_F(EntryTest, TheProgramsOwnBoxDoesNotPauseTheFrames) {
    g_fakeApp.frameInterval = 5;
    size_t framesAtBox = 0;
    g_fakeApp.onChar = [&](uint16_t c) {
        if (c != 'm') return;
        framesAtBox = g_fakeApp.frameTimes.size();
        QVShowMessage(1000);
    };
    RunScript("wait 100\nkey m\nwait 500\nkey enter\nwait 100\n");
    ASSERT_EQ(PlatMessageBoxCount(), 1);
    EXPECT_EQ(PlatMessageBoxAt(0)->result, PLAT_ID_YES);
    // The window takes the activation back when the box goes (which restarts the bar's time
    // base), but it never lost it to another program in between: no pause.
    EXPECT_EQ(g_fakeApp.activations, (std::vector<bool>{true, true, false}));
    EXPECT_GE(g_fakeApp.frameTimes.size(), framesAtBox + 9); // frames ran while it was open
}

TEST_F(EntryTest, AFailedStartShowsTheApplicationErrorAndEndsWithCodeZero) {
    g_fakeApp.startStatus = -1;
    EXPECT_EQ(RunScript(""), 0);
    ASSERT_EQ(PlatMessageBoxCount(), 1);
    EXPECT_EQ(Caption(0), "Application Error");
    EXPECT_EQ(PlatMessageBoxAt(0)->flags & PLAT_MB_ICONS, uint32_t(PLAT_MB_ICONSTOP));
    EXPECT_EQ(PlatMessageBoxAt(0)->flags & PLAT_MB_BUTTONS, uint32_t(PLAT_MB_OK));
    EXPECT_EQ(g_fakeApp.stopCalls, 1); // the game had started, so it is stopped
}

TEST_F(EntryTest, StartErrorsShowTheirOwnBoxOrNone) {
    const struct {
        int16_t status;
        const char* caption; // null: no box
    } cases[] = {{-2, "More memory required"},
                 {-9, "More memory required"},
                 {-17, nullptr},
                 {-5, "Application Error"}};
    for (const auto& c : cases) {
        g_fakeApp = FakeApp{};
        g_fakeApp.startStatus = c.status;
        EXPECT_EQ(RunScript(""), 0);
        if (c.caption) {
            ASSERT_EQ(PlatMessageBoxCount(), 1) << c.status;
            EXPECT_EQ(Caption(0), c.caption);
        } else {
            EXPECT_EQ(PlatMessageBoxCount(), 0) << c.status;
        }
    }
}

TEST_F(EntryTest, TheFirstRunHookRunsOnceAndItsFailureEndsTheStart) {
    RunScript("");
    EXPECT_EQ(g_fakeApp.firstRunCalls, 1);
    g_fakeApp = FakeApp{};
    g_fakeApp.firstRunStatus = -5;
    RunScript("");
    EXPECT_EQ(g_fakeApp.firstRunCalls, 1);
    EXPECT_EQ(g_fakeApp.startCalls, 0);
    EXPECT_EQ(Caption(0), "Application Error");
}

TEST_F(EntryTest, StylusMovesReachTheGameOnlyWhilePressed) {
    RunScript("move 10 10\ndown 20 30\nmove 25 35\nup 25 35\nmove 40 40\n");
    EXPECT_EQ(g_fakeApp.stylus, (std::vector<int>{1, 20, 30, 2, 25, 35, 0, 25, 35}));
}

TEST_F(EntryTest, CloseStopsTheGameAndEndsTheProgram) {
    EXPECT_EQ(RunScript("wait 100\nquit\nwait 100\n"), 0);
    EXPECT_EQ(g_fakeApp.stopCalls, 1);
    EXPECT_EQ(QVGetMainWindow(), 0u);
}

TEST_F(EntryTest, TheDebugLinesAppearOnlyWhenAskedFor) {
    std::string dir = TestTempDir();
    TestWriteFile(dir + "/s.txt", "wait 50\nfocus out\nfocus in\n");
    testing::internal::CaptureStderr();
    TestRunProgram(g_fakeAppHooks, {"--headless", "--home", dir, "--script", dir + "/s.txt"});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    testing::internal::CaptureStderr();
    TestRunProgram(g_fakeAppHooks,
                   {"--headless", "--debug-output", "--home", dir, "--script", dir + "/s.txt"});
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("QVRunTimer: "), std::string::npos);
    EXPECT_NE(err.find("WndProc: WM_ACTIVATE: active=0, hwnd="), std::string::npos);
    EXPECT_NE(err.find("WndProc: WM_ACTIVATE: active=1, hwnd="), std::string::npos);
    // The framework's own trace points, one line each.
    EXPECT_NE(err.find("\nQVStartAudio: audio is type 3\n"), std::string::npos) << err;
    EXPECT_NE(err.find("QVSetSoundBufferLength: sound buffer of 100 segments created at "),
              std::string::npos)
        << err;
}

TEST_F(EntryTest, AcceleratorsBecomeCommands) {
    RunScript("ctrl A\nctrl B\nkey a\n");
    EXPECT_EQ(g_fakeApp.commands, (std::vector<uint16_t>{1809, 1819}));
    EXPECT_EQ(g_fakeApp.chars, std::vector<uint16_t>{'a'});
}

} // namespace
