// Saves that fail are told: one message box for the first failure of a kind in a run, the
// log for the later ones, again a box after a success; a folder nothing can be stored in is
// told once at the start. Whole runs against folders that refuse writes, and the report
// itself with writes made to fail.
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

// The start of the box about what and folder; the reason follows.
std::string Box(const std::string& what, const std::string& folder) {
    return "message box \"Pavonix\": Pavonix could not save " + what + " to " + folder + ": ";
}
const char kGoesOn[] = ". Your game goes on; free some space or choose another folder with --home.";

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
        {"a file as home", file, Box("anything", file), "it is a file, not a folder"},
        {"an unwritable folder", readOnly, Box("anything", readOnly), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestRunResult r =
            TestRunPavonix({"--headless", "--home", c.home, "--script", dir + "/script.txt"});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(Count(r.output, "message box \"Pavonix\""), 1u) << r.output;
        size_t box = r.output.find(c.box + c.reason);
        ASSERT_NE(box, std::string::npos) << r.output;
        EXPECT_NE(r.output.find(kGoesOn, box), std::string::npos) << r.output;
        EXPECT_GE(Count(r.output, "pavonix: could not save the saved game to " + c.home), 2u)
            << r.output;
        EXPECT_EQ(Count(r.output, "could not save the settings"), 1u) << r.output;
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
    EXPECT_EQ(TestRunProgram({"--headless", "--home", home, "--script", home + "/script.txt"}), 0);
    std::string output = testing::internal::GetCapturedStderr();
    PlatTestSetFailures(0);
    EXPECT_EQ(Count(output, "message box \"Pavonix\""), 1u) << output;
    std::string box = Box("the saved game", home) + "No space left on device";
    EXPECT_NE(output.find(box), std::string::npos) << output;
    EXPECT_GE(Count(output, "pavonix: could not save the saved game"), 2u) << output;
    EXPECT_EQ(Count(output, "could not save the settings"), 0u) << output;
    EXPECT_FALSE(TestReadFile(home + "/current-user.reg").empty());
}

// The store's file is rewritten where the program must keep what it changed, not at each
// save, and not again for records stored unchanged: a run that enters states, goes to the
// background and quits rewrites it once. The file in place before the run carries a comment
// line that a rewrite drops, so its previous generation tells whether one rewrite was made.
TEST(SaveReport, ARunRewritesTheStoreOnce) {
    std::string home = TestTempDir();
    std::string file = home + "/current-user.reg";
    const std::string marker = "; as it was before the run\n";
    TestWriteFile(home + "/script.txt", kScript);
    std::vector<std::string> args = {"--headless", "--home", home, "--script",
                                     home + "/script.txt"};
    ASSERT_EQ(TestRunPavonix(args).exitCode, 0);
    TestWriteFile(file, marker + TestReadFile(file));
    TestRunResult r = TestRunPavonix(args);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(TestReadFile(file).find(marker), std::string::npos);
    EXPECT_NE(TestReadFile(file + ".bak").find(marker), std::string::npos);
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
                  .find(u"could not save the replay of this game to /replays: Disk quota exceeded"),
              std::u16string::npos);
    QVResetSaveReports();
}

} // namespace
