// The layer check run over small source trees of its own: a host call placed in the shell
// floor fails the check and is named, while the same code in the host floor or a clean shell
// file passes; so do a framework floor that includes one above it, a circle of includes among
// the game's modules and a bare resource id.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <string>
#include <utility>
#include <vector>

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

// Runs the check over a tree of the given files; returns its report, *passed its verdict.
std::string CheckTree(const std::vector<std::pair<std::string, std::string>>& files, bool* passed) {
    std::string tree = TestTempDir();
    int status = 0;
    for (const auto& f : files) {
        std::string file = tree + "/" + f.first;
        TestRunCommand("mkdir -p \"$(dirname '" + file + "')\"", &status);
        TestWriteFile(file, f.second);
    }
    TestRunCommand("cd '" + tree + "' && git init -q . && git add -A", &status);
    EXPECT_EQ(status, 0);
    std::string report = TestRunCommand(
        std::string(PAVONIX_SOURCE_DIR) + "/scripts/check-layers '" + tree + "' 2>&1", &status);
    *passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return report;
}

TEST(CheckLayersTest, HostCallsAreRefusedInTheShellFloorOnly) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.path);
        bool passed = false;
        std::string report = CheckTree({{c.path, c.source}}, &passed);
        EXPECT_EQ(passed, c.passes) << report;
        EXPECT_NE(report.find(c.named), std::string::npos) << report;
    }
}

TEST(CheckLayersTest, TheGamesModulesIncludeOneAnotherOneWayOnly) {
    const std::pair<std::string, std::string> a = {"app/a.cpp",
                                                   "#include \"app/a.h\"\n#include \"app/b.h\"\n"};
    bool passed = false;
    std::string report = CheckTree({a, {"app/b.cpp", "#include \"app/b.h\"\n"}}, &passed);
    EXPECT_TRUE(passed) << report;
    // b's header reaching back to a closes the circle, through any number of modules.
    report = CheckTree(
        {a, {"app/b.h", "#include \"app/c.h\"\n"}, {"app/c.cpp", "#include \"app/a.h\"\n"}},
        &passed);
    EXPECT_FALSE(passed);
    EXPECT_NE(report.find("app/ modules include one another in a circle"), std::string::npos)
        << report;
    for (const char* module : {"app/a", "app/b", "app/c"})
        EXPECT_NE(report.find(module), std::string::npos) << module << "\n" << report;
}

TEST(CheckLayersTest, TheFrameworksFloorsIncludeOnlyTheirOwnAndTheOnesBelow) {
    const Case cases[] = {
        {"zel/graphics/planes.cpp", "#include \"zel/core/services.h\"\n", true, ""},
        {"zel/audio/music.cpp",
         "#include \"zel/tracker/player.h\"\n#include \"zel/store/settings.h\"\n", true, ""},
        {"zel/shell/entry.cpp", "#include \"zel/audio/audio_output.h\"\n", true, ""},
        {"zel/graphics/blobs.cpp", "#include <cstdint>\n#include \"zel/shell/entry.h\"\n", false,
         "zel/graphics/blobs.cpp:2:#include \"zel/shell/entry.h\""},
        {"zel/core/state.cpp", "#include \"zel/graphics/planes.h\"\n", false,
         "zel/core/state.cpp:1:"},
        // Floors side by side do not reach each other either.
        {"zel/tracker/player.cpp", "#include \"zel/graphics/graphics.h\"\n", false,
         "zel/tracker/player.cpp:1:"},
        {"zel/tracker/mixer.cpp", "#include \"zel/audio/audio_output.h\"\n", false,
         "zel/tracker/mixer.cpp:1:"},
        {"zel/store/highscore.cpp", "#include \"zel/audio/music.h\"\n", false,
         "zel/store/highscore.cpp:1:"},
        // The framework's ids are its own header; the game's are the game's.
        {"zel/shell/startup.cpp", "#include \"resources/zel_ids.h\"\n", true, ""},
        {"zel/audio/sound_buffer.cpp", "#include \"resources/pavonix_ids.h\"\n", false,
         "zel/audio/sound_buffer.cpp:1:"},
        // A folder the stack does not name has no place in it.
        {"zel/extras/x.cpp", "#include \"zel/core/services.h\"\n", false,
         "zel/extras/x.cpp: zel/extras is not one of the floors"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        bool passed = false;
        std::string report = CheckTree({{c.path, c.source}}, &passed);
        EXPECT_EQ(passed, c.passes) << report;
        EXPECT_NE(report.find(c.named), std::string::npos) << report;
    }
}

TEST(CheckLayersTest, ResourceIdsAreNamesNotNumbers) {
    const struct {
        const char* source;
        bool passes;
    } cases[] = {
        {"void F() { QVShowMessage(APP_MSG_ABANDON); }\n", true},
        {"void F() { QVShowMessage(1003); }\n", false},
        {"void F() { PlatLoadString(APP_STR_TITLE, buffer, 128); }\n", true}, // a capacity
        {"void F() { PlatFindResource(PLAT_RT_STRING, 7420); }\n", false},
        {"void F() { Draw(int16_t(1403 + d)); QVDrawTextResource(int16_t(1403 + d), 1, 2); }\n",
         false},
        {"// QVShowMessage(1003) was the old way\nconst char* s = \"QVShowMessage(1003)\";\n",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        bool passed = false;
        std::string report = CheckTree({{"zel/shell/ids.cpp", c.source}}, &passed);
        EXPECT_EQ(passed, c.passes) << report;
        if (!c.passes) {
            EXPECT_NE(report.find("zel/shell/ids.cpp:"), std::string::npos) << report;
        }
    }
}

} // namespace
