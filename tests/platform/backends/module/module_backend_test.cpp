// The desktop backend's module: a headless run never loads SDL, a window run loads the module
// from beside the program, and a program without its module says what is missing.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <string>

#include "tests/support/test_support.h"

namespace {

// Runs the program at path with args and the environment assignments env; its output.
std::string RunProgram(const std::string& env, const std::string& path, const std::string& args,
                       int* code) {
    int status;
    std::string out = TestRunCommand(
        "env " + env + " " + TestShellQuote(path) + " " + args + " 2>&1 </dev/null", &status);
    *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

TEST(ModuleBackendTest, AHeadlessRunLoadsNoPartOfSdl) {
    std::string dir = TestTempDir();
    TestWriteFile(dir + "/s.txt", "wait 200\nquit\n");
    int code;
    // The dynamic loader names every library it maps.
    std::string out = RunProgram("LD_DEBUG=files", PAVONIX_EXECUTABLE,
                                 "--headless --home " + TestShellQuote(dir) + " --script " +
                                     TestShellQuote(dir + "/s.txt"),
                                 &code);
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
                                 PAVONIX_EXECUTABLE, "--home " + TestShellQuote(dir), &code);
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
    RunProgram("", "cp", TestShellQuote(PAVONIX_EXECUTABLE) + " " + TestShellQuote(copy), &code);
    ASSERT_EQ(code, 0);
    std::string out = RunProgram(
        "PAVONIX_SHARE_DIR=" + TestShellQuote(std::string(PAVONIX_BINARY_DIR) + "/share/pavonix"),
        copy, "--home " + TestShellQuote(dir + "/home"), &code);
    EXPECT_EQ(code, 1) << out;
    EXPECT_NE(
        out.find("cannot open a window: the window module pavonix-sdl.so is in neither " + dir),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("--headless"), std::string::npos) << out;
}

} // namespace
