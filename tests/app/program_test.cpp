// The pavonix program as a user starts it: command line, headless screenshots, one copy per
// user folder.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/backends/headless/headless.h"
#include "platform/plat_window.h"
#include "tests/support/test_support.h"

namespace {

TEST(ProgramTest, AHeadlessScriptWritesAScreenshotWithoutADisplay) {
    std::string dir = TestTempDir();
    TestWriteFile(dir + "/s.txt", "wait 1000\nshot " + dir + "/a.png\n");
    TestRunResult r = TestRunPavonix({"--headless", "--home", dir, "--script", dir + "/s.txt"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(TestReadPng(dir + "/a.png", &w, &h, &rgb));
    EXPECT_EQ(w, 240);
    EXPECT_EQ(h, 320);
    // The navigation bar across the top is blue.
    EXPECT_GT(rgb[3 * (240 * 13 + 120) + 2], 100);
    EXPECT_LT(rgb[3 * (240 * 13 + 120) + 0], 80);
}

TEST(ProgramTest, AWrongCommandLineSaysSoInOneLineAndEndsWithCodeTwo) {
    for (std::vector<std::string> args :
         std::vector<std::vector<std::string>>{{"--bogus"},
                                               {"--scale", "0"},
                                               {"--scale"},
                                               {"--seed", "x"},
                                               {"--seed", "-1"},
                                               {"--seed", "4294967296"},
                                               {"--seed", " 5"},
                                               {"--seed=+5"},
                                               {"--headless=yes"},
                                               {"stray"},
                                               {"--", "--headless"}}) {
        TestRunResult r = TestRunPavonix(args);
        EXPECT_EQ(r.exitCode, 2) << args[0];
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
}

// The GNU habits: --version names the program, its version, copyright and licence; --help
// lists every option and ends with where bugs go; either fails when its text cannot be
// written; "--" ends the options; a seed takes all 32 bits on any machine.
TEST(ProgramTest, HelpAndVersionFollowTheGnuHabits) {
    TestRunResult v = TestRunPavonix({"--version"});
    EXPECT_EQ(v.exitCode, 0);
    EXPECT_EQ(v.output, "pavonix " PAVONIX_VERSION "\n"
                        "Copyright (C) 2026 the Pavonix developers.\n"
                        "The code is under the MIT licence; the artwork, sounds and music under "
                        "CC-BY-4.0.\n"
                        "This is free software: you are free to change and redistribute it.\n");

    TestRunResult h = TestRunPavonix({"--help"});
    EXPECT_EQ(h.exitCode, 0);
    for (const char* option :
         {"--scale N", "--fullscreen", "--windowed", "--home DIR", "--headless", "--script FILE",
          "--seed N", "--record FILE", "--audio-out FILE", "--debug-output", "--verbose", "--help",
          "--version"})
        EXPECT_NE(h.output.find(std::string("\n  ") + option + " "), std::string::npos) << option;
    EXPECT_NE(h.output.find("\nReport bugs to: https://pavonix.example/bugs\n"), std::string::npos)
        << h.output;
    for (const char* which : {"--help", "--version"}) {
        int status;
        std::string err = TestRunCommand(
            std::string("'") + PAVONIX_EXECUTABLE + "' " + which + " 2>&1 >/dev/full", &status);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << which;
        EXPECT_EQ(err, "pavonix: cannot write to the standard output\n");
    }

    std::string dir = TestTempDir();
    TestWriteFile(dir + "/s.txt", "quit\n");
    TestRunResult r = TestRunPavonix(
        {"--headless", "--seed=4294967295", "--home", dir, "--script", dir + "/s.txt", "--"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(ProgramTest, VerboseSaysWhereItReadsAndWrites) {
    std::string dir = TestTempDir();
    TestRunResult r = TestRunPavonix({"--headless", "--verbose", "--home", dir});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.output.find("settings in " + dir), std::string::npos) << r.output;
}

TEST(ProgramTest, ASecondCopyBringsTheFirstToTheFrontAndEndsQuietly) {
    // This test process plays the running copy: it holds the user folder.
    std::string home = TestStartPlatform();
    TestWriteFile(home + "/current-user.reg",
                  "[Software\\Qorvell\\Pavonix]\n\"QV-saved#0\"=hex:01\n");
    ASSERT_EQ(PlatFindWindow(u"Pavonix", u"Pavonix"), 0u);
    TestRunResult r = TestRunPavonix({"--headless", "--home", home});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, ""); // no box, no message
    // It stored nothing over the running copy's settings.
    EXPECT_EQ(TestReadFile(home + "/current-user.reg"),
              "[Software\\Qorvell\\Pavonix]\n\"QV-saved#0\"=hex:01\n");
    PlatMsg msg;
    PlatPeekMessage(&msg);
    EXPECT_EQ(HeadlessRaiseCount(), 1);
}

TEST(ProgramTest, TemporariesOfAKilledCopyAreClearedAway) {
    // A process that has ended: its pid is free.
    pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    std::string dir = TestTempDir();
    std::string stale = dir + "/current-user.reg.tmp." + std::to_string(child);
    std::string alive = dir + "/ga-DATA.ADF.tmp." + std::to_string(getpid());
    TestWriteFile(stale, "half");
    TestWriteFile(alive, "being written");
    EXPECT_EQ(TestRunPavonix({"--headless", "--home", dir}).exitCode, 0);
    EXPECT_EQ(access(stale.c_str(), F_OK), -1);
    EXPECT_EQ(TestReadFile(alive), "being written");
}

} // namespace
