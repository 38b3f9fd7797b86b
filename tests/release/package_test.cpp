// `make deb` (long: it builds the package twice, each in a tree of its own; run by
// `make check-release`). The two builds give the same bytes; lintian finds no error and no
// warning; the package depends on the libraries and the font packages it uses, holds every
// part where Debian keeps it, with desktop files the validators pass, and runs from where it
// is unpacked.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "pavonix_identity.h"
#include "tests/support/test_support.h"

namespace {

const std::string kVersion = PAVONIX_VERSION;
const std::string kAppId = PAVONIX_APP_ID;

std::string Jobs(void) {
    const char* jobs = std::getenv("JOBS");
    return jobs && *jobs ? jobs : "4";
}

bool HaveCommand(const std::string& name) {
    int code;
    TestRunShell("command -v " + name, &code);
    return code == 0;
}

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

class DebianPackage : public ::testing::Test {
  protected:
    static std::string s_build[2]; // the two package builds
    static std::string s_deb[2];
    static std::string s_root; // the first package unpacked

    // Builds the package in a folder of its own; the path of the .deb, empty on failure.
    static std::string MakeDeb(const std::string& build) {
        int code;
        std::string out =
            TestRunShell("make -C " + TestShellQuote(PAVONIX_SOURCE_DIR) + " deb JOBS=" + Jobs() +
                             " DEB_BUILD=" + TestShellQuote(build),
                         &code);
        EXPECT_EQ(code, 0) << out;
        std::string arch = FirstLine(TestRunShell("dpkg --print-architecture", &code));
        std::string deb = build + "/packages/pavonix_" + kVersion + "-1_" + arch + ".deb";
        EXPECT_TRUE(std::filesystem::exists(deb)) << out;
        return std::filesystem::exists(deb) ? deb : "";
    }

    // Each test program makes (or brings up to date) both packages; in a fresh release folder,
    // as in CI, the first makes them from nothing.
    static void SetUpTestSuite() {
        for (int i = 0; i < 2; i++) {
            s_build[i] = std::string(PAVONIX_BINARY_DIR) + "/release-deb-" + char('a' + i);
            s_deb[i] = MakeDeb(s_build[i]);
        }
        s_root = TestTempDir();
        int code;
        std::string out = TestRunShell(
            "dpkg-deb -x " + TestShellQuote(s_deb[0]) + " " + TestShellQuote(s_root), &code);
        EXPECT_EQ(code, 0) << out;
    }

    void SetUp() override {
        if (s_deb[0].empty() || s_deb[1].empty()) GTEST_SKIP() << "make deb failed";
    }

    static std::string Field(const std::string& name) {
        int code;
        return FirstLine(
            TestRunShell("dpkg-deb -f " + TestShellQuote(s_deb[0]) + " " + name, &code));
    }
};
std::string DebianPackage::s_build[2], DebianPackage::s_deb[2], DebianPackage::s_root;

TEST_F(DebianPackage, TwoBuildsInTwoFoldersGiveTheSameBytes) {
    std::string a = TestReadFile(s_deb[0]), b = TestReadFile(s_deb[1]);
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << "the packages of " << s_build[0] << " and " << s_build[1] << " differ";
    int code;
    std::cout << TestRunShell(
        "sha256sum " + TestShellQuote(s_deb[0]) + " " + TestShellQuote(s_deb[1]), &code);
}

TEST_F(DebianPackage, LintianFindsNoErrorAndNoWarning) {
    if (!HaveCommand("lintian")) GTEST_SKIP() << "lintian is not installed";
    int code;
    std::string out = TestRunShell(
        "lintian --fail-on error,warning --display-info " + TestShellQuote(s_deb[0]), &code);
    // What lintian says of being run as root (in a container) is no finding.
    const std::string root = "running with root privileges is not recommended!\n";
    if (out.find(root) != std::string::npos) out.erase(out.find(root), root.size());
    std::cout << "lintian: " << (out.empty() ? "(nothing)\n" : out);
    EXPECT_EQ(code, 0) << out;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_NE(line.rfind("E: ", 0), 0u) << line;
        EXPECT_NE(line.rfind("W: ", 0), 0u) << line;
    }
}

TEST_F(DebianPackage, DependsOnTheLibrariesAndTheFontPackagesItUses) {
    std::string depends = Field("Depends");
    // dpkg-shlibdeps's versions, the window module's libraries among them.
    for (const char* part :
         {"libc6 (>= ", "libstdc++6 (>= ", "libsdl2-2.0-0 (>= ", "libx11-6",
          "libfreetype6 (>= ", "libpng16-16 (>= ", "fonts-wine", "fonts-dejavu-core"})
        EXPECT_NE(depends.find(part), std::string::npos) << part << " in " << depends;
    std::stringstream list(depends);
    for (std::string item; std::getline(list, item, ',');) {
        std::string name = item.substr(item.find_first_not_of(' '));
        name = name.substr(0, name.find_first_of(" ("));
        int code;
        std::string status =
            TestRunShell("dpkg-query -W -f='${Status}' " + TestShellQuote(name), &code);
        EXPECT_NE(status.find("install ok installed"), std::string::npos) << name;
    }
    EXPECT_EQ(Field("Section"), "games");
    EXPECT_EQ(Field("Version"), kVersion + "-1");
}

TEST_F(DebianPackage, HoldsEveryPartWhereDebianKeepsIt) {
    int code;
    std::string triplet = FirstLine(TestRunShell("dpkg-architecture -qDEB_HOST_MULTIARCH", &code));
    const std::string files[] = {
        "usr/games/pavonix",
        "usr/lib/" + triplet + "/pavonix/pavonix-sdl.so",
        "usr/share/games/pavonix/pavonix.htm",
        "usr/share/games/pavonix/pavonix-music.s3m",
        "usr/share/applications/" + kAppId + ".desktop",
        "usr/share/metainfo/" + kAppId + ".metainfo.xml",
        "usr/share/mime/packages/" + kAppId + ".xml",
        "usr/share/icons/hicolor/512x512/apps/" + kAppId + ".png",
        "usr/share/icons/hicolor/scalable/apps/" + kAppId + ".svg",
        "usr/share/icons/hicolor/symbolic/apps/" + kAppId + "-symbolic.svg",
        "usr/share/man/man6/pavonix.6.gz",
        "usr/share/bash-completion/completions/pavonix",
        "usr/share/zsh/vendor-completions/_pavonix",
        "usr/share/fish/vendor_completions.d/pavonix.fish",
        "usr/share/doc/pavonix/copyright",
        "usr/share/doc/pavonix/changelog.Debian.gz",
        "usr/share/doc/pavonix/NEWS.gz",
        "usr/share/lintian/overrides/pavonix",
        "usr/share/games/pavonix/pavonix.de.htm",
        "usr/share/games/pavonix/help-title.de.png",
        "usr/share/locale/de/LC_MESSAGES/pavonix.mo",
        "usr/share/locale/pt_BR/LC_MESSAGES/pavonix.mo",
    };
    for (const std::string& f : files)
        EXPECT_TRUE(std::filesystem::is_regular_file(s_root + "/" + f)) << f;
    EXPECT_FALSE(std::filesystem::exists(s_root + "/usr/share/doc/pavonix/LICENSE"));
    // The fonts are links into Debian's font packages, relative as links within /usr are.
    for (const char* font : {"tahoma.ttf", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        std::string link = s_root + "/usr/share/games/pavonix/fonts/" + font;
        ASSERT_TRUE(std::filesystem::is_symlink(link)) << font;
        std::string target = std::filesystem::read_symlink(link).string();
        EXPECT_EQ(target.rfind("../", 0), 0u) << target;
        std::string installed =
            std::filesystem::weakly_canonical("/usr/share/games/pavonix/fonts/" + target).string();
        EXPECT_TRUE(std::filesystem::is_regular_file(installed)) << installed;
    }
    // Compressed as gzip -9n has it: no name and no time in the header.
    std::string man = TestReadFile(s_root + "/usr/share/man/man6/pavonix.6.gz");
    ASSERT_GE(man.size(), 10u);
    EXPECT_EQ(man[3] & 0x08, 0); // FNAME
    EXPECT_EQ(man.substr(4, 4), std::string(4, '\0'));
    // The changelog is NEWS's, in Debian's form.
    std::string changelog = TestRunShell(
        "zcat " + TestShellQuote(s_root + "/usr/share/doc/pavonix/changelog.Debian.gz"), &code);
    EXPECT_EQ(changelog.rfind("pavonix (" + kVersion + "-1) unstable; urgency=medium\n\n  * ", 0),
              0u)
        << changelog;
    EXPECT_NE(changelog.find("\n -- "), std::string::npos) << changelog;
}

TEST_F(DebianPackage, ItsDesktopFilesAndManualPagePassTheirValidators) {
    int code;
    std::string out;
    if (HaveCommand("desktop-file-validate")) {
        out = TestRunShell(
            "desktop-file-validate " +
                TestShellQuote(s_root + "/usr/share/applications/" + kAppId + ".desktop"),
            &code);
        EXPECT_EQ(code, 0) << out;
        EXPECT_EQ(out, "");
    }
    if (HaveCommand("update-mime-database")) {
        // The replays' type builds a database entry that knows them by name and first bytes.
        std::string share = TestTempDir(), mime = share + "/mime";
        std::filesystem::create_directories(mime + "/packages");
        std::filesystem::copy(s_root + "/usr/share/mime/packages/" + kAppId + ".xml",
                              mime + "/packages/");
        out = TestRunShell("XDG_DATA_DIRS=" + TestShellQuote(share) + " update-mime-database " +
                               TestShellQuote(mime) + " 2>&1",
                           &code);
        EXPECT_EQ(code, 0) << out;
        EXPECT_EQ(out, "");
        EXPECT_NE(TestReadFile(mime + "/globs2").find(":application/x-pavonix-replay:*.pvr"),
                  std::string::npos);
        EXPECT_NE(TestReadFile(mime + "/magic").find("application/x-pavonix-replay"),
                  std::string::npos);
    }
    if (HaveCommand("appstreamcli")) {
        out = TestRunShell(
            "appstreamcli validate --pedantic --no-net " +
                TestShellQuote(s_root + "/usr/share/metainfo/" + kAppId + ".metainfo.xml"),
            &code);
        std::cout << "appstreamcli: " << out;
        EXPECT_EQ(code, 0) << out;
        EXPECT_EQ(out.find("\nW: "), std::string::npos) << out;
        EXPECT_EQ(out.find("\nE: "), std::string::npos) << out;
    }
    // With the translations merged in.
    EXPECT_NE(TestReadFile(s_root + "/usr/share/applications/" + kAppId + ".desktop")
                  .find("\nComment[pl]="),
              std::string::npos);
    EXPECT_NE(TestReadFile(s_root + "/usr/share/metainfo/" + kAppId + ".metainfo.xml")
                  .find("<summary xml:lang=\"nl\">"),
              std::string::npos);
    std::string page = TestTempDir() + "/pavonix.6";
    TestRunShell("zcat " + TestShellQuote(s_root + "/usr/share/man/man6/pavonix.6.gz") + " > " +
                     TestShellQuote(page),
                 &code);
    std::string text = TestReadFile(page);
    EXPECT_NE(text.find("\n.SH FILES\n.TP\n.I /usr/share/games/pavonix\n"), std::string::npos)
        << text;
    if (HaveCommand("mandoc")) {
        out = TestRunShell("mandoc -Tlint " + TestShellQuote(page), &code);
        EXPECT_EQ(out, "");
    }
    if (HaveCommand("man")) {
        out = TestRunShell(
            "MANWIDTH=80 man --warnings -l " + TestShellQuote(page) + " 2>&1 >/dev/null", &code);
        EXPECT_EQ(out, "");
    }
}

// The unpacked program finds its files from its own place, draws the title as the package's
// build did, and names its version.
TEST_F(DebianPackage, RunsFromTheUnpackedTree) {
    std::string home = TestTempDir();
    TestWriteFile(home + "/script", "wait 1000\nshot " + home + "/title.png\nquit\n");
    int code;
    std::string program = TestShellQuote(s_root + "/usr/games/pavonix");
    std::string out = TestRunShell(
        "cd / && env -u PAVONIX_SHARE_DIR " + program + " --headless --scale=3 --verbose --home " +
            TestShellQuote(home) + " --script " + TestShellQuote(home + "/script"),
        &code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("program files from " + s_root + "/usr/games/../share/games/pavonix"),
              std::string::npos)
        << out;
    EXPECT_TRUE(TestReadFile(home + "/title.png") ==
                TestReadFile(s_build[0] + "/desktop/screenshots/title.png"));
    out = TestRunShell(program + " --version", &code);
    EXPECT_EQ(out.rfind("pavonix " + kVersion + "\n", 0), 0u) << out;
}

} // namespace
