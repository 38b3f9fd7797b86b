// pavonix-test: framework only
#include "zel/store/preferences.h"

#include <gtest/gtest.h>

#include "platform/plat_files.h"
#include "tests/zel/store/store_test_support.h"

namespace {

const uint16_t kQV = QVPrefsId('Q', 'V');

// The step of 7 repeats after 256 bytes, so i >> 8 is added to tell the blocks apart. Byte 0 is
// seed and byte 2048 is seed + 8, which exposes chunks that are swapped or read twice.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; i++)
        bytes[i] = uint8_t(seed + i * 7 + (i >> 8));
    return bytes;
}

// Tries every chunk number and does not stop at a gap, so chunks left over from a longer record
// are counted too.
int StoredChunks(uint16_t id, int index) {
    int count = 0;
    std::vector<uint8_t> bytes;
    for (int chunk = 0; chunk < QV_PREFS_MAX_CHUNKS; chunk++)
        if (StoreGetValue(StorePrefsName(id, index, chunk), &bytes)) count++;
    return count;
}

class PreferencesTest : public ::testing::Test {
  protected:
    void SetUp() override { home = StoreStart(); }
    std::string home;
};

TEST(PreferencesNames, SpellIdIndexAndChunk) {
    struct Case {
        uint16_t id;
        int index, chunk;
        std::u16string name;
    } cases[] = {
        {QVPrefsId('Q', 'V'), 0, 0, u"QV-unsaved#0"},
        {QVPrefsId('Q', 'V'), 1, 0, u"QV-saved#0"},
        {QVPrefsId('p', 'r'), 1, 0, u"pr-saved#0"},
        {QVPrefsId('g', 'a'), 1, 7, u"ga-saved#7"},
        {0x6832, 1, 0, u"h2-saved#0"},
        // The high score tables keep their resource ids as ids: two control characters.
        {900, 1, 0, u"\u0003\u0084-saved#0"},
        {902, 1, 0, u"\u0003\u0086-saved#0"},
    };
    // The id gives two characters, high byte first: 0x6832 becomes "h2". Index 0 is spelled
    // "unsaved" and index 1 "saved", and the chunk number comes last.
    for (const Case& c : cases)
        EXPECT_EQ(StorePrefsName(c.id, c.index, c.chunk), c.name) << c.id;
}

TEST_F(PreferencesTest, RecordsOfEverySizeComeBackFromTheFile) {
    struct Case {
        uint16_t size;
        // One chunk holds 2048 bytes, so 2048 needs one and 2049 needs two. A record of size 0
        // still stores one empty value, which lets it be told apart from a missing record.
        int chunks;
    } cases[] = {{0, 1},    {12, 1},   {200, 1},  {2047, 1},  {2048, 1},
                 {2049, 2}, {4096, 2}, {5000, 3}, {16383, 8}, {16384, 8}};
    for (const Case& c : cases) {
        std::vector<uint8_t> record = Pattern(c.size, uint8_t(c.size));
        ASSERT_EQ(QVWritePreferences(kQV, 1, record.data(), c.size), 0) << c.size;
        EXPECT_EQ(StoredChunks(kQV, 1), c.chunks) << c.size;
        StoreReloadRegistry();
        // The extra byte at the end is a guard: it must still be 0xEE after the read.
        std::vector<uint8_t> back(c.size + 1, 0xEE);
        ASSERT_EQ(QVReadPreferences(kQV, 1, back.data(), c.size), 0) << c.size;
        EXPECT_TRUE(std::equal(record.begin(), record.end(), back.begin())) << c.size;
        EXPECT_EQ(back[c.size], 0xEE) << "read past the record, size " << c.size;
    }
}

TEST_F(PreferencesTest, WritingDeletesTheChunksOfALongerRecord) {
    // 3000 bytes are stored as 2048 in chunk 0 and 952 in chunk 1.
    std::vector<uint8_t> longer = Pattern(3000, 1);
    ASSERT_EQ(QVWritePreferences(kQV, 1, longer.data(), 3000), 0);
    ASSERT_EQ(StoredChunks(kQV, 1), 2);

    // The shorter record needs chunk 0 alone, so writing it has to remove chunk 1 as well.
    std::vector<uint8_t> settings = Pattern(200, 2);
    ASSERT_EQ(QVWritePreferences(kQV, 1, settings.data(), 200), 0);
    StoreReloadRegistry();
    std::vector<uint8_t> stored;
    ASSERT_TRUE(StoreGetValue(u"QV-saved#0", &stored));
    EXPECT_EQ(stored, settings);
    EXPECT_EQ(StoredChunks(kQV, 1), 1);
    // The other index of the same id is a record of its own.
    EXPECT_EQ(StoredChunks(kQV, 0), 0);
}

TEST_F(PreferencesTest, StoredValueOfTheWrongLengthIsAFailure) {
    uint8_t record[12];
    EXPECT_EQ(QVReadPreferences(kQV, 0, record, 12), -1) << "no key yet";
    // The stored length must match exactly. One byte less, one byte more and an empty value are
    // all refused.
    for (size_t length : {11u, 13u, 0u}) {
        StoreSetValue(u"QV-unsaved#0", Pattern(length, 3));
        EXPECT_EQ(QVReadPreferences(kQV, 0, record, 12), -1) << length;
    }
    StoreSetValue(u"QV-unsaved#0", Pattern(12, 3));
    EXPECT_EQ(QVReadPreferences(kQV, 0, record, 12), 0);

    // A full first chunk whose continuation is missing.
    std::vector<uint8_t> big(3000);
    StoreSetValue(StorePrefsName(kQV, 1, 0), Pattern(2048, 4));
    // The read needs 2048 + 952 bytes, so it must fail although the first chunk is complete.
    EXPECT_EQ(QVReadPreferences(kQV, 1, big.data(), 3000), -1);
    StoreSetValue(StorePrefsName(kQV, 1, 1), Pattern(952, 5));
    EXPECT_EQ(QVReadPreferences(kQV, 1, big.data(), 3000), 0);
}

TEST_F(PreferencesTest, RecordsBeyondEightChunksAreRefused) {
    std::vector<uint8_t> record(QV_PREFS_MAX_SIZE + 1);
    // The size is one byte over the limit and still fits 16 bits, so the cast does not wrap it to
    // a small, valid size.
    EXPECT_EQ(QVWritePreferences(kQV, 1, record.data(), uint16_t(record.size())), -1);
    // The refusal comes before the first chunk is written, so no partial record remains.
    EXPECT_EQ(StoredChunks(kQV, 1), 0);
    EXPECT_EQ(QVReadPreferences(kQV, 1, record.data(), uint16_t(record.size())), -1);
}

TEST_F(PreferencesTest, AFailedWriteReportsItAndKeepsTheStoredRecord) {
    std::vector<uint8_t> old = Pattern(32, 6), fresh = Pattern(32, 7);
    ASSERT_EQ(QVWritePreferences(QVPrefsId('p', 'r'), 1, old.data(), 32), 0);
    PlatTestSetFailures(PLAT_FAIL_REGISTRY_WRITE);
    EXPECT_EQ(QVWritePreferences(QVPrefsId('p', 'r'), 1, fresh.data(), 32), -1);
    PlatTestSetFailures(0);
    // Reading again from the file shows that the old record is still on disk and not merely in
    // memory.
    StoreReloadRegistry();
    std::vector<uint8_t> back(32);
    ASSERT_EQ(QVReadPreferences(QVPrefsId('p', 'r'), 1, back.data(), 32), 0);
    EXPECT_EQ(back, old);
}

TEST_F(PreferencesTest, TheDataFileLivesInTheInstallFolder) {
    char16_t path[160];
    QVGetDataFilePath(QVPrefsId('g', 'a'), path, 160);
    EXPECT_EQ(std::u16string(path), u"\\Program Files\\Pavonix\\ga-DATA.ADF");

    std::vector<uint8_t> record = Pattern(8532, 8);
    ASSERT_EQ(QVWriteDataFile(QVPrefsId('g', 'a'), record.data(), 8532), 0);
    std::string file = TestReadFile(StoreDataFile(home));
    // The data file holds the bare record, with no header or chunks around it.
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.end()), record);

    // Without the "InstallDir" value the folder is "."; on the desktop that is the same place.
    std::memcpy(g_qvAppGlobals.machineKeyPath, u"SOFTWARE\\Elsewhere",
                sizeof u"SOFTWARE\\Elsewhere");
    // The key path now names a key without the install folder, which forces the fallback.
    QVGetDataFilePath(QVPrefsId('g', 'a'), path, 160);
    EXPECT_EQ(std::u16string(path), u".\\ga-DATA.ADF");
    std::vector<uint8_t> back(8532);
    // The record was written through the other path, so reading it back shows that both paths lead
    // to the same file.
    ASSERT_EQ(QVReadDataFile(QVPrefsId('g', 'a'), back.data(), 8532), 0);
    EXPECT_EQ(back, record);
}

TEST_F(PreferencesTest, ShortOrMissingDataFileIsAFailure) {
    std::vector<uint8_t> back(8532, 0);
    EXPECT_EQ(QVReadDataFile(QVPrefsId('g', 'a'), back.data(), 8532), -1);

    TestWriteFile(StoreDataFile(home), std::string(100, '\x5A'));
    // A file shorter than the size asked for is a failure, but the buffer has been changed by
    // then. Callers must not use its contents after -1.
    EXPECT_EQ(QVReadDataFile(QVPrefsId('g', 'a'), back.data(), 8532), -1);
    // The bytes that were there are delivered.
    EXPECT_EQ(back[99], 0x5A);
    // The buffer behind the 100 bytes read keeps its former value.
    EXPECT_EQ(back[100], 0);
}

TEST_F(PreferencesTest, AFailedDataFileWriteKeepsTheOldFile) {
    std::vector<uint8_t> old = Pattern(8532, 9), fresh = Pattern(8532, 10);
    ASSERT_EQ(QVWriteDataFile(QVPrefsId('g', 'a'), old.data(), 8532), 0);
    PlatTestSetFailures(PLAT_FAIL_FILE_WRITE);
    EXPECT_EQ(QVWriteDataFile(QVPrefsId('g', 'a'), fresh.data(), 8532), -1);
    PlatTestSetFailures(0);
    // Read straight from disk, so the check does not depend on QVReadDataFile.
    std::string file = TestReadFile(StoreDataFile(home));
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.end()), old);
}

TEST(Checksum, ChangesWithEveryByteFromPositionFourOn) {
    std::vector<uint8_t> record = Pattern(8532, 11);
    const uint32_t base = QVComputeChecksum(record.data(), 8532);
    for (size_t i = 0; i < record.size(); i++) {
        // Adds 1, 128 or 255 modulo 256. None of these is 0 modulo 256, so the byte really changes
        // each time.
        for (uint8_t delta : {1, 0x80, 0xFF}) {
            record[i] = uint8_t(record[i] + delta);
            uint32_t sum = QVComputeChecksum(record.data(), 8532);
            // Undoes the change before the checks, so each round starts from the original record.
            record[i] = uint8_t(record[i] - delta);
            if (i < 4)
                ASSERT_EQ(sum, base) << "the checksum's own bytes are left out, byte " << i;
            else
                ASSERT_NE(sum, base) << "byte " << i << " + " << int(delta);
        }
    }
    // Records of four bytes or fewer have nothing to sum.
    EXPECT_EQ(QVComputeChecksum(record.data(), 4), QVComputeChecksum(record.data(), 0));
    // The fifth byte, at position 4, is the first one that counts. In this pattern it is 11 + 4 *
    // 7 = 39.
    EXPECT_NE(QVComputeChecksum(record.data(), 5), QVComputeChecksum(record.data(), 4));
}

} // namespace
