// pavonix-test: framework only
#include "zel/store/highscore.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/zel/store/store_test_support.h"
#include "zel/core/app_hooks.h"

namespace {

// Frees a table when the test ends.
struct Table {
    // Owned by this wrapper and deleted with it, so a Table must not be copied: both copies would
    // delete the same block. It may be null, as deleting null is allowed.
    HighscoreTable* t;
    explicit Table(HighscoreTable* table) : t(table) {}
    ~Table() { QVDeleteHighscoreTable(t); }
    // Does not check for null, so a test asserts on t first when the table might not have been
    // made.
    HighscoreTable* operator->() const { return t; }
};

// Keeps the order of the entries, so a comparison checks the ranking as well as the values.
std::vector<uint32_t> Scores(const HighscoreTable* table) {
    std::vector<uint32_t> scores;
    for (int i = 0; i < table->entryCount; i++)
        scores.push_back(table->entries[i].score);
    return scores;
}

std::vector<std::u16string> Names(const HighscoreTable* table) {
    std::vector<std::u16string> names;
    for (int i = 0; i < table->entryCount; i++)
        names.push_back(table->entries[i].name);
    return names;
}

// A table is one block, a header of 64 bytes followed by 32 bytes for each entry, so its raw bytes
// can be compared with the stored value.
std::vector<uint8_t> Image(const HighscoreTable* table) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(table);
    return std::vector<uint8_t>(p, p + QVHighscoreImageSize(table));
}

class HighscoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        StoreStart();
        // The hook is global and outlives a test, so it is cleared both before and after;
        // otherwise a test could run with the dialog of another.
        g_qvAppHooks.runNameDialog = nullptr;
    }
    void TearDown() override { g_qvAppHooks.runNameDialog = nullptr; }
};

TEST_F(HighscoreTest, DefaultTablesComeFromTheTextResources) {
    struct Case {
        int16_t id;
        std::vector<std::u16string> names;
        std::vector<uint32_t> scores;
    } cases[] = {
        {900, {u"Arvo", u"Bela", u"Cato", u"Dorian", u"Elsie"}, {5000, 4000, 3000, 2000, 1000}},
        {901, {u"Fen", u"Gwion", u"Hamish", u"Ivo", u"Joss"}, {7000, 6000, 4000, 2000, 1000}},
        {902, {u"Fen", u"Kasi", u"Lena", u"Mirko", u"Nils"}, {10000, 8000, 6000, 4000, 2000}},
    };
    for (const Case& c : cases) {
        Table table(QVGetDefaultHighscoreTable(c.id));
        ASSERT_TRUE(table.t) << c.id;
        EXPECT_EQ(table->entryCount, 5);
        // -1 means that no score has been entered into this table yet.
        EXPECT_EQ(table->lastPosition, -1);
        EXPECT_EQ(table->sortOrder, 0);
        // Tables built from the texts start with encoding 0; QVResetHighscoreTable is what moves a
        // table to encoding 1.
        EXPECT_EQ(table->encodingVersion, 0);
        EXPECT_EQ(Names(table.t), c.names);
        EXPECT_EQ(Scores(table.t), c.scores);
        for (int i = 0; i < 5; i++)
            EXPECT_EQ(table->entries[i].extra, 0);
    }
    EXPECT_EQ(QVGetDefaultHighscoreTable(999), nullptr);
}

// String resources of the program's format: 16-bit text without a terminator.
struct TextResources {
    // Owns the bytes that the resource table points at, so the object has to live as long as its
    // resources are read.
    std::vector<std::vector<uint8_t>> data;
    std::vector<PlatResource> table;
    void Add(int32_t id, const std::u16string& text) {
        std::vector<uint8_t> bytes;
        for (char16_t c : text) {
            // Low byte first, two bytes for each character.
            bytes.push_back(uint8_t(c));
            bytes.push_back(uint8_t(c >> 8));
        }
        data.push_back(bytes);
        // The pointer stays null here and is filled in by Install, once all texts have been added.
        table.push_back(PlatResource{PLAT_RT_STRING, id, nullptr, uint32_t(bytes.size())});
    }
    void Install() {
        for (size_t i = 0; i < table.size(); i++)
            table[i].data = data[i].data();
        PlatSetResourceTable(table.data(), uint32_t(table.size()));
    }
};

TEST_F(HighscoreTest, DefaultTextsAreParsedOrRefusedWhole) {
    TextResources res;
    // The first line is the number of entries, then each line holds a name, a score and an
    // optional extra. The last line shows that even the comma after the score may be missing.
    res.Add(1, u"3\nAda,30,\nBo,20,7\nCy,10\n");
    res.Add(2, u"5\nAda,30,\nBo,20,\n");           // ends early
    res.Add(3, u"2\nAda,30,\nNo comma here\n");    // a line without its score
    res.Add(4, u"0\n");                            // no entries at all
    res.Add(5, u"2\nAbcdefghijklmnop,5,\nB,4,\n"); // a name longer than an entry holds
    res.Add(6, u"600\nA,1,\n");                    // more than a table can hold
    res.Add(7, u"5");                              // no line feed after the count
    res.Install();

    Table good(QVGetDefaultHighscoreTable(1));
    ASSERT_TRUE(good.t);
    EXPECT_EQ(Scores(good.t), (std::vector<uint32_t>{30, 20, 10}));
    // Bo's extra is the 7 after the second comma; Cy has none and gets 0.
    EXPECT_EQ(good->entries[1].extra, 7);
    EXPECT_EQ(good->entries[2].extra, 0);
    // A text that breaks off gives no table at all, not one with the entries read so far.
    EXPECT_EQ(QVGetDefaultHighscoreTable(2), nullptr);
    EXPECT_EQ(QVGetDefaultHighscoreTable(3), nullptr);
    Table empty(QVGetDefaultHighscoreTable(4));
    ASSERT_TRUE(empty.t);
    EXPECT_EQ(empty->entryCount, 0);
    // A table without entries has no place to offer, whatever the score.
    EXPECT_EQ(QVGetHighscorePosition(empty.t, 100), -1);
    Table cut(QVGetDefaultHighscoreTable(5));
    ASSERT_TRUE(cut.t);
    // An entry holds 11 characters and a terminator, so the 16-letter name is cut and the text is
    // still accepted.
    EXPECT_EQ(std::u16string(cut->entries[0].name), u"Abcdefghijk");
    EXPECT_EQ(QVGetDefaultHighscoreTable(6), nullptr);
    EXPECT_EQ(QVGetDefaultHighscoreTable(7), nullptr);

    // Resetting: a missing or broken text is -5, another entry count -1.
    Table table(QVCreateHighscoreTable(5, 0));
    // Text 99 does not exist and text 2 is broken, so both give -5. Text 1 is good but has 3
    // entries for a table of 5, which gives -1. After all three the scores are still zero.
    EXPECT_EQ(QVResetHighscoreTable(table.t, 99), -5);
    EXPECT_EQ(QVResetHighscoreTable(table.t, 2), -5);
    EXPECT_EQ(QVResetHighscoreTable(table.t, 1), -1);
    EXPECT_EQ(Scores(table.t), (std::vector<uint32_t>(5, 0)));
}

TEST_F(HighscoreTest, PositionsRankTiesBelowExistingScores) {
    Table easy(QVGetDefaultHighscoreTable(900));
    struct Case {
        uint32_t score;
        // A score has to beat an entry to take its place. 4000 equals entry 1 and so ranks at 2,
        // 4001 beats it and ranks at 1, and 1000 merely equals the last entry and gets no place.
        int16_t position;
    } cases[] = {{0, -1},   {999, -1}, {1000, -1}, {1001, 4}, {2000, 4}, {3000, 3},
                 {3999, 2}, {4000, 2}, {4001, 1},  {5000, 1}, {6000, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(QVGetHighscorePosition(easy.t, c.score), c.position) << c.score;

    // Lower-is-better tables reverse every comparison.
    Table times(QVCreateHighscoreTable(3, 1));
    // With the sort order 1 a smaller score is better: 29 beats the 30 and takes place 2, while 30
    // itself is a tie with the last entry and is refused.
    uint32_t best[] = {10, 20, 30};
    for (int i = 0; i < 3; i++)
        times->entries[i].score = best[i];
    EXPECT_EQ(QVGetHighscorePosition(times.t, 30), -1);
    EXPECT_EQ(QVGetHighscorePosition(times.t, 29), 2);
    EXPECT_EQ(QVGetHighscorePosition(times.t, 10), 1);
    EXPECT_EQ(QVGetHighscorePosition(times.t, 9), 0);
    EXPECT_EQ(QVGetHighscorePosition(nullptr, 9), -1);
}

TEST_F(HighscoreTest, InsertionMovesEntriesDownAndDropsTheLast) {
    Table easy(QVGetDefaultHighscoreTable(900));
    // 6000 beats the leader, so the other entries move down one place and the last, 1000, falls
    // out. The name is cut to its first 11 characters.
    EXPECT_EQ(QVInsertHighscore(easy.t, 6000, u"Zoltan-the-magnificent", 2), 0);
    EXPECT_EQ(Scores(easy.t), (std::vector<uint32_t>{6000, 5000, 4000, 3000, 2000}));
    EXPECT_EQ(Names(easy.t),
              (std::vector<std::u16string>{u"Zoltan-the-", u"Arvo", u"Bela", u"Cato", u"Dorian"}));
    EXPECT_EQ(easy->entries[0].extra, 2);
    // Inserting also renews the checksum, so the table can be written without another step.
    EXPECT_EQ(easy->tableChecksum, QVComputeHighscoreChecksum(easy.t));

    // 2001 beats the 2000 in last place and simply replaces it, as nothing lies below to move.
    EXPECT_EQ(QVInsertHighscore(easy.t, 2001, u"Last", 0), 4);
    EXPECT_EQ(Scores(easy.t), (std::vector<uint32_t>{6000, 5000, 4000, 3000, 2001}));
    // A tie with the last entry changes nothing, and the name there stays.
    EXPECT_EQ(QVInsertHighscore(easy.t, 2001, u"Tie", 0), -1);
    EXPECT_EQ(std::u16string(easy->entries[4].name), u"Last");
}

TEST(HighscoreArithmetic, ModMultiplyMatchesAWideReference) {
    std::mt19937 rng(1234);
    // The moduli lie on both sides of 2^31, where adding two remainders may no longer fit in 32
    // bits.
    const uint32_t moduli[] = {2, 3, 1000003, 0x6E3B5A0F, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFB};
    // Zero, small values and the limits of 15, 16, 31 and 32 bits are combined in all pairs. The
    // 64-bit reference cannot overflow, since the product of two 32-bit numbers fits.
    const uint32_t edges[] = {0, 1, 2, 0x7FFF, 0x10000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
    for (uint32_t m : moduli) {
        for (uint32_t a : edges)
            for (uint32_t b : edges)
                ASSERT_EQ(QVModMultiply(a, b, m), uint32_t(uint64_t(a) * b % m))
                    << a << " * " << b << " mod " << m;
        for (int i = 0; i < 20000; i++) {
            // The random shift of 0 to 31 bits gives numbers of all lengths; without it nearly all
            // would be large. The fixed seed makes a failure repeatable.
            uint32_t a = rng() >> (rng() % 32), b = rng() >> (rng() % 32);
            ASSERT_EQ(QVModMultiply(a, b, m), uint32_t(uint64_t(a) * b % m))
                << a << " * " << b << " mod " << m;
        }
    }
}

TEST(HighscoreArithmetic, ModPowerMatchesAWideReference) {
    // Squares the base for each bit of the key and multiplies it in where the bit is set: key 5 is
    // binary 101, so the result is base * base^4. The moduli used here stay below 2^31, so no
    // 64-bit product overflows.
    auto reference = [](uint32_t data, uint32_t key, uint32_t m) {
        uint64_t result = 1, base = data % m;
        for (; key; key >>= 1) {
            if (key & 1) result = result * base % m;
            base = base * base % m;
        }
        return uint32_t(result);
    };
    std::mt19937 rng(99);
    for (int i = 0; i < 2000; i++) {
        // Setting bit 1 keeps the modulus at 2 or more, which rules out a division by zero. The
        // data may be larger than the modulus and is reduced first.
        uint32_t data = rng() & 0x3FFFFFFF, key = rng(), m = (rng() & 0x7FFFFFFF) | 2;
        ASSERT_EQ(QVModPower(data, key, m), reference(data, key, m)) << data << "^" << key;
    }
    // With a key of 0 no factor is multiplied in and the result stays 1.
    EXPECT_EQ(QVModPower(12345, 0, 0x6E3B5A0F), 1u);
}

TEST_F(HighscoreTest, ChecksumFollowsTheScoresAndTheEncoding) {
    Table table(QVGetDefaultHighscoreTable(902));
    const uint32_t plain = QVComputeHighscoreChecksum(table.t);
    table->encodingVersion = 1;
    const uint32_t folded = QVComputeHighscoreChecksum(table.t);
    // The same scores give another checksum under another encoding, so whoever changes
    // encodingVersion has to compute the checksum again.
    EXPECT_NE(plain, folded);
    for (uint8_t version : {0, 1}) {
        table->encodingVersion = version;
        uint32_t base = QVComputeHighscoreChecksum(table.t);
        for (int i = 0; i < 5; i++) {
            // One score at a time is changed and then put back, so base stays valid for the next
            // entry.
            table->entries[i].score += 10;
            EXPECT_NE(QVComputeHighscoreChecksum(table.t), base) << "entry " << i;
            table->entries[i].score -= 10;
        }
        // Names and extras are not covered.
        table->entries[0].name[0] = u'X';
        // Changing a name or an extra is therefore not noticed by the checksum.
        table->entries[0].extra = 9;
        EXPECT_EQ(QVComputeHighscoreChecksum(table.t), base);
    }
    // An empty entry counts as a score of 1.
    Table a(QVCreateHighscoreTable(2, 0)), b(QVCreateHighscoreTable(2, 0));
    // Scores of 50 and 0 give the same checksum as 50 and 1.
    a->entries[0].score = b->entries[0].score = 50;
    b->entries[1].score = 1;
    EXPECT_EQ(QVComputeHighscoreChecksum(a.t), QVComputeHighscoreChecksum(b.t));
}

TEST_F(HighscoreTest, ScramblingHidesTheEntriesAndUndoesItself) {
    Table table(QVGetDefaultHighscoreTable(900));
    std::vector<uint8_t> plain = Image(table.t);
    QVScrambleHighscoreEntries(table.t);
    EXPECT_EQ(Image(table.t), plain) << "encoding 0 is stored plain";

    // The reset gives the table encoding 1, with which the scrambling takes effect.
    ASSERT_EQ(QVResetHighscoreTable(table.t, 900), 0);
    EXPECT_EQ(table->encodingVersion, 1);
    plain = Image(table.t);
    QVScrambleHighscoreEntries(table.t);
    std::vector<uint8_t> scrambled = Image(table.t);
    // The first 64 bytes must stay readable, as they hold the encoding that tells whether the
    // entries are scrambled.
    EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + 64, scrambled.begin()))
        << "the header stays plain";
    int changed = 0;
    // Counts differing bytes among the 160 bytes of the five entries. Some may come out the same,
    // so the test asks for more than 100 and not for all.
    for (size_t i = 64; i < plain.size(); i++)
        changed += plain[i] != scrambled[i];
    EXPECT_GT(changed, 100);
    // The same call scrambles and restores, so calling it once too often on a plain table of
    // encoding 1 leaves it scrambled.
    QVScrambleHighscoreEntries(table.t);
    EXPECT_EQ(Image(table.t), plain);
}

TEST_F(HighscoreTest, StoredTablesReadBackOrReportWhatIsWrong) {
    const uint16_t id = 900;
    Table table(QVCreateHighscoreTable(5, 0));
    EXPECT_EQ(QVReadHighscoreTable(table.t, id), -1) << "nothing stored yet";
    ASSERT_EQ(QVResetHighscoreTable(table.t, 900), 0);
    // 4500 lies between 5000 and 4000 and goes to place 1, so the stored table differs from the
    // default one.
    QVInsertHighscore(table.t, 4500, u"Quinn", 0);
    ASSERT_EQ(QVWriteHighscoreTable(table.t, id), 0);

    std::vector<uint8_t> stored;
    ASSERT_TRUE(StoreGetValue(u"\u0003\u0084-saved#0", &stored));
    // 64 bytes of header and 5 entries of 32 bytes make 224.
    ASSERT_EQ(stored.size(), 224u);
    // The table in memory is plain again after the write, though its stored copy is scrambled.
    EXPECT_NE(stored, Image(table.t)) << "entries are stored scrambled";
    EXPECT_TRUE(std::equal(stored.begin(), stored.begin() + 64, Image(table.t).begin()));

    StoreReloadRegistry();
    Table back(QVCreateHighscoreTable(5, 0));
    ASSERT_EQ(QVReadHighscoreTable(back.t, id), 0);
    // Reading has undone the scrambling: the image matches the original byte for byte, header
    // included.
    EXPECT_EQ(Image(back.t), Image(table.t));

    // One score byte changed in the stored image.
    std::vector<uint8_t> edited = stored;
    // Skips the header and two entries to reach the first byte of entry 2, and flips one bit
    // there. The size still fits, so the mismatch is found by the checksum, which gives -13.
    edited[64 + 32 * 2] ^= 0x04;
    StoreSetValue(u"\u0003\u0084-saved#0", edited);
    EXPECT_EQ(QVReadHighscoreTable(back.t, id), -13);

    // A table of another version, with a checksum of its own.
    table->tableVersion = 1;
    // Writing accepts a table of any version used here; the refusal with -14 comes when it is
    // read.
    ASSERT_EQ(QVWriteHighscoreTable(table.t, id), 0);
    EXPECT_EQ(QVReadHighscoreTable(back.t, id), -14);
    table->tableVersion = 0;
    table->encodingVersion = 0;
    // The checksum depends on the encoding, so it is renewed after the change to 0; with the old
    // one the read would fail on the checksum.
    table->tableChecksum = QVComputeHighscoreChecksum(table.t);
    ASSERT_EQ(QVWriteHighscoreTable(table.t, id), 0);
    EXPECT_EQ(QVReadHighscoreTable(back.t, id), 0);
    // With this set to 1 a table of encoding 0 is refused, although the same stored value was read
    // without error just before.
    g_qvAppConfig.highscoreVersion[1] = 1; // plain tables are too old now
    EXPECT_EQ(QVReadHighscoreTable(back.t, id), -14);
    // The configuration is global, so it is put back for the tests that follow.
    g_qvAppConfig.highscoreVersion[1] = 0;
}

TEST_F(HighscoreTest, AStoredTableOfAnotherSizeLeavesTheTableAlone) {
    Table four(QVCreateHighscoreTable(4, 0));
    four->entries[0].score = 77;
    // The score was set directly and not inserted, so the checksum has to be computed by hand
    // before writing.
    four->tableChecksum = QVComputeHighscoreChecksum(four.t);
    ASSERT_EQ(QVWriteHighscoreTable(four.t, 901), 0);
    // Stored as 192 bytes: a five-entry table wants 224 and fails the read.
    Table five(QVGetDefaultHighscoreTable(901));
    // Taken before the failing read, to show that nothing of the stored value reaches the caller's
    // table.
    std::vector<uint8_t> before = Image(five.t);
    EXPECT_EQ(QVReadHighscoreTable(five.t, 901), -1);
    EXPECT_EQ(Image(five.t), before);

    // The same size but another count in its header.
    std::vector<uint8_t> image = before;
    // The header starts with the entry count, low byte first, so this turns 5 into 4 while the
    // value keeps its 224 bytes. The size check passes and the count has to be compared on its
    // own.
    image[0] = 4;
    StoreSetValue(u"\u0003\u0085-saved#0", image);
    EXPECT_EQ(QVReadHighscoreTable(five.t, 901), -1);
    EXPECT_EQ(Image(five.t), before);
}

// The name dialog as the tests play it.
struct DialogScript {
    // The result and the name are what the dialog will answer; the remaining fields record how it
    // was called. They are global because the hook receives nothing through which a test could
    // pass its own data.
    int result;
    std::u16string name;
    int calls;
    bool suspendedWhileOpen;
    uint32_t score;
} s_dialog;

int ScriptedDialog(int16_t dialogId, QVNameDialogData* data) {
    s_dialog.calls++;
    // Noted during the call, as the screen's state is back to what it was once QVEnterHighscore
    // returns.
    s_dialog.suspendedWhileOpen = QVIsScreenSuspended();
    s_dialog.score = data->score;
    EXPECT_EQ(dialogId, 6120);
    EXPECT_EQ(data->name[0], 0) << "the name starts empty";
    // Copies at most 7 characters and no terminator, relying on the zeros already in the name to
    // end a shorter one.
    for (size_t i = 0; i < s_dialog.name.size() && i < 7; i++)
        data->name[i] = s_dialog.name[i];
    return s_dialog.result;
}

TEST_F(HighscoreTest, EnteringAScoreFollowsTheDialog) {
    struct Case {
        const char* what;
        // 1 is OK, 2 is Cancel and -1 means that the dialog could not be shown. The score goes in
        // for OK alone, and with an empty name only if acceptEmpty is set.
        int result;
        std::u16string name;
        bool acceptEmpty;
        bool inserted;
    } cases[] = {
        {"OK with a name", 1, u"Wren", false, true},
        {"Cancel", 2, u"Wren", true, false},
        {"no dialog could be shown", -1, u"Wren", true, false},
        {"OK, empty, refused", 1, u"", false, false},
        {"OK, empty, accepted", 1, u"", true, true},
    };
    g_qvAppHooks.runNameDialog = ScriptedDialog;
    for (const Case& c : cases) {
        // Both earlier states are tried, because the call must restore the state it found and not
        // just resume the screen.
        for (bool suspendedBefore : {false, true}) {
            Table table(QVGetDefaultHighscoreTable(900));
            s_dialog = DialogScript{c.result, c.name, 0, false, 0};
            QVSuspendScreen(suspendedBefore);
            // The call returns 0 in all these cases, so a caller cannot tell from the result
            // whether the score was entered; lastPosition shows it.
            EXPECT_EQ(QVEnterHighscore(table.t, 3500, 6120, c.acceptEmpty, 0, 1, nullptr), 0);
            EXPECT_EQ(s_dialog.calls, 1) << c.what;
            EXPECT_TRUE(s_dialog.suspendedWhileOpen) << c.what;
            EXPECT_EQ(s_dialog.score, 3500u);
            EXPECT_EQ(QVIsScreenSuspended(), suspendedBefore) << c.what;
            if (c.inserted) {
                // 3500 lies below 4000 and above 3000, which is place 2.
                EXPECT_EQ(table->entries[2].score, 3500u) << c.what;
                EXPECT_EQ(std::u16string(table->entries[2].name), c.name);
                EXPECT_EQ(table->entries[2].extra, 1);
                EXPECT_EQ(table->lastPosition, 2);
                EXPECT_EQ(std::u16string(table->lastName), c.name);
            } else {
                EXPECT_EQ(Scores(table.t), (std::vector<uint32_t>{5000, 4000, 3000, 2000, 1000}))
                    << c.what;
                EXPECT_EQ(table->lastPosition, -1);
            }
        }
    }
    // The last run left the screen suspended, and that state is global.
    QVSuspendScreen(false);
}

TEST_F(HighscoreTest, EnteringAScoreThatDoesNotQualifyOpensNoDialog) {
    g_qvAppHooks.runNameDialog = ScriptedDialog;
    s_dialog = DialogScript{1, u"Wren", 0, false, 0};
    Table table(QVGetDefaultHighscoreTable(900));
    // 1000 merely ties with the last entry and gets no place. Neither this nor a null table is an
    // error, so both calls return 0.
    EXPECT_EQ(QVEnterHighscore(table.t, 1000, 6120, true, 0, 0, nullptr), 0);
    EXPECT_EQ(QVEnterHighscore(nullptr, 9000, 6120, true, 0, 0, nullptr), 0);
    EXPECT_EQ(s_dialog.calls, 0);
}

TEST_F(HighscoreTest, NameSlotsStayInsideTheHeader) {
    g_qvAppHooks.runNameDialog = ScriptedDialog;
    s_dialog = DialogScript{1, u"Sevenxx", 0, false, 0};
    Table table(QVGetDefaultHighscoreTable(900));
    QVEnterHighscore(table.t, 9000, 6120, true, 1, 0, nullptr);
    EXPECT_EQ(table->lastName[0], 0) << "slot 1 is the second name";
    // The second name lies in the header's reserved bytes. It is read with a fixed length of 7, so
    // the check does not depend on a terminator.
    const char16_t* second = reinterpret_cast<const char16_t*>(table->reserved0);
    EXPECT_EQ(std::u16string(second, 7), u"Sevenxx");

    // A third slot would overlap the sort order and the checksum: it is not written.
    uint32_t checksum = 0;
    // The slot limits the remembered name alone: the score itself is still entered, and 9500 goes
    // above the 9000 from the first call.
    QVEnterHighscore(table.t, 9500, 6120, true, 2, 0, nullptr);
    // Computed after the call from the table as it now stands; a name written over the stored
    // checksum would make the two differ.
    checksum = QVComputeHighscoreChecksum(table.t);
    EXPECT_EQ(table->sortOrder, 0);
    EXPECT_EQ(table->tableChecksum, checksum);
    EXPECT_EQ(table->entries[0].score, 9500u);
}

TEST_F(HighscoreTest, TablesComeFromTheHeap) {
    // With allocation failing, both ways to make a table return null. The failure is switched off
    // before the limits are tested, or their null could come from it.
    PlatTestSetFailures(PLAT_FAIL_ALLOC);
    EXPECT_EQ(QVCreateHighscoreTable(5, 0), nullptr);
    EXPECT_EQ(QVGetDefaultHighscoreTable(900), nullptr);
    PlatTestSetFailures(0);
    EXPECT_EQ(QVCreateHighscoreTable(QV_HIGHSCORE_MAX_ENTRIES + 1, 0), nullptr);
    Table biggest(QVCreateHighscoreTable(QV_HIGHSCORE_MAX_ENTRIES, 0));
    ASSERT_TRUE(biggest.t);
    // A table with the most entries fills the largest value the store takes exactly, so raising
    // the entry limit alone would make tables that do not fit.
    EXPECT_EQ(QVHighscoreImageSize(biggest.t), QV_PREFS_MAX_SIZE);
    // Deleting null must do nothing, as the Table wrapper does it whenever a table could not be
    // made.
    QVDeleteHighscoreTable(nullptr);
}

} // namespace
