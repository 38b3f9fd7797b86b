// pavonix-test: framework only
#include "zel/store/settings.h"

#include <gtest/gtest.h>

#include "tests/zel/store/store_test_support.h"

namespace {

// Each test starts on a new home folder with a zeroed timer block, so no stored values carry over
// from the test before.
class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override { StoreStart(); }
};

void ExpectFirstStartDefaults(void) {
    EXPECT_EQ(g_qvTimerBlock.frameHint, 10);
    EXPECT_EQ(g_qvTimerBlock.frameInterval, -1);
    EXPECT_EQ(g_qvTimerBlock.currentState, 512);
    EXPECT_EQ(g_qvTimerBlock.requestedState, 512);
    // Everything but soundEffectsMode must be zero; memcmp covers the reserved bytes too, so a
    // stray byte there also fails.
    QVSettingsBlock expected = {};
    expected.soundEffectsMode = 3;
    EXPECT_EQ(std::memcmp(&g_qvSettings, &expected, sizeof expected), 0);
}

TEST_F(SettingsTest, FirstStartGetsTheDefaults) {
    // The 0x77 fill makes any settings byte that loading fails to set show up in the comparison.
    std::memset(&g_qvSettings, 0x77, sizeof g_qvSettings);
    QVLoadFrameworkSettings();
    ExpectFirstStartDefaults();
}

TEST_F(SettingsTest, BlocksComeBackWithTheirReservedBytes) {
    QVLoadFrameworkSettings();
    g_qvTimerBlock = QVTimerBlock{1, 25, 32, 32};
    g_qvSettings.soundEffectsMode = 1;
    g_qvSettings.firstRunDone = 1;
    g_qvSettings.musicVolume = 300;
    g_qvSettings.effectsVolume = 512;
    g_qvSettings.musicMuted = 1;
    g_qvSettings.reserved0[17] = 0xA5; // not ours to interpret, but ours to keep
    QVSettingsBlock saved = g_qvSettings;
    QVSaveFrameworkSettings();

    std::vector<uint8_t> timer, settings;
    ASSERT_TRUE(StoreGetValue(u"QV-unsaved#0", &timer));
    ASSERT_TRUE(StoreGetValue(u"QV-saved#0", &settings));
    // Two 16-bit fields, then two 32-bit ones, low byte first: 25 is stored as 25, 0 and 32 as 32,
    // 0, 0, 0, 12 bytes in all.
    EXPECT_EQ(timer, (std::vector<uint8_t>{1, 0, 25, 0, 32, 0, 0, 0, 32, 0, 0, 0}));
    EXPECT_EQ(settings.size(), 200u);

    // Dropping the registry's memory makes the load read the files, and clearing the block keeps
    // old contents from passing as loaded ones.
    StoreReloadRegistry();
    std::memset(&g_qvSettings, 0, sizeof g_qvSettings);
    QVLoadFrameworkSettings();
    EXPECT_EQ(g_qvTimerBlock.frameInterval, 25);
    EXPECT_EQ(g_qvTimerBlock.currentState, 32);
    EXPECT_EQ(std::memcmp(&g_qvSettings, &saved, sizeof saved), 0);
}

TEST_F(SettingsTest, ValuesOfTheWrongLengthLeaveNothingBehind) {
    // One byte short of the timer block's 12, and below 50 short of the settings' 200: neither
    // fill may survive, even in part.
    StoreSetValue(u"QV-unsaved#0", std::vector<uint8_t>(11, 0x33));
    StoreSetValue(u"QV-saved#0", std::vector<uint8_t>(150, 0x44));
    QVLoadFrameworkSettings();
    ExpectFirstStartDefaults();
}

// The settings block reaches the disk soon after it changes, and at most once a second however
// often it changes; an unchanged block is never written.
TEST_F(SettingsTest, AChangedBlockIsWrittenWithinASecondAndAtMostOnceASecond) {
    std::string home = StoreStart();
    QVLoadFrameworkSettings();
    g_qvSettingsLoaded = true;
    QVDeferPreferenceWrites(true);
    std::string file = home + "/current-user.reg";
    auto stored = [&]() {
        std::string text = TestReadFile(file);
        size_t at = text.find("\"QV-saved#0\"=hex:");
        // musicVolume at offset 182, two hex digits and a comma a byte
        return at == std::string::npos ? std::string("none") : text.substr(at + 17 + 182 * 3, 5);
    };
    for (int i = 0; i < 300; ++i) { // three seconds of timer messages, nothing changed
        TestAdvanceClock(10);
        QVTickSettings();
    }
    EXPECT_EQ(stored(), "none");
    int writes = 0;
    std::string last = stored();
    for (int i = 0; i < 400; ++i) { // four seconds with the volume changed at every message
        g_qvSettings.musicVolume = int16_t(0x100 + i);
        TestAdvanceClock(10);
        QVTickSettings();
        if (stored() != last) {
            ++writes;
            last = stored();
        }
    }
    EXPECT_GE(writes, 3);
    EXPECT_LE(writes, 4);
    // The last change is on the disk a second later.
    for (int i = 0; i < 100; ++i) {
        TestAdvanceClock(10);
        QVTickSettings();
    }
    EXPECT_EQ(stored(), "8f,02");
    QVDeferPreferenceWrites(false);
    g_qvSettingsLoaded = false;
}

} // namespace
