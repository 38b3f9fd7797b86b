// pavonix-test: framework only
#include "zel/store/kgl_highscore.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/plat_msgbox.h"
#include "platform/plat_text.h"
#include "tests/zel/store/store_test_support.h"
#include "zel/core/app_hooks.h"

namespace {

// Indexed by table number: the names differ only in their second character, which rises by one per
// table.
const std::u16string kTableValue[3] = {u"\u0003\u0084-saved#0", u"\u0003\u0085-saved#0",
                                       u"\u0003\u0086-saved#0"};

// Keeps the table's own order, so comparing the result checks the ranking as well as the values.
// The table must not be null.
std::vector<uint32_t> Scores(const HighscoreTable* table) {
    std::vector<uint32_t> scores;
    for (int i = 0; i < table->entryCount; i++)
        scores.push_back(table->entries[i].score);
    return scores;
}

// The expected defaults of tables 0, 1 and 2, highest score first, five entries each.
const std::vector<uint32_t> kEasy = {5000, 4000, 3000, 2000, 1000};
const std::vector<uint32_t> kMedium = {7000, 6000, 4000, 2000, 1000};
const std::vector<uint32_t> kHard = {10000, 8000, 6000, 4000, 2000};

// The scripted answer to the name dialog and the number of times it was asked; SetUp puts both
// back for each test.
struct Dialog {
    int result;
    int calls;
} s_dialog;

// Stands in for the name dialog. It writes two characters and no terminator, so reading the name
// back as "Ka" relies on a zero already following them or being added by the caller.
int ScriptedDialog(int16_t, QVNameDialogData* data) {
    s_dialog.calls++;
    data->name[0] = u'K';
    data->name[1] = u'a';
    return s_dialog.result;
}

class KGLHighscoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The tables live in a global, so what an earlier test left is dropped before the new
        // store is set up.
        KGLResetHighscore();
        home = StoreStart();
        g_qvAppHooks.runNameDialog = ScriptedDialog;
        s_dialog = Dialog{1, 0};
    }
    void TearDown() override {
        KGLResetHighscore();
        g_qvAppHooks.runNameDialog = nullptr;
    }
    // The folder of the current store. A test that calls StoreStart again has to assign this anew
    // before building paths from it.
    std::string home;
};

TEST_F(KGLHighscoreTest, AFirstStartHasTheDefaultsAndStopStoresThem) {
    KGLStartHighscore(3, 5, 900);
    ASSERT_EQ(g_kglHighscore.tableCount, 3);
    EXPECT_EQ(Scores(KGLGetHighscoreTable(0)), kEasy);
    EXPECT_EQ(Scores(KGLGetHighscoreTable(1)), kMedium);
    EXPECT_EQ(Scores(KGLGetHighscoreTable(2)), kHard);
    EXPECT_EQ(KGLGetHighscoreTable(0)->encodingVersion, 1);
    // Numbers just outside 0 to tableCount - 1 give null on both sides.
    EXPECT_EQ(KGLGetHighscoreTable(3), nullptr);
    EXPECT_EQ(KGLGetHighscoreTable(-1), nullptr);

    KGLStopHighscore();
    EXPECT_EQ(g_kglHighscore.tableCount, 0);
    // Rereads the store from its file, so the values found below were really written and not
    // merely held in memory.
    StoreReloadRegistry();
    for (const std::u16string& name : kTableValue) {
        std::vector<uint8_t> stored;
        ASSERT_TRUE(StoreGetValue(name, &stored));
        EXPECT_EQ(stored.size(), 224u);
    }
}

TEST_F(KGLHighscoreTest, EnteredScoresSurviveARestart) {
    KGLStartHighscore(3, 5, 900);
    // 6500 ranks between 7000 and 6000, so it takes index 1 and the lowest score, 1000, drops off
    // the end.
    KGLDoEnterHighscore(1, 6500, 1);
    EXPECT_EQ(s_dialog.calls, 1);
    KGLStopHighscore();

    StoreReloadRegistry();
    KGLStartHighscore(3, 5, 900);
    const HighscoreTable* medium = KGLGetHighscoreTable(1);
    EXPECT_EQ(Scores(medium), (std::vector<uint32_t>{7000, 6500, 6000, 4000, 2000}));
    EXPECT_EQ(std::u16string(medium->entries[1].name), u"Ka");
    EXPECT_EQ(medium->entries[1].extra, 1);
    // The index of the newest entry is stored with the table, so it survives the restart too.
    EXPECT_EQ(medium->lastPosition, 1);
    EXPECT_EQ(Scores(KGLGetHighscoreTable(0)), kEasy);
}

// The stored image of table 0 changed by edit, with its entries unscrambled for the edit.
void EditStoredTable(const std::function<void(HighscoreTable*)>& edit) {
    std::vector<uint8_t> stored;
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(StoreGetValue(kTableValue[0], &stored));
    HighscoreTable* table = reinterpret_cast<HighscoreTable*>(stored.data());
    // Scrambling is its own inverse: the same call opens the entries for the edit and closes them
    // again afterwards. Nothing else in the image is adjusted to match the edit.
    QVScrambleHighscoreEntries(table);
    edit(table);
    QVScrambleHighscoreEntries(table);
    StoreSetValue(kTableValue[0], stored);
}

// A stored table that fails its checks comes back from the store's previous generation when
// that holds it whole, else as its defaults; the store's file is kept aside, and the table is
// stored again at once, so that the next start finds nothing wrong.
TEST_F(KGLHighscoreTest, ADamagedTableComesBackFromThePreviousGeneration) {
    // The easy defaults after 4500 is entered: it lands at index 1 and 1000 drops off.
    const std::vector<uint32_t> entered = {5000, 4500, 4000, 3000, 2000};
    struct Case {
        const char* name;
        std::function<void(HighscoreTable*)> edit;
    } cases[] = {
        {"one changed digit of a score", [](HighscoreTable* t) { t->entries[0].score ^= 0x1000; }},
        {"a name without its end",
         [](HighscoreTable* t) {
             // Fills the whole array, so no terminating zero is left anywhere in the name.
             for (char16_t& c : t->entries[2].name)
                 c = u'A';
         }},
        {"a control character in the last name", [](HighscoreTable* t) { t->lastName[0] = 7; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        home = StoreStart();
        KGLStartHighscore(3, 5, 900);
        KGLDoEnterHighscore(0, 4500, 0);
        KGLStopHighscore();
        EditStoredTable(c.edit); // the write keeps the whole table as the previous generation
        // Read before the next start, because that start stores the table again and so replaces
        // the damaged content.
        std::string damaged = TestReadFile(home + "/current-user.reg");

        StoreReloadRegistry();
        KGLStartHighscore(3, 5, 900);
        EXPECT_EQ(Scores(KGLGetHighscoreTable(0)), entered);
        EXPECT_EQ(g_kglHighscore.damaged, 1u);
        EXPECT_EQ(g_kglHighscore.restored, 1u);
        char16_t kept[512];
        PlatUtf8To16(kept, 512, (home + "/current-user.reg.bad").c_str());
        EXPECT_EQ(std::u16string(g_kglHighscore.keptAt), std::u16string(kept));
        EXPECT_EQ(TestReadFile(home + "/current-user.reg.bad"), damaged);
        // KGLStopHighscore would store the tables itself and hide whether the start had already
        // done so, hence the reset here.
        KGLResetHighscore();

        StoreReloadRegistry();
        KGLStartHighscore(3, 5, 900);
        EXPECT_EQ(g_kglHighscore.damaged, 0u) << "stored again at once";
        EXPECT_EQ(Scores(KGLGetHighscoreTable(0)), entered);
        KGLResetHighscore();
    }
    // The previous generation damaged as well: the defaults.
    EditStoredTable([](HighscoreTable* t) { t->entries[0].score ^= 0x1000; });
    // The second write pushes the first damaged image into the previous generation, so neither
    // copy is whole. It changes another entry because the same XOR applied twice would restore the
    // score: 5000 becomes 904, then 5000 again.
    EditStoredTable([](HighscoreTable* t) { t->entries[1].score ^= 0x100; });
    StoreReloadRegistry();
    KGLStartHighscore(3, 5, 900);
    EXPECT_EQ(Scores(KGLGetHighscoreTable(0)), kEasy);
    EXPECT_EQ(g_kglHighscore.damaged, 1u);
    EXPECT_EQ(g_kglHighscore.restored, 0u);
    // Nothing of the damaged table is kept, its last name either.
    EXPECT_EQ(KGLGetHighscoreTable(0)->lastPosition, -1);
    EXPECT_EQ(KGLGetHighscoreTable(0)->lastName[0], 0);
}

TEST_F(KGLHighscoreTest, TheTableIsStoredAfterEveryOffer) {
    KGLStartHighscore(3, 5, 900);
    s_dialog.result = 2; // Cancel
    // 50000 would lead the hard table, so the dialog does open; the cancelled answer leaves the
    // scores as they were.
    KGLDoEnterHighscore(2, 50000, 2);
    EXPECT_EQ(s_dialog.calls, 1);
    EXPECT_EQ(Scores(KGLGetHighscoreTable(2)), kHard);
    std::vector<uint8_t> stored;
    EXPECT_TRUE(StoreGetValue(kTableValue[2], &stored));
    // Only the table the score was offered to is stored, not its neighbours.
    EXPECT_FALSE(StoreGetValue(kTableValue[0], &stored));

    // A score that does not qualify asks nothing, but the table is stored all the same.
    KGLDoEnterHighscore(0, 10, 0);
    EXPECT_EQ(s_dialog.calls, 1);
    EXPECT_TRUE(StoreGetValue(kTableValue[0], &stored));
}

TEST_F(KGLHighscoreTest, FewerTablesThanAskedForAreCopedWith) {
    struct Case {
        const char* what;
        int allocations; // that succeed
        int16_t tables;
    } cases[] = {{"no array", 0, 0}, {"no table", 1, 0}, {"one table", 2, 1}};
    for (const Case& c : cases) {
        StoreStart();
        // The array of tables is allocated first, then each table: with two allocations
        // succeeding, the array and table 0 exist and table 1 fails.
        PlatTestFailAllocationAfter(c.allocations);
        KGLStartHighscore(3, 5, 900);
        PlatTestFailAllocationAfter(-1);
        EXPECT_EQ(g_kglHighscore.tableCount, c.tables) << c.what;
        for (int16_t i = 0; i < 3; i++)
            EXPECT_EQ(KGLGetHighscoreTable(i) != nullptr, i < c.tables) << c.what;

        // Nothing to enter a score into, nothing to store.
        s_dialog.calls = 0;
        // 99999 would beat every default, so only the absence of table 2, which no case gets to,
        // keeps the dialog closed.
        KGLDoEnterHighscore(2, 99999, 2);
        EXPECT_EQ(s_dialog.calls, 0) << c.what;
        KGLStopHighscore();
        std::vector<uint8_t> stored;
        EXPECT_EQ(StoreGetValue(kTableValue[0], &stored), c.tables > 0) << c.what;
        EXPECT_FALSE(StoreGetValue(kTableValue[1], &stored)) << c.what;
        EXPECT_FALSE(StoreGetValue(kTableValue[2], &stored)) << c.what;
    }
}

TEST_F(KGLHighscoreTest, ResettingAsksFirst) {
    struct Case {
        const char* script;
        bool reset;
        int boxes;
    } cases[] = {{"key enter\nkey enter\n", true, 2}, {"key escape\n", false, 1}};
    for (const Case& c : cases) {
        StoreStart("", c.script);
        KGLStartHighscore(3, 5, 900);
        // 9000 takes first place from 5000, so the top score alone tells whether the reset
        // happened.
        KGLDoEnterHighscore(0, 9000, 0);
        KGLDoResetHighscore();
        // Must hold before the boxes are read by index below.
        ASSERT_EQ(PlatMessageBoxCount(), c.boxes) << c.script;
        EXPECT_EQ(std::u16string(PlatMessageBoxAt(0)->caption), u"Reset HighScores");
        if (c.boxes == 2) {
            EXPECT_EQ(std::u16string(PlatMessageBoxAt(1)->text),
                      u"The High Scores have been reset");
        }
        EXPECT_EQ(KGLGetHighscoreTable(0)->entries[0].score, c.reset ? 5000u : 9000u);
        KGLStopHighscore();
    }
}

} // namespace

namespace {

// One damaged line of the settings file (the framework's settings block) touches that block
// only: the high score tables beside it read back as they were stored.
TEST_F(KGLHighscoreTest, ADamagedSettingsLineKeepsTheTables) {
    KGLStartHighscore(3, 5, 900);
    KGLDoEnterHighscore(1, 6500, 1);
    g_qvSettings.musicVolume = 300;
    // Saved ahead of KGLStopHighscore, whose write then turns this file, with the volume of 300 in
    // it, into the previous generation.
    QVSaveFrameworkSettings();
    KGLStopHighscore();
    std::string file = TestReadFile(home + "/current-user.reg");
    size_t line = file.find("\"QV-saved#0\"=hex:");
    ASSERT_NE(line, std::string::npos) << file;
    // The text searched for is 17 characters long, so offset 20 falls among the hex digits after
    // it; 'z' is not one, which makes the line unreadable.
    file[line + 20] = 'z';
    TestWriteFile(home + "/current-user.reg", file);

    StoreReloadRegistry();
    testing::internal::CaptureStderr();
    QVLoadFrameworkSettings();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("1 line(s) could not be read"), std::string::npos) << err;
    // The block comes back from the file's previous generation, written before the tables.
    EXPECT_EQ(g_qvSettings.musicVolume, 300);
    KGLStartHighscore(3, 5, 900);
    EXPECT_EQ(Scores(KGLGetHighscoreTable(0)), kEasy);
    EXPECT_EQ(Scores(KGLGetHighscoreTable(1)),
              (std::vector<uint32_t>{7000, 6500, 6000, 4000, 2000}));
    EXPECT_EQ(Scores(KGLGetHighscoreTable(2)), kHard);
}

} // namespace
