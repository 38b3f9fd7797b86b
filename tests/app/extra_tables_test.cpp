/*
 * Takes the three extra highscore tables through start, release and the store. AppStartExtraTables
 * fills g_appExtraTables.tables, from the store where a table was saved and with defaults
 * otherwise; AppReleaseExtraTables writes the tables back and nulls the pointers. That record is
 * global and outlives a test, so the fixture resets it before and after each one.
 */
#include "app/extra_tables.h"

#include <gtest/gtest.h>

#include "tests/zel/store/store_test_support.h"

namespace {

const std::u16string kNames[3] = {u"h0-saved#0", u"h1-saved#0", u"h2-saved#0"};

class ExtraTablesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        StoreStart();
        AppResetExtraTables();
    }
    void TearDown() override {
        // A failed ASSERT leaves the test body before its release, so tables may still be held
        // here.
        for (HighscoreTable* t : g_appExtraTables.tables)
            QVDeleteHighscoreTable(t);
        AppResetExtraTables();
    }
};

TEST_F(ExtraTablesTest, DefaultsAreWrittenBackOnceAndReleased) {
    AppStartExtraTables();
    const uint32_t firstScores[3] = {5000, 7000, 10000};
    for (int i = 0; i < 3; i++) {
        ASSERT_TRUE(g_appExtraTables.tables[i]);
        EXPECT_EQ(g_appExtraTables.tables[i]->entries[0].score, firstScores[i]);
    }
    AppReleaseExtraTables();
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(g_appExtraTables.tables[i], nullptr);
    std::vector<uint8_t> stored[3];
    for (int i = 0; i < 3; i++) {
        ASSERT_TRUE(StoreGetValue(kNames[i], &stored[i]));
        EXPECT_EQ(stored[i].size(), 224u);
    }
    // Once released, later saves leave the stored tables alone.
    StoreSetValue(kNames[1], std::vector<uint8_t>(3, 1));
    // The three-byte value is a marker: another write of the table would bring it back to 224
    // bytes.
    AppReleaseExtraTables();
    std::vector<uint8_t> after;
    ASSERT_TRUE(StoreGetValue(kNames[1], &after));
    EXPECT_EQ(after.size(), 3u);
}

TEST_F(ExtraTablesTest, StoredTablesGoBackUnchanged) {
    HighscoreTable* custom = QVCreateHighscoreTable(5, 0);
    ASSERT_EQ(QVResetHighscoreTable(custom, 902), 0);
    QVInsertHighscore(custom, 123456, u"Orla", 2);
    ASSERT_EQ(QVWriteHighscoreTable(custom, 0x6831), 0);
    QVDeleteHighscoreTable(custom);
    std::vector<uint8_t> before;
    ASSERT_TRUE(StoreGetValue(kNames[1], &before));

    StoreReloadRegistry();
    AppStartExtraTables();
    // 123456 shows that the stored table was read: the default first score here is 7000.
    EXPECT_EQ(g_appExtraTables.tables[1]->entries[0].score, 123456u);
    AppReleaseExtraTables();
    std::vector<uint8_t> after;
    ASSERT_TRUE(StoreGetValue(kNames[1], &after));
    EXPECT_EQ(after, before);
}

} // namespace
