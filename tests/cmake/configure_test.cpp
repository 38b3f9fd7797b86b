// Configuring: a big-endian target, which would store the records the wrong way round, stops
// at once with a message that says why.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_support.h"

namespace {

TEST(ConfigureTest, ABigEndianTargetStopsWithAClearMessage) {
    int code;
    TestRunShell("command -v clang-14", &code);
    if (code != 0) GTEST_SKIP() << "clang-14 is not installed";
    // clang compiles for s390x without its libraries when nothing is linked.
    std::string dir = TestTempDir();
    TestWriteFile(dir + "/s390x.cmake", "set(CMAKE_SYSTEM_NAME Linux)\n"
                                        "set(CMAKE_SYSTEM_PROCESSOR s390x)\n"
                                        "set(CMAKE_C_COMPILER clang-14)\n"
                                        "set(CMAKE_CXX_COMPILER clang++-14)\n"
                                        "set(CMAKE_C_COMPILER_TARGET s390x-linux-gnu)\n"
                                        "set(CMAKE_CXX_COMPILER_TARGET s390x-linux-gnu)\n"
                                        "set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)\n");
    std::string out = TestRunShell(
        "cmake -S " + TestShellQuote(PAVONIX_SOURCE_DIR) + " -B " + TestShellQuote(dir + "/build") +
            " -DCMAKE_TOOLCHAIN_FILE=" + TestShellQuote(dir + "/s390x.cmake"),
        &code);
    EXPECT_NE(code, 0) << out;
    EXPECT_NE(out.find("cannot be built for a big-endian target (s390x)"), std::string::npos)
        << out;
}

} // namespace
