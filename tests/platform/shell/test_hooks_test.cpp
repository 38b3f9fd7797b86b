// The test hooks are the test programs' alone: here a failure a test asks for happens, while the
// program that ships defines none of the hooks, nor their state.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <sstream>
#include <string>

#include "platform/plat_gfx.h"
#include "platform/plat_heap.h"
#include "platform/plat_test.h"
#include "platform/plat_window.h"
#include "tests/support/test_support.h"

namespace {

// Hands every message to the default procedure: the test asks only whether a window of this class
// can be created, so it needs no behaviour of its own.
intptr_t Proc(PlatWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    return PlatDefWindowProc(window, message, wparam, lparam);
}

TEST(TestHooksTest, AFailureATestAsksForHappensInTheTests) {
    TestStartPlatform();
    PlatRegisterClass(u"Hooked", Proc, 0, 0);
    // One mask arms both failures. The class is registered beforehand, so the zero handle below
    // comes from the armed failure and not from an unknown class.
    PlatTestSetFailures(PLAT_FAIL_CREATE_WINDOW | PLAT_FAIL_ALLOC);
    EXPECT_EQ(PlatCreateWindow(u"Hooked", u"", 0, 0, 0, 10, 10, 0), 0u);
    EXPECT_EQ(PlatAlloc(16), nullptr);
    PlatTestReset();
    // Registered again so that the second creation does not depend on a registration surviving the
    // reset.
    PlatRegisterClass(u"Hooked", Proc, 0, 0);
    EXPECT_NE(PlatCreateWindow(u"Hooked", u"", 0, 0, 0, 10, 10, 0), 0u);
    void* block = PlatAlloc(16);
    EXPECT_NE(block, nullptr);
    PlatFree(block);
}

TEST(TestHooksTest, TheProgramCarriesNone) {
    int status = 0;
    std::string symbols =
        TestRunCommand("nm -C --defined-only " + TestShellQuote(PAVONIX_EXECUTABLE), &status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "nm could not read the program";
    // A name the program must define has to turn up first: with an empty or stripped listing the
    // loop below would pass having checked nothing.
    ASSERT_NE(symbols.find("PlatCreateWindow"), std::string::npos) << symbols.substr(0, 400);
    std::istringstream lines(symbols);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.find("PlatTest"), std::string::npos) << line;
        EXPECT_EQ(line.find("s_test"), std::string::npos) << line;
    }
}

} // namespace
