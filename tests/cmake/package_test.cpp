// `make deb` and `make dist` (long: they configure and build a tree of their own; run by
// `make check-release`). The package unpacks and runs from the unpacked tree; it depends on
// Debian's packages by name; the tarball holds the sources and nothing built.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "tests/support/test_support.h"

namespace {

// Runs two of the source tree's make targets through the shell and inspects the archive each one
// leaves. The expected archive names are built from kVersion, so a package made under another
// version counts as missing. Steps that later ones rely on are asserted and end the test;
// independent checks are only expected, so one run can report several failures.
const std::string kVersion = PAVONIX_VERSION;

TEST(DebianPackage, UnpacksAndRunsFromTheUnpackedTree) {
    std::string build = std::string(PAVONIX_BINARY_DIR) + "/deb";
    int code;
    std::string out = TestRunShell("make -C " + TestShellQuote(PAVONIX_SOURCE_DIR) +
                                       " deb DEB_BUILD=" + TestShellQuote(build),
                                   &code);
    ASSERT_EQ(code, 0) << out;
    std::string arch = TestRunShell("dpkg --print-architecture", &code);
    // The command's output ends in a newline, which would otherwise land in the file name:
    // "amd64\n" becomes "amd64".
    arch = arch.substr(0, arch.find('\n'));
    std::string deb = build + "/packages/pavonix_" + kVersion + "_" + arch + ".deb";
    ASSERT_TRUE(std::filesystem::exists(deb)) << out;

    // Every dependency is a package of this Debian system.
    std::string depends = TestRunShell("dpkg-deb -f " + TestShellQuote(deb) + " Depends", &code);
    ASSERT_EQ(code, 0) << depends;
    EXPECT_NE(depends.find("libsdl2-2.0-0 (>= 2.0.22)"), std::string::npos) << depends;
    std::stringstream list(depends);
    // From " libsdl2-2.0-0 (>= 2.0.22)" the leading space goes first, then everything from the
    // next space or bracket, leaving "libsdl2-2.0-0". The newline in the set ends the last item
    // when it has no version.
    for (std::string item; std::getline(list, item, ',');) {
        std::string name = item.substr(item.find_first_not_of(' '));
        name = name.substr(0, name.find_first_of(" \n("));
        // Single quotes keep the shell from expanding ${Status}, which dpkg-query fills in itself.
        std::string status =
            TestRunShell("dpkg-query -W -f='${Status}' " + TestShellQuote(name), &code);
        EXPECT_NE(status.find("install ok installed"), std::string::npos) << name;
    }

    std::string root = TestTempDir();
    // Extracting with -x neither installs the package nor runs its maintainer scripts, so it needs
    // no root.
    out = TestRunShell("dpkg-deb -x " + TestShellQuote(deb) + " " + TestShellQuote(root), &code);
    ASSERT_EQ(code, 0) << out;
    for (const char* f : {"usr/games/pavonix", "usr/share/games/pavonix/fonts/tahoma.ttf",
                          "usr/share/games/pavonix/pavonix.htm",
                          "usr/share/applications/example.pavonix.Pavonix.desktop",
                          "usr/share/mime/packages/example.pavonix.Pavonix.xml",
                          "usr/share/icons/hicolor/512x512/apps/pavonix.png",
                          "usr/share/man/man6/pavonix.6", "usr/share/doc/pavonix/LICENSE"})
        EXPECT_TRUE(std::filesystem::exists(root + "/" + f)) << f;

    std::string home = TestTempDir();
    TestWriteFile(home + "/script", "wait 1000\nshot " + home + "/title.png\nquit\n");
    // Starting in / without PAVONIX_SHARE_DIR means the program has to find its data from its own
    // location.
    out = TestRunShell("cd / && env -u PAVONIX_SHARE_DIR " +
                           TestShellQuote(root + "/usr/games/pavonix") +
                           " --headless --verbose --home " + TestShellQuote(home) + " --script " +
                           TestShellQuote(home + "/script"),
                       &code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("program files from " + root + "/usr/games/../share/games/pavonix"),
              std::string::npos)
        << out;
    // Compared inside EXPECT_TRUE so that a mismatch does not print the pictures' bytes.
    EXPECT_TRUE(TestReadFile(home + "/title.png") ==
                TestReadFile(std::string(PAVONIX_BINARY_DIR) + "/desktop/screenshots/title.png"));
    out = TestRunShell(TestShellQuote(root + "/usr/games/pavonix") + " --version", &code);
    // Searching back from position 0 matches only at the very start, and the newline keeps 1.2
    // from passing for 1.2.1.
    EXPECT_EQ(out.rfind("pavonix " + kVersion + "\n", 0), 0u) << out;
}

TEST(SourceTarball, HoldsTheSourcesAndNothingBuilt) {
    int code;
    std::string out = TestRunShell("make -C " + TestShellQuote(PAVONIX_SOURCE_DIR) +
                                       " dist BUILD=" + TestShellQuote(PAVONIX_BINARY_DIR),
                                   &code);
    ASSERT_EQ(code, 0) << out;
    std::string tarball =
        std::string(PAVONIX_BINARY_DIR) + "/packages/pavonix-" + kVersion + ".tar.gz";
    std::string list = TestRunShell("tar -tzf " + TestShellQuote(tarball), &code);
    ASSERT_EQ(code, 0) << list;
    std::string top = "pavonix-" + kVersion + "/";
    // The newlines on both sides make a name match a whole line of the listing, not part of a
    // longer path.
    for (const char* f : {"CMakeLists.txt", "LICENSE", "scripts/bootstrap", "resources/pavonix.rc",
                          "resources/art/icons/512x512.png", "app/main.cpp"})
        EXPECT_NE(list.find("\n" + top + f + "\n"), std::string::npos) << f;
    EXPECT_EQ(list.find(top + "build/"), std::string::npos);
    EXPECT_EQ(list.find("/.git/"), std::string::npos);
    // In a linked git worktree .git is a plain file, listed without a trailing slash, which the
    // check above does not match.
    EXPECT_EQ(list.find(top + ".git\n"), std::string::npos);
}

} // namespace
