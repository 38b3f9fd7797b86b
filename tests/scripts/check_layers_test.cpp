// The layer check run over small source trees of its own: a host call placed in the shell
// floor fails the check and is named; the same code in the host floor or a clean shell file
// passes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include "tests/support/test_support.h"

namespace {

struct Case {
    const char* path;
    const char* source;
    bool passes;
    const char* named; // what the failure report must name
};

const Case kCases[] = {
    {"platform/shell/clean.cpp", "#include <cstring>\nint F() { return 0; }\n", true, ""},
    {"platform/shell/format.cpp",
     "#include <cstdio> // snprintf only\n"
     "void F(char* b) { std::snprintf(b, 4, \"%d\", 1); }\n",
     true, ""},
    {"platform/host/posix/clock.cpp", "#include <unistd.h>\nvoid F() { sleep(1); }\n", true, ""},
    {"platform/shell/clock.cpp", "#include <cstdint>\n#include <unistd.h>\n", false,
     "platform/shell/clock.cpp:2:#include <unistd.h>"},
    {"platform/shell/folders.cpp", "#include <sys/stat.h>\n", false,
     "platform/shell/folders.cpp:1:#include <sys/stat.h>"},
    {"platform/shell/log.cpp", "#include <cstdio>\n", false, "platform/shell/log.cpp:1"},
    {"platform/shell/home.cpp", "const char* Home() {\n    return getenv(\"HOME\");\n}\n", false,
     "platform/shell/home.cpp:2"},
    {"platform/shell/say.cpp", "void Say() { std::fprintf(stderr, \"hi\"); }\n", false,
     "platform/shell/say.cpp:1"},
    // Comments and texts do not count.
    {"platform/shell/quiet.cpp", "// never fopen(here)\nconst char* s = \"getenv(x)\";\n", true,
     ""},
};

TEST(CheckLayersTest, HostCallsAreRefusedInTheShellFloorOnly) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.path);
        std::string tree = TestTempDir();
        std::string file = tree + "/" + c.path;
        int status = 0;
        TestRunCommand("mkdir -p \"$(dirname '" + file + "')\"", &status);
        TestWriteFile(file, c.source);
        TestRunCommand("cd '" + tree + "' && git init -q . && git add -A", &status);
        ASSERT_EQ(status, 0);
        std::string report = TestRunCommand(
            std::string(PAVONIX_SOURCE_DIR) + "/scripts/check-layers '" + tree + "' 2>&1", &status);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status) == 0, c.passes) << report;
        EXPECT_NE(report.find(c.named), std::string::npos) << report;
    }
}

} // namespace
