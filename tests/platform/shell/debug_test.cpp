// Problem reports: one line on the standard error and the same line in the log.
#include <gtest/gtest.h>

#include <string>

#include "platform/plat_debug.h"
#include "platform/plat_program.h"
#include "platform/plat_test.h"
#include "tests/support/test_support.h"

namespace {

// A report with a format and an argument is captured from the standard error, then looked up in
// the log in the home folder, together with a text that was only logged. The capture must start
// before the report, and the log is searched because its lines hold more than the text.
TEST(ProblemReportTest, GoesToTheStandardErrorAndTheLog) {
    std::string home = TestStartPlatform();
    EXPECT_EQ(std::string(PlatStateFolder()), home);
    testing::internal::CaptureStderr();
    PlatReportProblem("the settings file %s is damaged", "registry.txt");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "pavonix: the settings file registry.txt is damaged\n");
    PlatLogText("only in the log\n");
    std::string log = TestReadFile(home + "/pavonix.log");
    EXPECT_NE(log.find("Z pavonix: the settings file registry.txt is damaged\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("Z only in the log\n"), std::string::npos) << log;
    PlatTestReset();
}

} // namespace
