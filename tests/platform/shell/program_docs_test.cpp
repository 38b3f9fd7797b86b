// The manual page and the shells' completions that --generate writes: every option --help
// lists is in each of them, the page is clean for man and mandoc, and each shell reads its
// completion and offers the options and their values.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

bool HaveCommand(const std::string& name) {
    int code;
    TestRunShell("command -v " + name, &code);
    return code == 0;
}

// The options --help lists ("--scale", ...), read from its lines "  --name VALUE  help".
std::vector<std::string> HelpOptions(void) {
    TestRunResult help = TestRunPavonix({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    std::vector<std::string> names;
    std::istringstream lines(help.output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("  --", 0) == 0) names.push_back(line.substr(2, line.find(' ', 2) - 2));
    return names;
}

// What --generate=format writes, in a file of a folder of its own.
std::string Generate(const std::string& format, std::string* path) {
    TestRunResult r = TestRunPavonix({"--generate=" + format});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    *path = TestTempDir() + "/pavonix." + format;
    TestWriteFile(*path, r.output);
    return r.output;
}

std::string RoffDashes(const std::string& option) {
    std::string out;
    for (char c : option)
        out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

TEST(ProgramDocsTest, EveryOptionHelpListsIsInThePageAndEachCompletion) {
    std::vector<std::string> options = HelpOptions();
    ASSERT_GE(options.size(), 15u);
    std::string path;
    std::string man = Generate("man", &path), bash = Generate("bash", &path),
                zsh = Generate("zsh", &path), fish = Generate("fish", &path);
    size_t list = bash.find("compgen -W '--");
    ASSERT_NE(list, std::string::npos) << bash;
    std::istringstream listed(bash.substr(list + 12, bash.find('\'', list + 12) - list - 12));
    std::set<std::string> words;
    for (std::string w; listed >> w;)
        words.insert(w);
    for (const std::string& o : options) {
        SCOPED_TRACE(o);
        std::string roff = RoffDashes(o);
        EXPECT_TRUE(man.find("\n.B " + roff + "\n") != std::string::npos ||
                    man.find("\n.BI " + roff + " \"") != std::string::npos);
        // bash offers "--name" or "--name=" among the words of its option list.
        EXPECT_TRUE(words.count(o) || words.count(o + "="));
        EXPECT_TRUE(zsh.find("'" + o + "[") != std::string::npos ||
                    zsh.find("'" + o + "=[") != std::string::npos);
        EXPECT_NE(fish.find(" -l " + o.substr(2) + " "), std::string::npos);
    }
}

TEST(ProgramDocsTest, ThePageIsCleanForManAndMandoc) {
    std::string page;
    std::string text = Generate("man", &page);
    EXPECT_EQ(text.rfind(".\\\" ", 0), 0u);
    EXPECT_NE(text.find("\n.TH PAVONIX 6 "), std::string::npos);
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYS", "GAMEPAD",
                                "EXIT STATUS", "ENVIRONMENT", "FILES"})
        EXPECT_NE(text.find(std::string("\n.SH ") + section + "\n"), std::string::npos) << section;
    int code;
    if (HaveCommand("mandoc")) {
        std::string lint = TestRunShell("mandoc -Tlint " + TestShellQuote(page), &code);
        EXPECT_EQ(lint, "");
    }
    if (HaveCommand("man")) {
        std::string warnings = TestRunShell(
            "MANWIDTH=80 man --warnings -l " + TestShellQuote(page) + " 2>&1 >/dev/null", &code);
        EXPECT_EQ(warnings, "");
        std::string shown = TestRunShell("MANWIDTH=80 man -l " + TestShellQuote(page), &code);
        EXPECT_NE(shown.find("--audio-out FILE"), std::string::npos) << shown;
        EXPECT_NE(shown.find("Ctrl+Q"), std::string::npos) << shown;
    }
}

// The page's date is the one the build gives it, so that it is the same on every build.
TEST(ProgramDocsTest, ThePageCarriesTheDateOfSourceDateEpoch) {
    int code;
    std::string page = TestRunShell("SOURCE_DATE_EPOCH=1797552000 " +
                                        TestShellQuote(PAVONIX_EXECUTABLE) + " --generate=man",
                                    &code);
    EXPECT_EQ(code, 0);
    EXPECT_NE(page.find("\n.TH PAVONIX 6 2026-12-18 \"Pavonix " PAVONIX_VERSION "\""),
              std::string::npos);
    // The data folder the program finds, written plainly.
    page = TestRunShell("PAVONIX_SHARE_DIR=/opt/games/../share/pavonix " +
                            TestShellQuote(PAVONIX_EXECUTABLE) + " --generate=man",
                        &code);
    EXPECT_NE(page.find("\n.I /opt/share/pavonix\n"), std::string::npos);
}

TEST(ProgramDocsTest, EachShellReadsItsCompletionAndOffersTheValues) {
    std::string bash, zsh, fish;
    Generate("bash", &bash);
    Generate("zsh", &zsh);
    Generate("fish", &fish);
    int code;
    std::string out = TestRunShell("bash -n " + TestShellQuote(bash), &code);
    EXPECT_EQ(code, 0) << out;
    if (HaveCommand("zsh")) {
        out = TestRunShell("zsh -n " + TestShellQuote(zsh), &code);
        EXPECT_EQ(code, 0) << out;
    }
    if (HaveCommand("fish")) {
        out = TestRunShell("fish -c " + TestShellQuote("source " + fish +
                                                       "; complete -C 'pavonix --gen'; complete "
                                                       "-C 'pavonix --generate '"),
                           &code);
        EXPECT_EQ(code, 0) << out;
        for (const char* word : {"--generate\t", "\nman\t", "\nbash\t", "\nzsh\t", "\nfish\t"})
            EXPECT_NE(("\n" + out).find(word), std::string::npos) << word << "\n" << out;
    }
    const std::string library = "/usr/share/bash-completion/bash_completion";
    if (TestReadFile(library).empty()) return; // bash-completion is not installed
    // The completion function run as bash runs it for "pavonix --home " and "pavonix --gen".
    std::string script = "source " + library + "; source " + bash +
                         "; complete() { :; }"
                         "; run() { COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); "
                         "COMP_LINE=\"$*\"; COMP_POINT=${#COMP_LINE}; COMPREPLY=(); "
                         "_pavonix 2>/dev/null; printf '%s\\n' \"${COMPREPLY[@]}\"; }"
                         "; run pavonix --gen; run pavonix --generate ''";
    out = TestRunShell("bash -c " + TestShellQuote(script), &code);
    EXPECT_EQ(out, "--generate=\nman\nbash\nzsh\nfish\n");
}

} // namespace
