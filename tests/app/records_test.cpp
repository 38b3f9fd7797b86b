// The table of the game's records: one reset puts every record back, and no record of the
// game's sources is left out of the table.
#include "app/records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

TEST(RecordsTest, TheResetPutsEveryRecordBackWhateverItHeld) {
    // A record that owns memory is put back by its own reset (overwriting it would lose what
    // it owns); it is checked to end as that reset leaves it.
    AppResetGame();
    std::map<std::string, std::vector<uint8_t>> reset;
    for (int i = 0; i < g_appRecordCount; i++) {
        const AppRecord& r = g_appRecords[i];
        const uint8_t* bytes = static_cast<const uint8_t*>(r.record);
        if (r.reset) reset[r.name].assign(bytes, bytes + r.size);
    }
    for (int i = 0; i < g_appRecordCount; i++)
        if (!g_appRecords[i].reset) std::memset(g_appRecords[i].record, 0xA5, g_appRecords[i].size);
    AppResetGame();
    for (int i = 0; i < g_appRecordCount; i++) {
        const AppRecord& r = g_appRecords[i];
        SCOPED_TRACE(r.name);
        if (r.reset) {
            const uint8_t* bytes = static_cast<const uint8_t*>(r.record);
            EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + r.size), reset[r.name]);
            continue;
        }
        const uint8_t* bytes = static_cast<const uint8_t*>(r.record);
        const uint8_t* expected = static_cast<const uint8_t*>(r.defaults);
        size_t wrong = 0;
        for (size_t k = 0; k < r.size; k++)
            if (bytes[k] != (expected ? expected[k] : 0)) wrong++;
        EXPECT_EQ(wrong, 0u) << "bytes not reset, of " << r.size;
    }
}

TEST(RecordsTest, EveryFileScopeVariableOfTheGameIsInTheTable) {
    std::set<std::string> table;
    for (int i = 0; i < g_appRecordCount; i++)
        EXPECT_TRUE(table.insert(g_appRecords[i].name).second) << g_appRecords[i].name << " twice";
    const std::map<std::string, std::string> found = TestFileScopeVariables("app");
    for (const auto& [name, file] : found)
        EXPECT_TRUE(table.count(name)) << name << " of " << file << " is not in g_appRecords";
    // The scan itself must see the records it is there to find.
    EXPECT_TRUE(found.count("g_game"));
    EXPECT_TRUE(found.count("g_appFrameWatcher"));
    EXPECT_EQ(found.size(), table.size());
}

} // namespace
