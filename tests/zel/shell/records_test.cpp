// pavonix-test: framework only
// The table of the framework's records: one reset puts every record back, releasing what the
// records own, and no record of the framework's sources is left out of the table.
#include "zel/shell/records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/zel/graphics/graphics_fixture.h"
#include "zel/audio/sound_buffer.h"
#include "zel/store/kgl_highscore.h"
#include "zel/tracker/player.h"

namespace {

std::vector<uint8_t> Bytes(const QVRecord& r) {
    const uint8_t* p = static_cast<const uint8_t*>(r.record);
    return std::vector<uint8_t>(p, p + r.size);
}

size_t WrongBytes(const std::vector<uint8_t>& now, const std::vector<uint8_t>& expected) {
    size_t wrong = 0;
    for (size_t k = 0; k < now.size(); k++)
        if (now[k] != expected[k]) wrong++;
    return wrong;
}

TEST(RecordsTest, TheResetPutsEveryRecordBackAndReleasesWhatItOwns) {
    // A record with a reset function ends in the state that function gives it; the others end
    // in their image, or all zero.
    StartGraphicsPlatform(nullptr, 0, true);
    QVResetFramework();
    std::map<std::string, std::vector<uint8_t>> expected;
    for (int i = 0; i < g_qvRecordCount; i++) {
        const QVRecord& r = g_qvRecords[i];
        std::vector<uint8_t> image(r.size, 0);
        if (r.reset)
            image = Bytes(r);
        else if (r.image)
            std::memcpy(image.data(), r.image, r.size);
        expected[r.name] = image;
    }

    // The records that own memory are given some through their modules (overwriting them
    // would lose it); every other record is overwritten.
    StartGraphicsPlatform(nullptr, 0, true);
    StartGraphicsEngine();
    ASSERT_EQ(QVStartFonts(), 0);
    ASSERT_GE(QVSetSoundBufferLength(40), 0);
    KGLStartHighscore(3, 5, 900);
    g_atrakPlayer.playerVolume = 7;
    ASSERT_NE(g_qvGraphics.planes, nullptr);
    ASSERT_NE(g_qvBlobs.table, nullptr);
    ASSERT_NE(g_qvFonts.table, nullptr);
    ASSERT_NE(g_qvSoundBuffer.ring, nullptr);
    ASSERT_NE(g_kglHighscore.tables, nullptr);
    for (int i = 0; i < g_qvRecordCount; i++)
        if (!g_qvRecords[i].reset) std::memset(g_qvRecords[i].record, 0xA5, g_qvRecords[i].size);

    QVResetFramework();
    for (int i = 0; i < g_qvRecordCount; i++) {
        const QVRecord& r = g_qvRecords[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(WrongBytes(Bytes(r), expected[r.name]), 0u) << "bytes not reset, of " << r.size;
    }
    // The heap blocks are released here (the sanitizers' leak check sees one kept); the fonts,
    // surfaces and contexts are the platform's, which its own reset releases.
    EXPECT_EQ(g_qvGraphics.planes, nullptr);
    EXPECT_EQ(g_qvBlobs.table, nullptr);
    EXPECT_EQ(g_qvFonts.table, nullptr);
    EXPECT_EQ(g_qvSoundBuffer.ring, nullptr);
    EXPECT_EQ(g_kglHighscore.tables, nullptr);
    PlatTestReset();
}

TEST(RecordsTest, EveryFileScopeVariableOfTheFrameworkIsInTheTable) {
    std::set<std::string> table;
    for (int i = 0; i < g_qvRecordCount; i++)
        EXPECT_TRUE(table.insert(g_qvRecords[i].name).second) << g_qvRecords[i].name << " twice";
    const std::map<std::string, std::string> found = TestFileScopeVariables("zel");
    for (const auto& [name, file] : found)
        EXPECT_TRUE(table.count(name)) << name << " of " << file << " is not in g_qvRecords";
    // The scan itself must see the records it is there to find.
    EXPECT_TRUE(found.count("g_qvAudio"));
    EXPECT_TRUE(found.count("g_qvSaveReported"));
    EXPECT_EQ(found.size(), table.size());
}

} // namespace
