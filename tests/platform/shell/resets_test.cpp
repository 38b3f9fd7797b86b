// The shell floor's table of resets: every file that keeps state at file scope has a row,
// with its reset or the reason its state outlives one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "platform/platform_internal.h"

namespace {

// The files below platform/shell that define a variable at file scope, other than constants:
// a line at the left margin with a type and a g_ or s_ name that is not a function's.
std::set<std::string> FilesWithState(void) {
    static const std::regex definition(
        R"(^(static\s+)?(thread_local\s+)?(?!const\b|constexpr\b|extern\b|typedef\b|struct\b|enum\b)[A-Za-z_][\w:<>, ]*[\s\*&]+[gs]_\w+\b(?!\s*\())");
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             std::string(PAVONIX_SOURCE_DIR) + "/platform/shell")) {
        if (entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);)
            if (std::regex_search(line, definition)) files.insert(entry.path().filename().string());
    }
    return files;
}

TEST(ResetsTest, EveryFileWithStateHasItsRowOfResets) {
    std::set<std::string> rows;
    for (int i = 0; i < g_platModuleResetCount; i++) {
        const PlatModuleReset& r = g_platModuleResets[i];
        SCOPED_TRACE(r.file);
        EXPECT_TRUE(rows.insert(r.file).second) << "two rows";
        EXPECT_TRUE((r.reset != nullptr) != (r.kept != nullptr)) << "a reset or a reason, not both";
    }
    const std::set<std::string> files = FilesWithState();
    for (const std::string& file : files)
        EXPECT_TRUE(rows.count(file))
            << file << " keeps state but has no row in g_platModuleResets";
    // A reset may put back state the host keeps (the instance lock); a reason must be current.
    for (int i = 0; i < g_platModuleResetCount; i++) {
        const PlatModuleReset& r = g_platModuleResets[i];
        if (r.kept) {
            EXPECT_TRUE(files.count(r.file)) << r.file << " keeps no state: its reason is stale";
        }
    }
    // The scan itself must see the state it is there to find, lists of names included.
    EXPECT_TRUE(files.count("windows.cpp"));
    EXPECT_TRUE(files.count("files.cpp"));
}

} // namespace
