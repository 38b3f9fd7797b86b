// pavonix-test: threads
// The sound settings dialog: what it shows on opening, the sliders that switch their group on
// and off, the test sound on letting go of the effects slider, the buttons, Done, and closing
// when another window comes to the front.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/config.h"
#include "platform/backends/headless/headless.h"
#include "platform/plat_dialog.h"
#include "platform/shell/ui_internal.h"
#include "tests/support/test_support.h"
#include "tests/support/ui_fixture.h"
#include "zel/audio/music.h"
#include "zel/audio/sound_buffer.h"
#include "zel/audio/sound_effects.h"
#include "zel/audio/sound_settings.h"
#include "zel/core/qv_app.h"
#include "zel/store/settings.h"

namespace {

// The dialog's controls, as the script taps them (client pixels of the full-screen dialog:
// dialog units times 7 / 4 across and 14 / 8 down).
const char* kMusicOn = "tap 30 170\n";
const char* kMusicOff = "tap 30 193\n";
const char* kEffectsOn = "tap 170 170\n";
const char* kDefault = "tap 185 232\n";
const char* kDone = "tap 225 -13\n";
// The effects slider's thumb from its stored -200 to the middle.
const char* kEffectsStoredToMiddle = "drag 181 108 181 98 200\n";
const char* kMusicToBottom = "drag 40 90 40 150 200\n"; // from -300

// What the dialog shows, after each message it handled.
struct Shown {
    int musicPos, effectsPos;
    bool musicOn, musicOff, effectsOn, effectsOff;
    bool musicDimmed, effectsDimmed;
};
std::vector<Shown> g_shown;

bool Watch(PlatWindow dialog, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    bool handled = QVSoundSettingsProc(dialog, message, wparam, lparam);
    if (PlatHasDlgItem(dialog, QV_SOUND_MUSIC_SLIDER)) {
        g_shown.push_back(
            {PlatSliderGetPos(dialog, QV_SOUND_MUSIC_SLIDER),
             PlatSliderGetPos(dialog, QV_SOUND_EFFECTS_SLIDER),
             PlatIsDlgItemChecked(dialog, QV_SOUND_MUSIC_ON),
             PlatIsDlgItemChecked(dialog, QV_SOUND_MUSIC_OFF),
             PlatIsDlgItemChecked(dialog, QV_SOUND_EFFECTS_ON),
             PlatIsDlgItemChecked(dialog, QV_SOUND_EFFECTS_OFF),
             (PlatGetDlgItemStyle(dialog, QV_SOUND_MUSIC_SLIDER) & PLAT_SLS_DIMMED) != 0,
             (PlatGetDlgItemStyle(dialog, QV_SOUND_EFFECTS_SLIDER) & PLAT_SLS_DIMMED) != 0});
    }
    return handled;
}

class SoundSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TestStartPlatform();
        g_qvAppGlobals.mainWindow = TestCreateMainWindow();
        QVResetMusic();
        QVResetEffects();
        QVResetSoundSettingsDialog();
        g_qvSettings = QVSettingsBlock{};
        g_qvSettings.musicVolume = 300;
        g_qvSettings.effectsVolume = 200;
        g_qvSettings.soundEffectsMode = QV_EFFECTS_ON;
        QVSetSoundBufferLength(100);
        g_shown.clear();
    }
    void TearDown() override { QVResetSoundBuffer(); }

    // Runs the dialog with the script; the dialog's result.
    int Run(const std::string& script) {
        TestDrain();
        g_qvSoundSettingsDialog.testSoundId = 4000;
        HeadlessLoadScript(("wait 20\n" + script + "wait 20\n").c_str());
        return PlatDialogBox(QV_SOUND_SETTINGS_DIALOG, g_qvAppGlobals.mainWindow, Watch, 0);
    }

    static const Shown& Last() { return g_shown.back(); }
    static const Shown& Opening() { return g_shown.front(); }
};

TEST_F(SoundSettingsTest, OpensWithTheEffectiveVolumes) {
    EXPECT_EQ(Run(kDone), 1);
    ASSERT_FALSE(g_shown.empty());
    EXPECT_EQ(Opening().musicPos, -300);
    EXPECT_EQ(Opening().effectsPos, -200);
    EXPECT_TRUE(Opening().musicOn && !Opening().musicOff);
    EXPECT_TRUE(Opening().effectsOn && !Opening().effectsOff);
}

// A group switched off keeps its slider at the level it comes back at, dimmed; On lights it.
TEST_F(SoundSettingsTest, MusicOffKeepsTheSliderAtItsLevelDimmedAndOnLightsIt) {
    g_qvSettings.musicMuted = 1;
    Run(std::string(kMusicOn) + kDone);
    EXPECT_EQ(Opening().musicPos, -300);
    EXPECT_TRUE(Opening().musicDimmed);
    EXPECT_FALSE(Opening().effectsDimmed);
    EXPECT_TRUE(Opening().musicOff && !Opening().musicOn);
    EXPECT_EQ(Last().musicPos, -300);
    EXPECT_FALSE(Last().musicDimmed);
    EXPECT_TRUE(Last().musicOn && !Last().musicOff);
    EXPECT_FALSE(QVIsMusicMuted());
    EXPECT_EQ(g_qvSettings.musicVolume, 300);
}

TEST_F(SoundSettingsTest, DraggingTheEffectsSliderUpSwitchesThemOnAndPlaysTheTestSound) {
    g_qvSettings.soundEffectsMode = QV_EFFECTS_OFF;
    Run(std::string(kEffectsStoredToMiddle) + kDone);
    EXPECT_EQ(Opening().effectsPos, -200);
    EXPECT_TRUE(Opening().effectsOff && Opening().effectsDimmed);
    EXPECT_NEAR(Last().effectsPos, -256, 6);
    EXPECT_TRUE(Last().effectsOn && !Last().effectsOff && !Last().effectsDimmed);
    EXPECT_EQ(QVGetSoundEffectMode(), QV_EFFECTS_ON);
    EXPECT_EQ(g_qvSettings.effectsVolume, -Last().effectsPos);
    // Letting go queued the test sound at once, in the current segment.
    const SoundNote& note = g_qvSoundBuffer.ring[g_qvSoundBuffer.soundBufferPosition];
    EXPECT_EQ(note.note, 4000);
    EXPECT_EQ(note.priority, 20);
    EXPECT_EQ(note.value, 256);
}

TEST_F(SoundSettingsTest, DraggingTheMusicSliderToTheBottomSwitchesItOff) {
    Run(std::string(kMusicToBottom) + kDone);
    EXPECT_EQ(Last().musicPos, 0);
    EXPECT_TRUE(Last().musicOff && !Last().musicOn);
    EXPECT_TRUE(QVIsMusicMuted());
    EXPECT_EQ(QVGetEffectiveMusicVolume(), 0);
}

TEST_F(SoundSettingsTest, DefaultPutsBothInTheMiddleAndOn) {
    g_qvSettings.musicMuted = 1;
    Run(std::string(kMusicOff) + kEffectsOn + "tap 170 193\n" + kDefault + kDone);
    EXPECT_EQ(Last().musicPos, -256);
    EXPECT_EQ(Last().effectsPos, -256);
    EXPECT_TRUE(Last().musicOn && Last().effectsOn);
    EXPECT_FALSE(Last().musicOff || Last().effectsOff);
    EXPECT_FALSE(QVIsMusicMuted());
    EXPECT_EQ(QVGetSoundEffectMode(), QV_EFFECTS_ON);
    EXPECT_EQ(g_qvSettings.musicVolume, 256);
    EXPECT_EQ(g_qvSettings.effectsVolume, 256);
}

TEST_F(SoundSettingsTest, AnotherWindowInFrontClosesItAndKeepsTheChanges) {
    int result = Run(std::string(kMusicOff) + "focus out\n");
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(QVIsMusicMuted());
    EXPECT_EQ(g_qvSettings.musicVolume, 300);
}

TEST_F(SoundSettingsTest, TheDialogAsItLooks) {
    std::string shot = std::string(PAVONIX_BINARY_DIR) + "/sound-settings.png";
    std::remove(shot.c_str());
    Run("shot " + shot + "\n" + kDone);
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(TestReadPng(shot, &w, &h, &rgb));
    EXPECT_EQ(w, 240);
    EXPECT_EQ(h, 320);
    // The indigo dialog over the screen between the bars, with light text and controls on it.
    auto pixel = [&](int x, int y) {
        const uint8_t* p = &rgb[size_t(y * w + x) * 3];
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    };
    EXPECT_EQ(pixel(120, 26 + 250), Plat565ToColor(PlatColorTo565(PLAT_UI_PANEL)));
    int light = 0;
    for (int y = 26 + 20; y < 26 + 200; ++y)
        for (int x = 0; x < 240; ++x)
            light += (pixel(x, y) >> 16) > 0xC0;
    EXPECT_GT(light, 200);
}

TEST_F(SoundSettingsTest, ShowingItMakesTheMainWindowActiveAgain) {
    HeadlessLoadScript(("wait 20\n" + std::string(kDone) + "wait 20\n").c_str());
    QVShowSoundSettings(4000);
    EXPECT_EQ(PlatGetActiveWindow(), g_qvAppGlobals.mainWindow);
    EXPECT_EQ(g_qvSoundSettingsDialog.testSoundId, 4000);
}

// The whole program: the Tools menu's "Sound Settings..." opens the dialog over the game, and
// what is set there stays when Done closes it.
TEST(SoundSettingsCommand, TheToolsMenuOpensTheDialog) {
    std::string home = TestTempDir();
    std::string shot = std::string(PAVONIX_BINARY_DIR) + "/sound-settings-from-menu.png";
    std::remove(shot.c_str());
    TestWriteFile(home + "/script.txt",
                  "wait 1000\nmenu Tools \"Sound Settings...\"\nwait 300\nshot " + shot + "\n" +
                      kMusicOff + "wait 100\n" + kDone + "wait 300\nquit\n");
    ASSERT_EQ(TestRunProgram(g_appHooks,
                             {"--headless", "--home", home, "--script", home + "/script.txt"}),
              0);
    EXPECT_TRUE(QVIsMusicMuted());
    EXPECT_EQ(g_qvSettings.musicVolume, 256);
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(TestReadPng(shot, &w, &h, &rgb));
    // The dialog's indigo covers the title screen between the bars.
    const uint8_t* p = &rgb[size_t((26 + 250) * w + 120) * 3];
    EXPECT_EQ((uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2],
              Plat565ToColor(PlatColorTo565(PLAT_UI_PANEL)));
}

} // namespace
