// `make dist` and the build a packager drives from its tarball (long; run by
// `make check-release`). Two tarballs of one commit are the same bytes and hold the commit's
// files alone, with its time; what is not committed stays out. The unpacked sources configure,
// build and install without GoogleTest and Google Benchmark, with an absolute library folder
// whose window module the installed program opens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/test_support.h"

namespace {

const std::string kVersion = PAVONIX_VERSION;
const std::string kSource = PAVONIX_SOURCE_DIR;
const std::string kTop = "pavonix-" + kVersion + "/";

std::string Jobs(void) {
    const char* jobs = std::getenv("JOBS");
    return jobs && *jobs ? jobs : "4";
}

std::set<std::string> Lines(const std::string& text) {
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.insert(line);
    return lines;
}

// Makes the tarball of the sources in a folder of its own; its path.
std::string MakeDist(const std::string& out) {
    int code;
    std::string log = TestRunShell(
        "make -C " + TestShellQuote(kSource) + " dist DIST_DIR=" + TestShellQuote(out), &code);
    EXPECT_EQ(code, 0) << log;
    return out + "/pavonix-" + kVersion + ".tar.gz";
}

TEST(SourceTarball, OneCommitGivesTheSameBytesAndItsTrackedFilesAlone) {
    std::string dir = TestTempDir();
    std::string a = MakeDist(dir + "/a"), b = MakeDist(dir + "/b");
    std::string bytes = TestReadFile(a);
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(bytes == TestReadFile(b));
    int code;
    std::cout << TestRunShell("sha256sum " + TestShellQuote(a) + " " + TestShellQuote(b), &code);

    // Every file of the commit, and nothing else (folders aside).
    std::set<std::string> packed;
    for (const std::string& name : Lines(TestRunShell("tar -tzf " + TestShellQuote(a), &code)))
        if (name.back() != '/') packed.insert(name);
    std::set<std::string> tracked;
    for (const std::string& name : Lines(TestRunShell(
             "git -C " + TestShellQuote(kSource) + " ls-tree -r --name-only HEAD", &code)))
        tracked.insert(kTop + name);
    EXPECT_TRUE(packed == tracked) << packed.size() << " packed, " << tracked.size() << " tracked";
    // Each with the commit's time, and the modes of a release.
    std::string listing = TestRunShell("TZ=UTC0 tar -tvzf " + TestShellQuote(a), &code);
    std::string utcWhen =
        TestRunShell("TZ=UTC0 git -C " + TestShellQuote(kSource) +
                         " log -1 --format=%cd --date=format-local:'%Y-%m-%d %H:%M'",
                     &code);
    utcWhen = utcWhen.substr(0, utcWhen.find('\n'));
    for (const std::string& line : Lines(listing)) {
        EXPECT_NE(line.find(" " + utcWhen + " "), std::string::npos) << line;
        EXPECT_TRUE(line.rfind("-rw-r--r-- ", 0) == 0 || line.rfind("-rwxr-xr-x ", 0) == 0 ||
                    line.rfind("drwxr-xr-x ", 0) == 0)
            << line;
    }
}

// A copy of the repository with untracked files and a change not committed: the tarball of
// its commit has neither, and says so.
TEST(SourceTarball, WhatIsNotCommittedStaysOut) {
    std::string dir = TestTempDir(), clone = dir + "/clone";
    int code;
    std::string out = TestRunShell(
        "git clone -q --shared " + TestShellQuote(kSource) + " " + TestShellQuote(clone), &code);
    ASSERT_EQ(code, 0) << out;
    std::filesystem::create_directories(clone + "/tests/tmpjunk");
    TestWriteFile(clone + "/notes.txt", "mine\n");
    TestWriteFile(clone + "/tests/tmpjunk/core", "core\n");
    std::string readme = TestReadFile(clone + "/README.md");
    TestWriteFile(clone + "/README.md", readme + "a change not committed\n");
    out = TestRunShell(
        TestShellQuote(clone + "/scripts/make-dist") + " " + TestShellQuote(dir + "/out"), &code);
    ASSERT_EQ(code, 0) << out;
    EXPECT_NE(out.find("what is not committed is left out"), std::string::npos) << out;
    std::string tarball = dir + "/out/pavonix-" + kVersion + ".tar.gz";
    std::string list = TestRunShell("tar -tzf " + TestShellQuote(tarball), &code);
    EXPECT_EQ(list.find("notes.txt"), std::string::npos);
    EXPECT_EQ(list.find("tmpjunk"), std::string::npos);
    EXPECT_EQ(
        TestRunShell("tar -xOzf " + TestShellQuote(tarball) + " " + kTop + "README.md", &code),
        readme);
}

// As a distribution's package recipe drives the build: from the tarball, no tests, neither
// GoogleTest nor Google Benchmark to be found, the library folder given absolutely.
TEST(SourceTarball, BuildsWithoutTheTestsAndInstallsWithAnAbsoluteLibraryFolder) {
    std::string dir = TestTempDir();
    std::string tarball = MakeDist(dir + "/dist");
    int code;
    std::string out =
        TestRunShell("tar -xzf " + TestShellQuote(tarball) + " -C " + TestShellQuote(dir), &code);
    ASSERT_EQ(code, 0) << out;
    std::string src = dir + "/" + kTop, build = dir + "/build", prefix = dir + "/prefix";
    out = TestRunShell("cmake -S " + TestShellQuote(src) + " -B " + TestShellQuote(build) +
                           " -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF"
                           " -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON"
                           " -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DPAVONIX_WERROR=ON"
                           " -DCMAKE_INSTALL_PREFIX=" +
                           TestShellQuote(prefix) +
                           " -DCMAKE_INSTALL_LIBDIR=" + TestShellQuote(prefix + "/lib64"),
                       &code);
    ASSERT_EQ(code, 0) << out;
    // The build reads every switch it was given (the disabled packages' ones are not asked for
    // at all without the tests, which CMake may say).
    size_t unused = out.find("Manually-specified variables were not used");
    for (const char* name : {"BUILD_TESTING", "CMAKE_INSTALL_LIBDIR", "PAVONIX_WERROR"}) {
        if (unused != std::string::npos) {
            EXPECT_EQ(out.find(name, unused), std::string::npos) << out;
        }
    }
    out = TestRunShell("cmake --build " + TestShellQuote(build) + " -j " + Jobs(), &code);
    ASSERT_EQ(code, 0) << out;
    EXPECT_EQ(out.find("warning:"), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(build + "/tests")); // no test was built
    out = TestRunShell("cmake --install " + TestShellQuote(build), &code);
    ASSERT_EQ(code, 0) << out;

    std::string module = prefix + "/lib64/pavonix/pavonix-sdl.so";
    ASSERT_TRUE(std::filesystem::exists(module)) << out;
    // The window run opens the module from the absolute folder; SDL, without a display it
    // knows, is what refuses.
    std::string home = TestTempDir();
    out = TestRunShell("cd / && LD_DEBUG=files SDL_VIDEODRIVER=no-such-driver " +
                           TestShellQuote(prefix + "/bin/pavonix") + " --home " +
                           TestShellQuote(home) + " </dev/null",
                       &code);
    EXPECT_EQ(code, 1) << out;
    EXPECT_NE(out.find("file=" + module), std::string::npos) << out;
    EXPECT_NE(out.find("libSDL2"), std::string::npos) << out;
    EXPECT_NE(out.find("cannot open a window"), std::string::npos) << out;
    EXPECT_EQ(out.find("window module"), std::string::npos) << out;
    // And the headless program finds its files.
    TestWriteFile(home + "/s.txt", "wait 500\nquit\n");
    out = TestRunShell("cd / && " + TestShellQuote(prefix + "/bin/pavonix") +
                           " --headless --verbose --home " + TestShellQuote(home) + " --script " +
                           TestShellQuote(home + "/s.txt"),
                       &code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("program files from " + prefix + "/bin/../share/pavonix"), std::string::npos)
        << out;
}

} // namespace
