// The table of the game's records: one reset puts every record back, and no record of the
// game's sources is left out of the table.
#include "app/records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace {

TEST(RecordsTest, TheResetPutsEveryRecordBackWhateverItHeld) {
    for (int i = 0; i < g_appRecordCount; i++)
        std::memset(g_appRecords[i].record, 0xA5, g_appRecords[i].size);
    AppResetGame();
    for (int i = 0; i < g_appRecordCount; i++) {
        const AppRecord& r = g_appRecords[i];
        SCOPED_TRACE(r.name);
        const uint8_t* bytes = static_cast<const uint8_t*>(r.record);
        const uint8_t* expected = static_cast<const uint8_t*>(r.defaults);
        size_t wrong = 0;
        for (size_t k = 0; k < r.size; k++)
            if (bytes[k] != (expected ? expected[k] : 0)) wrong++;
        EXPECT_EQ(wrong, 0u) << "bytes not reset, of " << r.size;
    }
}

// The variables a source file defines at file scope, other than constants: the lines that
// start at the left margin with a type and a g_ or s_ name.
std::set<std::string> FileScopeVariables(const std::string& path) {
    static const std::regex definition(
        R"(^(static\s+)?(?!const\b|constexpr\b|extern\b|typedef\b)[A-Za-z_][\w:<>]*[\s\*&]+([gs]_\w+)\s*(\[[^\]]*\]\s*)*(=.*)?;)");
    std::set<std::string> names;
    std::ifstream in(path);
    std::smatch m;
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, m, definition)) names.insert(m[2]);
    return names;
}

TEST(RecordsTest, EveryFileScopeVariableOfTheGameIsInTheTable) {
    std::set<std::string> table;
    for (int i = 0; i < g_appRecordCount; i++)
        table.insert(g_appRecords[i].name);
    std::set<std::string> found;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(PAVONIX_SOURCE_DIR) + "/app")) {
        if (entry.path().extension() != ".cpp") continue;
        for (const std::string& name : FileScopeVariables(entry.path().string())) {
            found.insert(name);
            EXPECT_TRUE(table.count(name))
                << name << " of " << entry.path().filename().string() << " is not in g_appRecords";
        }
    }
    // The scan itself must see the records it is there to find.
    EXPECT_TRUE(found.count("g_game"));
    EXPECT_TRUE(found.count("g_appFrameWatcher"));
    EXPECT_EQ(found.size(), table.size());
}

} // namespace
