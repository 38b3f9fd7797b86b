// What `cmake --install` stages: every part in its place, the desktop's files valid, and an
// installed program that runs from its own files with nothing of the build tree in reach.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/test_support.h"

namespace {

const char kAppId[] = "example.pavonix.Pavonix";

bool HaveCommand(const char* name) {
    int code;
    TestRunShell(std::string("command -v ") + name, &code);
    return code == 0;
}

class InstallTest : public ::testing::Test {
  protected:
    static std::string s_destdir, s_root; // the staging folder and the prefix inside it

    static void SetUpTestSuite() {
        s_destdir = TestTempDir();
        s_root = s_destdir + "/usr";
        int code;
        std::string out =
            TestRunShell("DESTDIR=" + TestShellQuote(s_destdir) + " cmake --install " +
                             TestShellQuote(PAVONIX_BINARY_DIR) + " --prefix /usr",
                         &code);
        ASSERT_EQ(code, 0) << out;
    }

    // Runs the installed program headless on a script that takes the title's picture, with
    // no PAVONIX_SHARE_DIR; returns what it printed.
    static std::string RunInstalled(const std::string& program, const std::string& shot,
                                    int* code) {
        std::string dir = TestTempDir();
        TestWriteFile(dir + "/script", "wait 1000\nshot " + shot + "\nquit\n");
        return TestRunShell("cd / && env -u PAVONIX_SHARE_DIR " + TestShellQuote(program) +
                                " --headless --verbose --home " + TestShellQuote(dir) +
                                " --script " + TestShellQuote(dir + "/script"),
                            code);
    }
};
std::string InstallTest::s_destdir, InstallTest::s_root;

TEST_F(InstallTest, PutsEveryPartInItsPlace) {
    const std::string files[] = {
        "bin/pavonix",
        "share/pavonix/pavonix.htm",
        "share/pavonix/pavonix-music.s3m",
        "share/pavonix/fonts/tahoma.ttf",
        "share/pavonix/fonts/tahoma.LICENSE",
        "share/pavonix/fonts/DejaVuSans.ttf",
        "share/pavonix/fonts/DejaVu.LICENSE",
        std::string("share/applications/") + kAppId + ".desktop",
        std::string("share/metainfo/") + kAppId + ".metainfo.xml",
        std::string("share/mime/packages/") + kAppId + ".xml",
        "share/man/man6/pavonix.6",
        "share/doc/pavonix/README.md",
        "share/doc/pavonix/LICENSE",
        "share/doc/pavonix/screenshots/title.png",
        "share/doc/pavonix/screenshots/game.png",
        "share/doc/pavonix/screenshots/high-scores.png",
    };
    for (const std::string& f : files)
        EXPECT_TRUE(std::filesystem::is_regular_file(s_root + "/" + f)) << f;
    struct stat st;
    ASSERT_EQ(stat((s_root + "/bin/pavonix").c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXOTH);
    // The help page's pictures go with it.
    int pictures = 0;
    for (const auto& e : std::filesystem::directory_iterator(s_root + "/share/pavonix"))
        pictures += e.path().extension() == ".png";
    EXPECT_GT(pictures, 0);
    // Each icon is its size: drawn at it, not one picture under several names.
    for (int n : {16, 24, 32, 48, 64, 128, 256, 512}) {
        std::string size = std::to_string(n) + "x" + std::to_string(n);
        std::string path = s_root + "/share/icons/hicolor/" + size + "/apps/pavonix.png";
        int w = 0, h = 0;
        std::vector<uint8_t> rgb;
        EXPECT_TRUE(TestReadPng(path, &w, &h, &rgb)) << path;
        EXPECT_EQ(w, n) << path;
        EXPECT_EQ(h, n) << path;
    }
    // The desktop's 32-pixel icon is the picture the window and the About box show.
    EXPECT_EQ(TestReadFile(s_root + "/share/icons/hicolor/32x32/apps/pavonix.png"),
              TestReadFile(std::string(PAVONIX_SOURCE_DIR) + "/resources/art/icon.png"));
}

TEST_F(InstallTest, TheDesktopFilesAreValidAndAgree) {
    if (!HaveCommand("desktop-file-validate") || !HaveCommand("appstreamcli"))
        GTEST_SKIP() << "desktop-file-utils or appstream is not installed (scripts/bootstrap "
                        "installs them)";
    std::string desktop = s_root + "/share/applications/" + kAppId + ".desktop";
    std::string metainfo = s_root + "/share/metainfo/" + kAppId + ".metainfo.xml";
    int code;
    std::string out = TestRunShell("desktop-file-validate " + TestShellQuote(desktop), &code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(out, "");
    out = TestRunShell("appstreamcli validate --no-net " + TestShellQuote(metainfo), &code);
    EXPECT_EQ(code, 0) << out;

    // The window's class names the desktop file; the metainfo shows the program's version.
    EXPECT_NE(TestReadFile(desktop).find(std::string("\nStartupWMClass=") + kAppId + "\n"),
              std::string::npos);
    std::string meta = TestReadFile(metainfo);
    EXPECT_NE(meta.find(std::string("<release version=\"") + PAVONIX_VERSION + "\""),
              std::string::npos);
    EXPECT_NE(meta.find("<project_license>MIT AND CC-BY-4.0</project_license>"), std::string::npos);
}

// The desktop opens a replay with the program: the type's file makes a database entry that
// knows replays by their name and their first bytes, and the desktop file says it opens them.
TEST_F(InstallTest, ReplayFilesAreATypeTheProgramOpens) {
    if (!HaveCommand("update-mime-database") || !HaveCommand("update-desktop-database"))
        GTEST_SKIP()
            << "shared-mime-info or desktop-file-utils is not installed (scripts/bootstrap "
               "installs them)";
    std::string share = TestTempDir();
    std::filesystem::create_directories(share + "/mime/packages");
    std::filesystem::copy(s_root + "/share/mime/packages/" + kAppId + ".xml",
                          share + "/mime/packages/");
    std::filesystem::copy(s_root + "/share/applications", share + "/applications");
    int code;
    std::string out =
        TestRunShell("XDG_DATA_DIRS=" + TestShellQuote(share) + " update-mime-database " +
                         TestShellQuote(share + "/mime") + " 2>&1",
                     &code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(out, "") << "the type's file is valid";
    EXPECT_TRUE(std::filesystem::exists(share + "/mime/application/x-pavonix-replay.xml"));
    EXPECT_NE(TestReadFile(share + "/mime/globs2").find(":application/x-pavonix-replay:*.pvr"),
              std::string::npos);
    EXPECT_NE(TestReadFile(share + "/mime/magic").find("application/x-pavonix-replay"),
              std::string::npos);
    out = TestRunShell(
        "update-desktop-database " + TestShellQuote(share + "/applications") + " 2>&1", &code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(TestReadFile(share + "/applications/mimeinfo.cache")
                  .find(std::string("application/x-pavonix-replay=") + kAppId + ".desktop;"),
              std::string::npos);
    std::string desktop = TestReadFile(s_root + "/share/applications/" + kAppId + ".desktop");
    EXPECT_NE(desktop.find("\nExec=pavonix %f\n"), std::string::npos) << "given the file";
}

TEST_F(InstallTest, TheManualPageRenders) {
    if (!HaveCommand("man")) GTEST_SKIP() << "man-db is not installed";
    int code;
    std::string page = s_root + "/share/man/man6/pavonix.6";
    std::string out = TestRunShell(
        "MANWIDTH=80 man --warnings -l " + TestShellQuote(page) + " 2>&1 >/dev/null", &code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(out, ""); // no troff warnings
    out = TestRunShell("MANWIDTH=80 man -l " + TestShellQuote(page), &code);
    EXPECT_NE(out.find("PAVONIX(6)"), std::string::npos) << out;
    EXPECT_NE(out.find("--headless"), std::string::npos) << out;
    EXPECT_NE(out.find(std::string("Pavonix ") + PAVONIX_VERSION), std::string::npos) << out;
}

// The installed copy, moved away from where it was staged, reads its own files and draws the
// title exactly as the build tree's program does. Without them it says so instead of
// reaching for other files.
TEST_F(InstallTest, TheInstalledProgramRunsFromItsOwnFiles) {
    std::string moved = TestTempDir() + "/prefix";
    std::filesystem::copy(s_root, moved, std::filesystem::copy_options::recursive);
    std::string shots = TestTempDir();
    int code;
    std::string out = RunInstalled(moved + "/bin/pavonix", shots + "/installed.png", &code);
    ASSERT_EQ(code, 0) << out;
    EXPECT_NE(out.find("program files from " + moved + "/bin/../share/pavonix"), std::string::npos)
        << out;
    EXPECT_EQ(out.find(PAVONIX_BINARY_DIR), std::string::npos) << out;
    out = RunInstalled(PAVONIX_EXECUTABLE, shots + "/built.png", &code);
    ASSERT_EQ(code, 0) << out;
    std::string installed = TestReadFile(shots + "/installed.png");
    EXPECT_FALSE(installed.empty());
    EXPECT_TRUE(installed == TestReadFile(shots + "/built.png"));

    std::filesystem::rename(moved + "/share/pavonix", moved + "/share/elsewhere");
    out = RunInstalled(moved + "/bin/pavonix", shots + "/without.png", &code);
    EXPECT_NE(out.find("pavonix: cannot find the program's files (fonts, help, music) in " + moved +
                       "/bin/share/pavonix"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find(PAVONIX_BINARY_DIR), std::string::npos) << out;
}

} // namespace
