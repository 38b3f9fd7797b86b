// Starting the desktop's document viewer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/host/host.h"
#include "tests/support/test_support.h"

TEST(HostProcessTest, AViewerThatCannotBeRunIsAFailure) {
    // An empty folder as the whole search path: there is no opener to run.
    const char* old = getenv("PATH");
    std::string saved = old ? old : "";
    setenv("PATH", TestTempDir().c_str(), 1);
    EXPECT_FALSE(PlatHostShowDocument("/nonexistent/pavonix.htm"));
    setenv("PATH", saved.c_str(), 1);
}
