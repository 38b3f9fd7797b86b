#include "app/saved_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/extra_tables.h"
#include "app/game_record.h"
#include "platform/plat_msgbox.h"
#include "platform/plat_text.h"
#include "tests/zel/store/store_test_support.h"
#include "zel/store/kgl_highscore.h"

namespace {

const uint16_t kGa = QVPrefsId('g', 'a');

// Clears what a real program end would clear, so that a value seen after the next load can only
// come from the store. The tables are deleted while g_appExtraTables still points at them, hence
// before its reset.
void ForgetRun(void) {
    AppResetGameRecord();
    std::memset(&g_appPrefs, 0, sizeof g_appPrefs);
    AppResetSavedState();
    for (HighscoreTable* t : g_appExtraTables.tables)
        QVDeleteHighscoreTable(t);
    AppResetExtraTables();
}

// A start as far as the store goes: the framework blocks are read, then the saved state.
void StartRun(void) {
    ForgetRun();
    QVLoadFrameworkSettings();
    AppLoadSavedState();
}

// A game in progress: some board, a score, a level.
void PlayALittle(uint32_t score) {
    g_game.score = score;
    g_game.level = 3;
    g_game.energy = 1500;
    g_game.poslist[1] = PoslistEntry{432, 0, 50, 44};
    // With twelve cells to a row, 0, 1, 12 and 13 make a two-by-two square in the board's corner.
    for (int cell : {0, 1, 12, 13})
        g_game.board[cell] = 1;
    // Both values differ from the defaults of 0, so a test can tell loaded preferences from
    // untouched ones.
    g_appPrefs.difficulty = 1;
    g_appPrefs.musicOrder = 22;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::string s = TestReadFile(path);
    return std::vector<uint8_t>(s.begin(), s.end());
}

bool FileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

class SavedStateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        home = StoreStart();
        ForgetRun();
    }
    void TearDown() override { ForgetRun(); }

    // Saves a paused game and ends the run in order, as the shut-down does.
    void SavePausedGameInOrder(uint32_t score) {
        // The start must come first: until it has read, AppSaveState stores nothing.
        StartRun();
        PlayALittle(score);
        QVSetCurrentState(32);
        // Cleared before the save, because the stored copy of this mark is what tells the next
        // start that the run ended in order. Left at 1, the next start goes to the title instead
        // of the paused game.
        g_game.programRunning = 0;
        AppSaveState();
        QVSaveFrameworkSettings();
    }
    std::string home;
};

TEST_F(SavedStateTest, AFirstStartFindsNothingAndStartsAtTheTitle) {
    std::memset(&g_appPrefs, 0x11, sizeof g_appPrefs);
    StartRun();
    EXPECT_EQ(QVGetCurrentState(), 512);
    EXPECT_EQ(g_game.score, 0u);
    EXPECT_NE(QVComputeChecksum(&g_game, sizeof g_game), g_game.checksum)
        << "an all-zero record fails its checksum";
    EXPECT_EQ(g_game.programRunning, 1);
    EXPECT_EQ(g_appPrefs.gameOverPace, 1);
    EXPECT_EQ(g_appPrefs.difficulty, 0u);
    EXPECT_TRUE(g_appSavedState.saveAllowed);
}

// SetUp forgets the run but starts none, so saving is still barred. Without that bar, an early
// save could replace the player's stored game with a record that was never loaded.
TEST_F(SavedStateTest, NothingIsStoredBeforeTheStartHasRead) {
    PlayALittle(100);
    AppSaveState();
    EXPECT_FALSE(FileExists(StoreDataFile(home)));
    std::vector<uint8_t> prefs;
    EXPECT_FALSE(StoreGetValue(u"pr-saved#0", &prefs));
}

TEST_F(SavedStateTest, AGameEndedInOrderResumesPaused) {
    SavePausedGameInOrder(4321);
    std::vector<uint8_t> file = ReadBytes(StoreDataFile(home));
    ASSERT_EQ(file.size(), 8532u);
    EXPECT_EQ(file[8530], 0);
    std::vector<uint8_t> prefs;
    ASSERT_TRUE(StoreGetValue(u"pr-saved#0", &prefs));
    EXPECT_EQ(prefs.size(), 32u);

    StoreReloadRegistry();
    StartRun();
    EXPECT_EQ(QVGetCurrentState(), 32);
    EXPECT_EQ(g_game.score, 4321u);
    EXPECT_EQ(g_game.level, 3);
    EXPECT_EQ(g_game.board[13], 1);
    EXPECT_EQ(g_appPrefs.difficulty, 1u);
    EXPECT_EQ(g_appPrefs.musicOrder, 22);
    // Stored as 0 but 1 again after loading: the start sets the mark anew, so that this run too is
    // recognised if it ends out of order.
    EXPECT_EQ(g_game.programRunning, 1);
}

// One flipped bit anywhere: no score, no resumed game; the damaged file is kept aside as .bad
// and the player told, once (the next start finds nothing to tell).
TEST_F(SavedStateTest, AnEditedSavedGameLosesItsScoreAndDoesNotResume) {
    SavePausedGameInOrder(4321);
    const std::vector<uint8_t> good = ReadBytes(StoreDataFile(home));
    const size_t flips[] = {4, 5, 7, 8, 20, 347, 348, 2600, 7300, 8412, 8448, 8529, 8530, 8531};
    // Each damaged start opens one message box, so the script holds one key press per flipped
    // byte, fourteen in all.
    std::string answers;
    for (size_t i = 0; i < sizeof flips / sizeof flips[0]; ++i)
        answers += "key enter\n";
    StoreStart(home, answers);
    int boxes = 0;
    for (size_t at : flips) {
        // Each round starts from the intact bytes, so exactly one bit is wrong at a time. Byte
        // 8530, for example, goes from 0 to 1 while the other 8531 bytes stay as saved.
        std::vector<uint8_t> edited = good;
        edited[at] ^= 0x01;
        TestWriteFile(StoreDataFile(home), std::string(edited.begin(), edited.end()));
        StoreReloadRegistry();
        StartRun();
        EXPECT_EQ(g_game.score, 0u) << "byte " << at;
        EXPECT_NE(QVGetCurrentState(), 16) << "byte " << at;
        EXPECT_NE(QVGetCurrentState(), 32) << "byte " << at;
        EXPECT_EQ(ReadBytes(StoreDataFile(home) + ".bad"), edited) << "byte " << at;
        EXPECT_FALSE(FileExists(StoreDataFile(home))) << "byte " << at;
        // The expected count grows inside the assertion: one box per damaged start, neither none
        // nor two.
        ASSERT_EQ(PlatMessageBoxCount(), ++boxes) << "byte " << at;
    }
    char16_t keptAt[512];
    PlatUtf8To16(keptAt, 512, (StoreDataFile(home) + ".bad").c_str());
    EXPECT_EQ(std::u16string(PlatMessageBoxAt(0)->text),
              u"The saved game was damaged and could not be resumed; a copy was kept as " +
                  std::u16string(keptAt) + u".");
    StoreReloadRegistry();
    StartRun();
    EXPECT_EQ(PlatMessageBoxCount(), boxes);
}

TEST_F(SavedStateTest, AShortDataFileIsNotResumed) {
    SavePausedGameInOrder(4321);
    std::vector<uint8_t> file = ReadBytes(StoreDataFile(home));
    // Keeps 8000 of the 8532 bytes, so the record's tail is missing.
    TestWriteFile(StoreDataFile(home), std::string(file.begin(), file.begin() + 8000));
    StoreReloadRegistry();
    StartRun();
    EXPECT_EQ(QVGetCurrentState(), 512);
    EXPECT_EQ(g_game.score, 0u);
}

// Stored during play, then ended without its shut-down (killed, crashed, a power cut): the
// running mark is still set. The game comes back paused and the start says so; a run that
// was not in a game comes back at the title, without a word.
TEST_F(SavedStateTest, AGameLeftWithoutAnOrderlyEndComesBackPaused) {
    StartRun();
    PlayALittle(777);
    QVSetCurrentState(16);
    QVRequestState(16);
    AppSaveState();

    StoreReloadRegistry();
    StoreStart(home, "key enter\n");
    StartRun();
    EXPECT_EQ(QVGetCurrentState(), 16) << "the start then asks for the pause";
    EXPECT_EQ(g_game.score, 777u);
    EXPECT_EQ(AppResumedGame(), APP_RESUME_AFTER_STOP);
    ASSERT_EQ(PlatMessageBoxCount(), 1);
    EXPECT_EQ(std::u16string(PlatMessageBoxAt(0)->text),
              u"Pavonix did not end normally last time: your game was resumed as it was last "
              u"saved, paused.");

    QVSetCurrentState(1);
    QVRequestState(1);
    AppSaveState();
    StoreReloadRegistry();
    StoreStart(home);
    StartRun();
    EXPECT_EQ(QVGetCurrentState(), 512);
    EXPECT_EQ(g_qvTimerBlock.requestedState, 1);
    EXPECT_EQ(AppResumedGame(), APP_RESUME_NONE);
    EXPECT_EQ(PlatMessageBoxCount(), 0);
}

// A record whose checksum matches but whose ids lie outside the tables is not resumed; the
// game saved before it (the previous generation the write kept) is, and the player is told.
TEST_F(SavedStateTest, ARecordWithOutOfRangeIdsGivesWayToTheGameSavedBeforeIt) {
    SavePausedGameInOrder(4321);
    std::vector<uint8_t> file = ReadBytes(StoreDataFile(home));
    Game crafted;
    std::memcpy(&crafted, file.data(), sizeof crafted);
    crafted.board[40] = 5000;
    // The sum is taken while the field still holds the old value, which relies on
    // QVComputeChecksum leaving that field out of its result.
    crafted.checksum = QVComputeChecksum(&crafted, sizeof crafted);
    // Written through the store and not with TestWriteFile, because this write is what turns the
    // earlier file into the .bak generation.
    QVWriteDataFile(kGa, &crafted, sizeof crafted);
    EXPECT_EQ(ReadBytes(StoreDataFile(home) + ".bak"), file);
    StoreStart(home, "key enter\n");
    StartRun();
    EXPECT_EQ(g_game.score, 4321u);
    EXPECT_EQ(QVGetCurrentState(), 32);
    ASSERT_EQ(PlatMessageBoxCount(), 1);
    EXPECT_NE(std::u16string(PlatMessageBoxAt(0)->text).find(u"resumed instead"),
              std::u16string::npos);
    EXPECT_EQ(ReadBytes(StoreDataFile(home) + ".bad").size(), sizeof crafted);
    // Without a sound previous generation the crafted record is not resumed.
    QVWriteDataFile(kGa, &crafted, sizeof crafted);
    // Emptied after the write, since the write itself may leave a new .bak.
    TestWriteFile(StoreDataFile(home) + ".bak", "");
    StoreStart(home, "key enter\n");
    StartRun();
    EXPECT_EQ(g_game.score, 0u);
    EXPECT_EQ(QVGetCurrentState(), 1);
}

TEST_F(SavedStateTest, PreferencesOfTheWrongLengthKeepTheDefaults) {
    // Twenty bytes where 32 belong. The filler 0x22 would show up in the comparison below if even
    // a part were copied.
    StoreSetValue(u"pr-saved#0", std::vector<uint8_t>(20, 0x22));
    StartRun();
    AppPrefs expected = {};
    expected.gameOverPace = 1;
    EXPECT_EQ(std::memcmp(&g_appPrefs, &expected, sizeof expected), 0);
}

TEST_F(SavedStateTest, TheAdditionalTablesAreWrittenAtTheFirstSaveOnly) {
    StartRun();
    AppStartExtraTables();
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(StoreGetValue(u"h0-saved#0", &bytes));
    AppSaveState();
    for (const char16_t* name : {u"h0-saved#0", u"h1-saved#0", u"h2-saved#0"}) {
        ASSERT_TRUE(StoreGetValue(name, &bytes)) << "first save";
        EXPECT_EQ(bytes.size(), 224u);
    }
    // A one-byte marker that no save would produce, as a table takes 224 bytes. If the second save
    // wrote the tables again, the marker would be gone.
    StoreSetValue(u"h2-saved#0", {9});
    AppSaveState();
    ASSERT_TRUE(StoreGetValue(u"h2-saved#0", &bytes));
    EXPECT_EQ(bytes, std::vector<uint8_t>{9});
}

// Kills a child at random moments while it saves in a loop through the real stores: whatever
// survives must be a whole record, old or new, never half of one.
TEST_F(SavedStateTest, SavesInterruptedAtAnyMomentLeaveWholeRecords) {
    // Gives the folder one whole save with score 1 before any child runs. A child killed before
    // its first save therefore still leaves a valid file, which is why the score below may be 1 or
    // more.
    SavePausedGameInOrder(1);
    std::mt19937 rng(20240611);
    for (int round = 0; round < 40; round++) {
        // Empties the output buffers before the fork, or the child would hold a second copy of any
        // pending text.
        fflush(nullptr);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            StoreStart(home);
            StartRun();
            for (uint32_t i = 2;; i++) {
                PlayALittle(i);
                // Values that change with the counter make successive saves differ, so a mix of
                // two saves can be noticed. The mask keeps the volume within 0 to 511.
                g_game.energy = int32_t(i);
                g_appPrefs.musicOrder = int16_t(i);
                g_qvSettings.musicVolume = int16_t(i & 511);
                g_qvTimerBlock.frameHint = int16_t(i);
                AppSaveState();
                QVSaveFrameworkSettings();
            }
            _exit(0);
        }
        // Waits 0 to 29999 microseconds. The fixed seed repeats the delays, but where in a save
        // the kill lands still depends on scheduling.
        usleep(useconds_t(rng() % 30000));
        kill(child, SIGKILL);
        int status = 0;
        // The child must be gone before its files are read.
        waitpid(child, &status, 0);

        std::vector<uint8_t> file = ReadBytes(StoreDataFile(home));
        ASSERT_EQ(file.size(), sizeof(Game)) << "round " << round;
        Game saved;
        std::memcpy(&saved, file.data(), sizeof saved);
        ASSERT_EQ(QVComputeChecksum(&saved, sizeof saved), saved.checksum) << "round " << round;
        ASSERT_GE(saved.score, 1u);

        StoreReloadRegistry();
        ASSERT_FALSE(FileExists(home + "/current-user.reg.bad")) << "round " << round;
        AppPrefs prefs;
        QVTimerBlock timer;
        QVSettingsBlock settings;
        ASSERT_EQ(QVReadPreferences(QVPrefsId('p', 'r'), 1, &prefs, sizeof prefs), 0);
        ASSERT_EQ(QVReadPreferences(QVPrefsId('Q', 'V'), 0, &timer, sizeof timer), 0);
        ASSERT_EQ(QVReadPreferences(QVPrefsId('Q', 'V'), 1, &settings, sizeof settings), 0);
        // The first save and the child's saves all store difficulty 1, so old and new preferences
        // both pass.
        ASSERT_EQ(prefs.difficulty, 1u);
    }
}

// The whole program, headless: a start and an orderly end leave every record in its place.
TEST(SavedStateProgram, AHeadlessRunLeavesEveryRecord) {
    std::string home = TestTempDir();
    std::string script = home + "/run.txt";
    TestWriteFile(script, "wait 300\n");
    TestRunResult run = TestRunPavonix({"--headless", "--home", home, "--script", script});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    // Opened only after the program has ended, so the values read are the ones it left behind.
    StoreStart(home);
    struct Value {
        std::u16string name;
        size_t size;
    } values[] = {
        {u"QV-unsaved#0", 12},
        {u"QV-saved#0", 200},
        {u"pr-saved#0", 32},
        {u"\u0003\u0084-saved#0", 224},
        {u"\u0003\u0085-saved#0", 224},
        {u"\u0003\u0086-saved#0", 224},
        {u"h0-saved#0", 224},
        {u"h1-saved#0", 224},
        {u"h2-saved#0", 224},
    };
    for (const Value& v : values) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(StoreGetValue(v.name, &bytes));
        EXPECT_EQ(bytes.size(), v.size);
    }
    std::vector<uint8_t> file = ReadBytes(StoreDataFile(home));
    ASSERT_EQ(file.size(), 8532u);
    EXPECT_EQ(file[8530], 0);
}

// A start that answers the box it may open, then quits in order; the program's output.
std::string StartOnce(const std::string& home) {
    TestWriteFile(home + "/look.txt", "key enter\nwait 500\nquit\n");
    TestRunResult r =
        TestRunPavonix({"--headless", "--home", home, "--script", home + "/look.txt"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// A damaged saved game with no previous generation: told at the first start only, kept aside,
// never written back.
TEST(SavedStateProgram, ADamagedSavedGameIsToldOnceOverThreeStarts) {
    std::string home = TestTempDir();
    std::string garbage(sizeof(Game), '\0');
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = char(i * 7 + 3);
    TestWriteFile(StoreDataFile(home), garbage);
    std::string told;
    for (int start = 0; start < 3; ++start)
        told += StartOnce(home);
    EXPECT_EQ(Count(told, "message box \"Pavonix\": The saved game was damaged"), 1u) << told;
    EXPECT_EQ(TestReadFile(StoreDataFile(home) + ".bad"), garbage);
    std::vector<uint8_t> stored = ReadBytes(StoreDataFile(home));
    ASSERT_EQ(stored.size(), sizeof(Game));
    EXPECT_EQ(
        std::search(stored.begin(), stored.end(), garbage.begin() + 100, garbage.begin() + 140),
        stored.end())
        << "nothing of the damaged game is stored again";
}

// A game resumed after a stop that crashes the program again before it is trusted is set
// aside at the next start, which goes to the title; the start after that says nothing.
TEST(SavedStateProgram, ARestoredGameThatCrashesTheProgramAgainIsSetAside) {
    std::string home = TestTempDir();
    std::string marker = TestTempDir() + "/m.png";
    TestChild child = TestStartPavonix({"--headless", "--home", home, "--script", "-"});
    TestSay(&child, "wait 1000\ntap 30 215\nwait 3000\nshot " + marker + "\n");
    ASSERT_TRUE(TestWaitForFile(marker));
    ASSERT_TRUE(WIFSIGNALED(TestEndChild(&child, SIGKILL)));
    std::vector<uint8_t> game = ReadBytes(StoreDataFile(home));

    // Resumed, and brought down by a crash (the signal a fault raises) while it is paused.
    TestChild again = TestStartPavonix({"--headless", "--home", home, "--script", "-"});
    std::remove(marker.c_str());
    TestSay(&again, "key enter\nwait 500\nshot " + marker + "\n");
    ASSERT_TRUE(TestWaitForFile(marker));
    int status = TestEndChild(&again, SIGSEGV);
    // Ended by the fault (or by a sanitizer that reports it first, in such a build).
    ASSERT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) ||
                (WIFEXITED(status) && WEXITSTATUS(status) != 0));
    EXPECT_NE(TestChildOutput(again).find("your game was resumed"), std::string::npos);

    std::string third = StartOnce(home);
    EXPECT_NE(third.find("The game resumed at the last start stopped Pavonix again, so it was not "
                         "resumed this time; it was kept as " +
                         StoreDataFile(home) + ".bad."),
              std::string::npos)
        << third;
    EXPECT_EQ(ReadBytes(StoreDataFile(home) + ".bad").size(), game.size());
    std::string fourth = StartOnce(home);
    EXPECT_EQ(fourth.find("message box"), std::string::npos) << fourth;

    // A kill is no crash: a game killed twice in a row comes back both times.
    for (int kill = 0; kill < 2; ++kill) {
        TestChild killed = TestStartPavonix({"--headless", "--home", home, "--script", "-"});
        std::remove(marker.c_str());
        TestSay(&killed, (kill ? "key enter\nwait 500\n" : "wait 1000\ntap 30 215\nwait 3000\n") +
                             std::string("shot ") + marker + "\n");
        ASSERT_TRUE(TestWaitForFile(marker));
        ASSERT_TRUE(WIFSIGNALED(TestEndChild(&killed, SIGKILL)));
    }
    EXPECT_NE(StartOnce(home).find("your game was resumed"), std::string::npos);
}

// A demo plays in a world of its own: the player's paused game, tables and settings are byte
// for byte as they were after it, whatever it played and scored.
TEST(SavedStateProgram, ADemoLeavesThePlayersStoresAsTheyWere) {
    std::string home = TestTempDir();
    // The player's own: past the first run, a game paused and left in order.
    TestWriteFile(home + "/play.txt", "wait 300\nquit\n");
    ASSERT_EQ(
        TestRunPavonix({"--headless", "--home", home, "--script", home + "/play.txt"}).exitCode, 0);
    TestWriteFile(home + "/play.txt", "wait 1000\ntap 30 215\nwait 3000\nfocus out\nquit\n");
    ASSERT_EQ(
        TestRunPavonix({"--headless", "--home", home, "--script", home + "/play.txt"}).exitCode, 0);
    const char* const stores[] = {"/ga-DATA.ADF", "/ga-DATA.ADF.bak", "/current-user.reg",
                                  "/current-user.reg.bak"};
    std::vector<std::string> before;
    for (const char* f : stores)
        before.push_back(TestReadFile(home + f));
    TestWriteFile(home + "/demo.txt", "wait 600000\nquit\n");
    TestRunResult demo = TestRunPavonix({"--headless", "--autoplay", "--seed", "3", "--home", home,
                                         "--script", home + "/demo.txt"});
    EXPECT_EQ(demo.exitCode, 0) << demo.output;
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_TRUE(TestReadFile(home + stores[i]) == before[i]) << stores[i] << " changed";
    // The player's game is there as it was.
    EXPECT_EQ(StartOnce(home).find("message box"), std::string::npos);
}

} // namespace
