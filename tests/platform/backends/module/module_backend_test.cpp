// The desktop backend's module: a headless run never loads SDL, a window run loads the module
// from beside the program, and a program without its module says what is missing.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <string>

#include "tests/support/test_support.h"

namespace {

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the program at path with args and the environment assignments env; its output.
std::string RunProgram(const std::string& env, const std::string& path, const std::string& args,
                       int* code) {
    int status;
    std::string out =
        TestRunCommand("env " + env + " " + Quote(path) + " " + args + " 2>&1 </dev/null", &status);
    *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

TEST(ModuleBackendTest, AHeadlessRunLoadsNoPartOfSdl) {
    std::string dir = TestTempDir();
    TestWriteFile(dir + "/s.txt", "wait 200\nquit\n");
    int code;
    // The dynamic loader names every library it maps.
    std::string out =
        RunProgram("LD_DEBUG=files", PAVONIX_EXECUTABLE,
                   "--headless --home " + Quote(dir) + " --script " + Quote(dir + "/s.txt"), &code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("file=libc.so"), std::string::npos) << out;
    EXPECT_EQ(out.find("libSDL2"), std::string::npos) << out;
    EXPECT_EQ(out.find("pavonix-sdl"), std::string::npos) << out;
}

TEST(ModuleBackendTest, AWindowRunLoadsTheModuleAndItsSdl) {
    std::string dir = TestTempDir();
    int code;
    // A video driver SDL does not have: the module is loaded and SDL itself refuses.
    std::string out = RunProgram("LD_DEBUG=files SDL_VIDEODRIVER=no-such-driver",
                                 PAVONIX_EXECUTABLE, "--home " + Quote(dir), &code);
    EXPECT_EQ(code, 1) << out;
    EXPECT_NE(out.find("pavonix-sdl.so"), std::string::npos) << out;
    EXPECT_NE(out.find("libSDL2"), std::string::npos) << out;
    EXPECT_NE(out.find("cannot open a window"), std::string::npos) << out;
    EXPECT_EQ(out.find("window module"), std::string::npos) << out;
}

TEST(ModuleBackendTest, AProgramWithoutItsModuleSaysWhereItLooked) {
    std::string dir = TestTempDir();
    std::string copy = dir + "/pavonix";
    int code;
    RunProgram("", "cp", Quote(PAVONIX_EXECUTABLE) + " " + Quote(copy), &code);
    ASSERT_EQ(code, 0);
    std::string out =
        RunProgram("PAVONIX_SHARE_DIR=" + Quote(std::string(PAVONIX_BINARY_DIR) + "/share/pavonix"),
                   copy, "--home " + Quote(dir + "/home"), &code);
    EXPECT_EQ(code, 1) << out;
    EXPECT_NE(
        out.find("cannot open a window: the window module pavonix-sdl.so is in neither " + dir),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("--headless"), std::string::npos) << out;
}

} // namespace
