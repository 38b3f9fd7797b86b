// What `cmake --install` stages: every part in its place, the desktop's files valid, the
// manual page naming the installed folders, and an installed program that runs from its own
// files with nothing of the build tree in reach.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "pavonix_identity.h"
#include "tests/support/test_support.h"

namespace {

const std::string kAppId = PAVONIX_APP_ID;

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
        "share/applications/" + kAppId + ".desktop",
        "share/metainfo/" + kAppId + ".metainfo.xml",
        "share/icons/hicolor/scalable/apps/" + kAppId + ".svg",
        "share/icons/hicolor/symbolic/apps/" + kAppId + "-symbolic.svg",
        "share/mime/packages/" + kAppId + ".xml",
        "share/man/man6/pavonix.6",
        "share/bash-completion/completions/pavonix",
        "share/zsh/site-functions/_pavonix",
        "share/fish/vendor_completions.d/pavonix.fish",
        "share/doc/pavonix/README.md",
        "share/doc/pavonix/LICENSE",
        "share/doc/pavonix/NEWS",
        "share/doc/pavonix/screenshots/title.png",
        "share/doc/pavonix/screenshots/game.png",
        "share/doc/pavonix/screenshots/high-scores.png",
        "share/pavonix/pavonix.fr.htm",
        "share/locale/fr/LC_MESSAGES/pavonix.mo",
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
        std::string path = s_root + "/share/icons/hicolor/" + size + "/apps/" + kAppId + ".png";
        int w = 0, h = 0;
        std::vector<uint8_t> rgb;
        EXPECT_TRUE(TestReadPng(path, &w, &h, &rgb)) << path;
        EXPECT_EQ(w, n) << path;
        EXPECT_EQ(h, n) << path;
    }
    // The desktop's 32-pixel icon is the picture the window and the About box show.
    EXPECT_EQ(TestReadFile(s_root + "/share/icons/hicolor/32x32/apps/" + kAppId + ".png"),
              TestReadFile(std::string(PAVONIX_SOURCE_DIR) + "/resources/art/icon.png"));
    // The metainfo's screenshots at three times the screen's size.
    for (const char* shot : {"title", "game", "high-scores"}) {
        int w = 0, h = 0;
        std::vector<uint8_t> rgb;
        EXPECT_TRUE(
            TestReadPng(s_root + "/share/doc/pavonix/screenshots/" + shot + ".png", &w, &h, &rgb))
            << shot;
        EXPECT_EQ(w, 720) << shot;
        EXPECT_EQ(h, 960) << shot;
    }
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
    out = TestRunShell("appstreamcli validate --pedantic --no-net " + TestShellQuote(metainfo),
                       &code);
    EXPECT_EQ(code, 0) << out;
    // No warning and no error; of the notes, only the one an older validator gives for the
    // developer's tag, which it does not know yet.
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_NE(line.rfind("W: ", 0), 0u) << line;
        EXPECT_NE(line.rfind("E: ", 0), 0u) << line;
        if (line.rfind("I: ", 0) == 0 || line.rfind("P: ", 0) == 0) {
            EXPECT_NE(line.find("unknown-tag developer"), std::string::npos) << line;
        }
    }

    // The window's class and the icon name the desktop file; the metainfo shows the program's
    // version and the release notes of NEWS.
    std::string entry = TestReadFile(desktop);
    EXPECT_NE(entry.find("\nStartupWMClass=" + kAppId + "\n"), std::string::npos);
    EXPECT_NE(entry.find("\nIcon=" + kAppId + "\n"), std::string::npos);
    std::string meta = TestReadFile(metainfo);
    EXPECT_NE(meta.find(std::string("<release version=\"") + PAVONIX_VERSION + "\""),
              std::string::npos);
    EXPECT_NE(meta.find("<project_license>MIT AND CC-BY-4.0</project_license>"), std::string::npos);
    std::string news = TestReadFile(std::string(PAVONIX_SOURCE_DIR) + "/NEWS");
    std::string first = news.substr(news.find("\n  * ") + 5);
    first = first.substr(0, first.find(' ', 20));
    EXPECT_NE(meta.find("<li>" + first), std::string::npos) << first;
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

// The page and the completions are the program's own (--generate), with the data folder of
// this install in the page.
TEST_F(InstallTest, TheManualPageAndTheCompletionsAreTheProgramsOwn) {
    int code;
    std::string page = TestReadFile(s_root + "/share/man/man6/pavonix.6");
    EXPECT_NE(page.find("\n.SH FILES\n.TP\n.I /usr/share/pavonix\n"), std::string::npos) << page;
    std::string generated =
        TestRunShell("PAVONIX_SHARE_DIR=/usr/share/pavonix " + TestShellQuote(PAVONIX_EXECUTABLE) +
                         " --generate=man 2>/dev/null",
                     &code);
    // The same page but for its date, which the build takes from NEWS.
    auto withoutDate = [](std::string text) {
        size_t at = text.find("\n.TH ");
        size_t end = text.find('\n', at + 1);
        return at == std::string::npos ? text : text.erase(at, end - at);
    };
    EXPECT_EQ(withoutDate(page), withoutDate(generated));
    const struct {
        const char* file;
        const char* format;
    } completions[] = {{"bash-completion/completions/pavonix", "bash"},
                       {"zsh/site-functions/_pavonix", "zsh"},
                       {"fish/vendor_completions.d/pavonix.fish", "fish"}};
    for (const auto& c : completions) {
        std::string mine = TestRunShell(
            TestShellQuote(PAVONIX_EXECUTABLE) + " --generate=" + c.format + " 2>/dev/null", &code);
        EXPECT_EQ(TestReadFile(s_root + "/share/" + c.file), mine) << c.file;
    }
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
