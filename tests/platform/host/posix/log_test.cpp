// The log: stamped lines appended in the state folder, set aside past its limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "platform/host/host.h"
#include "tests/support/test_support.h"

namespace {

TEST(HostLogTest, EachLineIsStampedAndAppended) {
    std::string folder = TestTempDir() + "/state/pavonix";
    PlatHostAppendLog(folder.c_str(), "pavonix", "pavonix: first\n");
    PlatHostAppendLog(folder.c_str(), "pavonix", "two\nlines"); // the last without an end
    PlatHostAppendLog(folder.c_str(), "pavonix", "");
    PlatHostAppendLog("", "pavonix", "nowhere to go\n");
    std::string log = TestReadFile(folder + "/pavonix.log");
    std::regex stamped("(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ [^\\n]*\\n){3}");
    EXPECT_TRUE(std::regex_match(log, stamped)) << log;
    EXPECT_NE(log.find("Z pavonix: first\n"), std::string::npos);
    EXPECT_NE(log.find("Z two\n"), std::string::npos);
    EXPECT_NE(log.find("Z lines\n"), std::string::npos);
}

// Past the limit the log is set aside as .1 (the older .1 goes) and a new one begins: no
// more than twice the limit is ever kept, and the newest lines are never the ones dropped.
TEST(HostLogTest, ALogPastItsLimitIsSetAsideOnce) {
    std::string folder = TestTempDir();
    std::string path = folder + "/pavonix.log";
    std::string chunk(1000, 'x');
    for (int i = 0; i < 3 * PLAT_HOST_LOG_LIMIT / 1000; ++i)
        PlatHostAppendLog(folder.c_str(), "pavonix", (chunk + std::to_string(i)).c_str());
    PlatHostAppendLog(folder.c_str(), "pavonix", "the last line");
    EXPECT_LE(std::filesystem::file_size(path), uintmax_t(PLAT_HOST_LOG_LIMIT));
    EXPECT_LE(std::filesystem::file_size(path + ".1"), uintmax_t(PLAT_HOST_LOG_LIMIT));
    EXPECT_GT(std::filesystem::file_size(path + ".1"), uintmax_t(PLAT_HOST_LOG_LIMIT) - 1100);
    EXPECT_FALSE(std::filesystem::exists(path + ".2"));
    std::string log = TestReadFile(path);
    EXPECT_NE(log.find("Z the last line\n"), std::string::npos);
}

// What a library writes to the standard error is held back and handed over, and the
// standard error comes back afterwards; a capture inside a capture is refused.
TEST(HostErrorCaptureTest, HoldsBackTheStandardErrorUntilTheEnd) {
    testing::internal::CaptureStderr();
    ASSERT_TRUE(PlatHostBeginErrorCapture());
    EXPECT_FALSE(PlatHostBeginErrorCapture());
    std::fprintf(stderr, "chatter %d\n", 1);
    PlatHostWriteError("chatter 2\n");
    char held[64];
    PlatHostEndErrorCapture(held, sizeof held);
    PlatHostWriteError("after\n");
    EXPECT_STREQ(held, "chatter 1\nchatter 2\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "after\n");

    ASSERT_TRUE(PlatHostBeginErrorCapture());
    PlatHostWriteError("0123456789");
    char small[5];
    PlatHostEndErrorCapture(small, sizeof small);
    EXPECT_STREQ(small, "0123");
    PlatHostEndErrorCapture(small, sizeof small); // no capture: nothing
    EXPECT_STREQ(small, "");
}

} // namespace
