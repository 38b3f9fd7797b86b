// Helpers for the tests: a started headless platform, temporary folders, running the program
// in this process or as a child, reading PNG files.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "zel/shell/entry.h"

struct PlatResource;
struct PlatProgramInfo;

// A new empty folder below the system's temporary folder, removed when the test program ends.
std::string TestTempDir(void);
void TestWriteFile(const std::string& path, const std::string& contents);
std::string TestReadFile(const std::string& path);

// Resets the platform and makes the headless backend the running one, with the program's
// resources (or the given table) and home as the user folder (a new temporary one when empty).
// Returns the home folder.
std::string TestStartPlatform(const std::string& home = "", const PlatResource* table = nullptr,
                              uint32_t count = 0);
// Runs the headless backend's clock on by ms, as a script's wait would.
void TestAdvanceClock(uint32_t ms);

// Whether the program run by TestRunProgram has its languages besides English, and so shows
// the one the environment asks for (off by default: the tests run it in English, and every
// program they start as a child too, whatever the locale they were started in).
void TestUseLanguages(bool on);

// Runs the whole program in this process with these arguments (argv[0] is added).
typedef int (*TestEntry)(uintptr_t instance, int showCommand);
int TestRunProgramWith(TestEntry entry, const std::vector<std::string>& args);
// The same with the framework's entry running the game of these hooks (the game's g_appHooks,
// or a stand-in's). Written here, in the test's own code, so that the support library needs
// no framework of its own.
inline int TestRunProgram(const QVAppHooks& hooks, const std::vector<std::string>& args) {
    static const QVAppHooks* s_hooks;
    s_hooks = &hooks;
    return TestRunProgramWith(
        [](uintptr_t instance, int showCommand) {
            return QVProgramEntry(instance, showCommand, s_hooks);
        },
        args);
}

// Runs the built pavonix program as a child process; stdout and stderr are captured.
struct TestRunResult {
    int exitCode;
    std::string output; // standard output and standard error together
};
TestRunResult TestRunPavonix(const std::vector<std::string>& args, const std::string& input = "");

// The built pavonix program started as a child with "--script -" among its arguments, its
// script fed through a pipe that stays open, so that a test can stop it at a known moment: it
// waits for the next lines once it has run those given. Its output goes to a file.
struct TestChild {
    int pid;
    int input;          // the write end of its standard input; -1 once closed
    std::string output; // the file its standard output and standard error go to
};
// beforeExec, when given, runs in the child just before the program starts (limits, a user).
TestChild TestStartPavonix(const std::vector<std::string>& args,
                           void (*beforeExec)(void) = nullptr);
// Gives the child more script lines; false when it no longer reads them.
bool TestSay(TestChild* child, const std::string& lines);
// Waits, in real time, until the file at path exists (a "shot" the script took): the child has
// run every line before it. False after the seconds given.
bool TestWaitForFile(const std::string& path, int seconds = 60);
// Waits, in real time, until the child's output holds text. False after the seconds given.
bool TestWaitForOutput(const TestChild& child, const std::string& text, int seconds = 60);
// Ends the child: sends signal (none: closes its input, which ends the script) and waits. The
// wait status, as waitpid gives it.
int TestEndChild(TestChild* child, int signal = 0);
std::string TestChildOutput(const TestChild& child);

// Runs a shell command and returns what it wrote on standard output; *status is its wait
// status (as pclose gives it).
std::string TestRunCommand(const std::string& command, int* status);
// Runs a shell command; what it wrote on standard output and standard error together, and
// *code its exit code (-1 when it did not exit).
std::string TestRunShell(const std::string& command, int* code);
// s quoted for a POSIX shell, whatever characters it holds.
std::string TestShellQuote(const std::string& s);

// Reads a PNG as 8-bit RGB; false when it cannot.
bool TestReadPng(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgb);

// The variables the sources below folder (of the source tree) define at file scope, other than
// constants: the lines that start at the left margin with a type and a g_ or s_ name. Each name
// is given with the file it is defined in.
std::map<std::string, std::string> TestFileScopeVariables(const std::string& folder);
