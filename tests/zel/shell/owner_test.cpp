// pavonix-test: framework only
// The device owner's name from the registry, and the device family.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/plat_registry.h"
#include "platform/plat_test.h"
#include "tests/support/test_support.h"
#include "zel/shell/owner.h"

namespace {

// Checks how QVGetOwnerName fills a record of fixed size from a registry value and how
// QVOwnerNameText takes the name out of it. The caller has to set the record's size before the
// call. The record starts full of 0xAB, so bytes left alone can be told from bytes that were
// cleared. StoreOwner writes raw bytes, which allows values with no terminator or with data after
// it.
class OwnerTest : public ::testing::Test {
  protected:
    QVOwnerRecord record;
    void SetUp() override {
        TestStartPlatform();
        std::memset(&record, 0xAB, sizeof record);
        record.size = sizeof record;
    }
    static void StoreOwner(const std::vector<uint8_t>& bytes) {
        PlatKey key;
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_EQ(PlatRegOpenKey(PLAT_REG_CURRENT_USER, u"ControlPanel\\Owner", true, &key),
                  PLAT_REG_OK);
        PlatRegSetValue(key, u"Owner", PLAT_REG_BINARY, bytes.data(), uint32_t(bytes.size()));
        PlatRegCloseKey(key);
    }
    std::u16string Name() {
        char16_t name[400];
        QVOwnerNameText(&record, name, 400);
        return name;
    }
    bool AllZero() {
        for (uint8_t b : record.data)
            if (b) return false;
        return true;
    }
};

TEST_F(OwnerTest, ARecordTooSmallIsLeftAlone) {
    // One byte less than the 644 the record needs, so the call must refuse it without touching the
    // data.
    record.size = 643;
    EXPECT_FALSE(QVGetOwnerName(&record));
    EXPECT_EQ(record.size, 643u);
    EXPECT_EQ(record.data[0], 0xAB);
    EXPECT_FALSE(QVGetOwnerName(nullptr));
}

TEST_F(OwnerTest, WithoutOwnerInformationTheNameIsEmpty) {
    PlatTestSetOwnerName("");
    EXPECT_FALSE(QVGetOwnerName(&record));
    EXPECT_EQ(record.size, 644u);
    // A failed read clears the data, so no earlier content can pass for a name.
    EXPECT_TRUE(AllZero());
    EXPECT_EQ(Name(), u"");
}

TEST_F(OwnerTest, TheNameIsTheTextAtTheStartOfTheOwnerValue) {
    PlatTestSetOwnerName("Jane Doe");
    EXPECT_TRUE(QVGetOwnerName(&record));
    EXPECT_EQ(Name(), u"Jane Doe");
    // What the device stores after the name does not belong to it.
    std::vector<uint8_t> bytes = {'K', 0, 'i', 0, 'm', 0, 0, 0, 'X', 0, 'Y', 0};
    StoreOwner(bytes);
    EXPECT_TRUE(QVGetOwnerName(&record));
    EXPECT_EQ(Name(), u"Kim");
}

TEST_F(OwnerTest, AValueLongerThanTheRecordIsNotRead) {
    // The 700 bytes exceed the data field, and the value is refused as a whole, not cut to fit.
    StoreOwner(std::vector<uint8_t>(700, 'A'));
    EXPECT_FALSE(QVGetOwnerName(&record));
    EXPECT_TRUE(AllZero());
}

TEST_F(OwnerTest, ANameFillingTheWholeDataEndsWithTheData) {
    std::vector<uint8_t> bytes;
    // 320 characters of two bytes fill the 640 bytes of data and leave no terminator, so reading
    // must stop at the field's end.
    for (int i = 0; i < 320; ++i)
        bytes.insert(bytes.end(), {'A', 0});
    StoreOwner(bytes);
    EXPECT_TRUE(QVGetOwnerName(&record));
    EXPECT_EQ(Name(), std::u16string(320, u'A'));
    char16_t small[8];
    // Room for 8 gives 7 characters and the terminator.
    QVOwnerNameText(&record, small, 8);
    EXPECT_EQ(std::u16string(small), u"AAAAAAA");
}

TEST_F(OwnerTest, ThePortIsAPocketPcOfTheNewestGeneration) {
    EXPECT_EQ(QVGetDeviceFamily(), 0x303);
}

} // namespace
