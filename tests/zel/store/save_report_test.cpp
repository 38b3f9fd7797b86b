// Saves that fail are told: one message box for the first failure of a kind in a run, the
// log for the later ones, again a box after a success; a folder nothing can be stored in is
// told once at the start. Whole runs against folders that refuse writes, and the report
// itself with writes made to fail.
#include "app/config.h"
#include "zel/store/save_report.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/plat_msgbox.h"
#include "tests/zel/store/store_test_support.h"

namespace {

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// A game started, left for the title and started again, so that each store is written
// more than once, then the program quit.
const char kScript[] = "wait 1000\ntap 30 215\nwait 800\nkey a\nwait 300\nkey enter\nwait 800\n"
                       "focus out\nwait 300\nfocus in\nwait 500\nquit\n";

// The start of the box about what and the path that failed; the reason follows.
std::string Box(const std::string& what, const std::string& path) {
    return "message box \"Pavonix\": Pavonix could not save " + what + " (" + path + ": ";
}
const char kGoesOn[] = "). Your game goes on; it is saved again as soon as that can be done.";
std::string StartBox(const std::string& path) {
    return "message box \"Pavonix\": Pavonix cannot save anything (" + path + ": ";
}
const char kNotKept[] =
    "). You can play, but your settings, high scores and games will not be kept.";

TEST(SaveReport, WholeRunsAgainstFoldersThatRefuseWrites) {
    std::string dir = TestTempDir();
    TestWriteFile(dir + "/script.txt", kScript);
    // A home that is a file.
    std::string file = dir + "/a-file";
    TestWriteFile(file, "not a folder");
    // A folder even the superuser cannot write in, else one without write permission.
    std::string readOnly = dir + "/read-only";
    if (geteuid() == 0) {
        readOnly = "/proc/self/fdinfo/pavonix";
    } else {
        mkdir(readOnly.c_str(), 0555);
    }
    struct Case {
        const char* name;
        std::string home, box, reason; // no reason: the host's own words
    } cases[] = {
        {"a file as home", file, StartBox(file), "Not a directory"},
        {"an unwritable folder", readOnly, StartBox(readOnly), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestRunResult r =
            TestRunPavonix({"--headless", "--home", c.home, "--script", dir + "/script.txt"});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(Count(r.output, "message box \"Pavonix\""), 1u) << r.output;
        size_t box = r.output.find(c.box + c.reason);
        ASSERT_NE(box, std::string::npos) << r.output;
        EXPECT_NE(r.output.find(kNotKept, box), std::string::npos) << r.output;
        EXPECT_GE(Count(r.output, "pavonix: could not save the saved game: " + c.home), 2u)
            << r.output;
        // The first-run mark, written at once, and the exit.
        EXPECT_EQ(Count(r.output, "could not save the settings"), 2u) << r.output;
    }
}

// A run whose saved game cannot be written (the data file's writes fail) while the settings
// beside it are: one box for the saved game, the log for its later failures, nothing about
// the settings.
TEST(SaveReport, AWholeRunWithFailingWrites) {
    std::string home = TestTempDir();
    TestWriteFile(home + "/script.txt", kScript);
    PlatTestSetFailures(PLAT_FAIL_FILE_WRITE);
    testing::internal::CaptureStderr();
    EXPECT_EQ(TestRunProgram(g_appHooks,
                             {"--headless", "--home", home, "--script", home + "/script.txt"}),
              0);
    std::string output = testing::internal::GetCapturedStderr();
    PlatTestSetFailures(0);
    EXPECT_EQ(Count(output, "message box \"Pavonix\""), 1u) << output;
    std::string box = Box("the saved game", home + "/ga-DATA.ADF") + "No space left on device";
    EXPECT_NE(output.find(box), std::string::npos) << output;
    EXPECT_NE(output.find(kGoesOn), std::string::npos) << output;
    EXPECT_GE(Count(output, "pavonix: could not save the saved game"), 2u) << output;
    EXPECT_EQ(Count(output, "could not save the settings"), 0u) << output;
    EXPECT_FALSE(TestReadFile(home + "/current-user.reg").empty());
}

ino_t Inode(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The store's file is rewritten when what it holds changed, and not for records stored again
// unchanged: a run that only shows the title after a run that ended there leaves it alone (a
// rewrite is a new file taking the old one's place).
TEST(SaveReport, RecordsStoredUnchangedLeaveTheFileAlone) {
    std::string home = TestTempDir();
    std::string file = home + "/current-user.reg";
    TestWriteFile(home + "/script.txt", kScript);
    TestWriteFile(home + "/look.txt", "wait 1500\nquit\n");
    std::vector<std::string> play = {"--headless", "--home", home, "--script",
                                     home + "/script.txt"};
    std::vector<std::string> look = {"--headless", "--home", home, "--script", home + "/look.txt"};
    ASSERT_EQ(TestRunPavonix(play).exitCode, 0);
    ino_t played = Inode(file);
    ASSERT_EQ(TestRunPavonix(look).exitCode, 0);
    EXPECT_NE(Inode(file), played) << "the state changed";
    ino_t looked = Inode(file);
    TestRunResult r = TestRunPavonix(look);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Inode(file), looked);
}

// The first failure shows a box, the next only the log; a success makes the next failure
// show a box again. Each kind counts on its own.
TEST(SaveReport, OneBoxUntilASaveSucceeds) {
    // Each box is answered with Enter.
    StoreStart("", "key enter\nkey enter\nkey enter\n");
    QVResetSaveReports();
    uint8_t record[16] = {1, 2, 3};
    auto save = [&](QVSaveKind kind) {
        return QVReportSave(kind, QVWriteDataFile(QVPrefsId('g', 'a'), record, sizeof record));
    };
    PlatTestSetFailures(PLAT_FAIL_FILE_WRITE);
    EXPECT_LT(save(QV_SAVE_GAME), 0);
    ASSERT_EQ(PlatMessageBoxCount(), 1);
    EXPECT_NE(std::u16string(PlatMessageBoxAt(0)->text).find(u"could not save the saved game"),
              std::u16string::npos);
    EXPECT_NE(std::u16string(PlatMessageBoxAt(0)->text).find(u"No space left on device"),
              std::u16string::npos);
    EXPECT_LT(save(QV_SAVE_GAME), 0);
    EXPECT_EQ(PlatMessageBoxCount(), 1);
    EXPECT_LT(save(QV_SAVE_HIGHSCORES), 0);
    EXPECT_EQ(PlatMessageBoxCount(), 2);
    PlatTestSetFailures(0);
    EXPECT_EQ(save(QV_SAVE_GAME), 0);
    EXPECT_EQ(PlatMessageBoxCount(), 2);
    PlatTestSetFailures(PLAT_FAIL_FILE_WRITE);
    EXPECT_LT(save(QV_SAVE_GAME), 0);
    EXPECT_EQ(PlatMessageBoxCount(), 3);
    PlatTestSetFailures(0);
    QVResetSaveReports();
}

// A replay that cannot be written while the saved game's failure stands goes to the log only;
// on its own it shows its box, with the folder and reason of its own write.
TEST(SaveReport, AReplayFailureHasABoxOnlyWhenNothingElseWasTold) {
    StoreStart("", "key enter\nkey enter\n");
    QVResetSaveReports();
    uint8_t record[16] = {1};
    PlatTestSetFailures(PLAT_FAIL_FILE_WRITE);
    EXPECT_LT(QVReportSave(QV_SAVE_GAME, QVWriteDataFile(QVPrefsId('g', 'a'), record, 16)), 0);
    ASSERT_EQ(PlatMessageBoxCount(), 1);
    QVReportSaveFailure(QV_SAVE_REPLAY, -1, u"/replays", u"Disk quota exceeded");
    EXPECT_EQ(PlatMessageBoxCount(), 1);
    PlatTestSetFailures(0);
    EXPECT_EQ(QVReportSave(QV_SAVE_GAME, QVWriteDataFile(QVPrefsId('g', 'a'), record, 16)), 0);
    QVReportSaveFailure(QV_SAVE_REPLAY, 0, nullptr, nullptr);
    QVReportSaveFailure(QV_SAVE_REPLAY, -1, u"/replays", u"Disk quota exceeded");
    ASSERT_EQ(PlatMessageBoxCount(), 2);
    EXPECT_NE(std::u16string(PlatMessageBoxAt(1)->text)
                  .find(u"could not save the replay of this game (/replays: Disk quota exceeded)"),
              std::u16string::npos);
    QVResetSaveReports();
}

} // namespace
