// pavonix-test: framework only
// The screenshot key: PNG files of the device screen, named by the time, in the pictures
// folder or the data folder, at 1x and at the window's scale, with a white flash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/backend.h"
#include "platform/backends/headless/headless.h"
#include "platform/host/host.h"
#include "platform/plat_program.h"
#include "platform/plat_test.h"
#include "platform/plat_window.h"
#include "resources/pavonix_ids.h"
#include "tests/support/test_support.h"
#include "tests/support/ui_fixture.h"

namespace {

std::vector<std::string> PngsIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > 4 && n.compare(n.size() - 4, 4, ".png") == 0) names.push_back(n);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The width and height in a PNG's header.
std::pair<int, int> PngSize(const std::string& path) {
    std::string bytes = TestReadFile(path);
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    auto word = [&](size_t at) {
        return int((uint8_t(bytes[at]) << 24) | (uint8_t(bytes[at + 1]) << 16) |
                   (uint8_t(bytes[at + 2]) << 8) | uint8_t(bytes[at + 3]));
    };
    return {word(16), word(20)};
}

int s_presents, s_whitePresents;

void CountPresent(const uint16_t* pixels) {
    s_presents++;
    bool white = true;
    for (int i = 0; i < PLAT_SCREEN_WIDTH * PLAT_SCREEN_HEIGHT; i++)
        white = white && pixels[i] == 0xFFFF;
    s_whitePresents += white;
}

int ThreeTimes(void) {
    return 3;
}

TEST(ScreenshotTest, F12WritesTheScreenAtOneTimesAndTheWindowsScaleAndFlashes) {
    std::string home = TestStartPlatform();
    // The pictures folder as most desktops name it, in user-dirs.dirs.
    std::string config = TestTempDir(), pictures = TestTempDir();
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    TestWriteFile(config + "/user-dirs.dirs", "XDG_PICTURES_DIR=\"" + pictures + "\"\n");
    // The headless backend, shown three times its size.
    PlatBackend scaled = g_platHeadlessBackend;
    scaled.present = CountPresent;
    scaled.screenScale = ThreeTimes;
    PlatTestUseBackend(&scaled, PlatGetProgramInfo(), PlatGetOptions());
    s_presents = s_whitePresents = 0;
    PlatInputKey(PLAT_KEY_F12, 0);
    PlatInputKey(PLAT_KEY_F12, 0);
    std::vector<std::string> shots = PngsIn(pictures + "/Pavonix");
    ASSERT_EQ(shots.size(), 4u);
    int small = 0, big = 0;
    for (const std::string& name : shots) {
        EXPECT_EQ(name.rfind("pavonix-", 0), 0u) << name;
        std::pair<int, int> size = PngSize(pictures + "/Pavonix/" + name);
        small += size == std::make_pair(240, 320);
        big += size == std::make_pair(720, 960);
    }
    EXPECT_EQ(small, 2);
    EXPECT_EQ(big, 2);
    EXPECT_EQ(s_whitePresents, 2);

    // Without a pictures folder: the data folder, at 1x only.
    TestWriteFile(config + "/user-dirs.dirs", "");
    unsetenv("XDG_PICTURES_DIR");
    PlatTestUseBackend(&g_platHeadlessBackend, PlatGetProgramInfo(), PlatGetOptions());
    PlatInputKey(PLAT_KEY_F12, 0);
    std::vector<std::string> inData = PngsIn(PlatDataFolder());
    ASSERT_EQ(inData.size(), 1u);
    EXPECT_EQ(PngSize(std::string(PlatDataFolder()) + "/" + inData[0]), std::make_pair(240, 320));
    unsetenv("XDG_CONFIG_HOME");
}

struct Presented {
    uint32_t time;
    bool white;
    bool navBarAsComposed, restAsComposed;
};
std::vector<Presented> s_presented;
std::vector<uint16_t> s_notePicture;

void RecordPresent(const uint16_t* pixels) {
    const uint16_t* screen = PlatComposeScreen();
    Presented p{HeadlessNow(), true, true, true};
    for (int i = 0; i < PLAT_SCREEN_WIDTH * PLAT_SCREEN_HEIGHT; i++) {
        p.white = p.white && pixels[i] == 0xFFFF;
        bool& same =
            i < PLAT_SCREEN_WIDTH * PLAT_NAV_BAR_HEIGHT ? p.navBarAsComposed : p.restAsComposed;
        same = same && pixels[i] == screen[i];
    }
    if (!p.white && !p.navBarAsComposed && s_notePicture.empty())
        s_notePicture.assign(pixels, pixels + PLAT_SCREEN_WIDTH * PLAT_SCREEN_HEIGHT);
    s_presented.push_back(p);
}

// The flash stays on the screen for at least a tenth of a second, however soon the next frame
// comes; then a note over the navigation bar names the folder, and then the screen is back.
TEST(ScreenshotTest, TheFlashLastsATenthOfASecondAndANoteSaysWhereThePicturesWent) {
    TestStartPlatform();
    std::string pictures = TestTempDir(), config = TestTempDir();
    setenv("XDG_CONFIG_HOME", config.c_str(), 1); // no user-dirs.dirs: the environment's folder
    setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    PlatBackend recorded = g_platHeadlessBackend;
    recorded.present = RecordPresent;
    PlatProgramInfo info = *PlatGetProgramInfo();
    info.screenshotNoteId = APP_STR_SCREENSHOT_SAVED;
    PlatTestUseBackend(&recorded, &info, PlatGetOptions());
    PlatWindow main = TestCreateMainWindow();
    ASSERT_NE(main, 0);
    PlatSetTimer(main, 1, 10);
    s_presented.clear();
    TestRunScript("wait 100\nkey f12\nwait 4000\nquit\n");
    unsetenv("XDG_PICTURES_DIR");
    unsetenv("XDG_CONFIG_HOME");
    ASSERT_EQ(PngsIn(pictures + "/Pavonix").size(), 1u);
    size_t flash = 0;
    while (flash < s_presented.size() && !s_presented[flash].white)
        flash++;
    ASSERT_LT(flash + 2, s_presented.size()) << "no flash, or nothing after it";
    const Presented& note = s_presented[flash + 1];
    EXPECT_GE(note.time - s_presented[flash].time, 100u) << "the flash was cut short";
    EXPECT_FALSE(note.white);
    EXPECT_FALSE(note.navBarAsComposed) << "no note over the navigation bar";
    EXPECT_TRUE(note.restAsComposed);
    const Presented& after = s_presented.back();
    EXPECT_TRUE(after.navBarAsComposed && after.restAsComposed) << "the note stayed";
    EXPECT_GE(after.time - note.time, 1000u);
    EXPECT_LE(after.time - s_presented[flash].time, 4000u);
    // The note as the player sees it, with the other pictures of the screens.
    std::string shots = std::string(PAVONIX_BINARY_DIR) + "/shots";
    mkdir(shots.c_str(), 0755);
    ASSERT_FALSE(s_notePicture.empty());
    EXPECT_TRUE(PlatHostWritePng565((shots + "/screenshot-note.png").c_str(), s_notePicture.data(),
                                    PLAT_SCREEN_WIDTH, PLAT_SCREEN_HEIGHT, PLAT_SCREEN_WIDTH));
    std::vector<uint16_t> big(size_t(9) * s_notePicture.size());
    for (int y = 0; y < 3 * PLAT_SCREEN_HEIGHT; y++)
        for (int x = 0; x < 3 * PLAT_SCREEN_WIDTH; x++)
            big[size_t(y) * 3 * PLAT_SCREEN_WIDTH + size_t(x)] =
                s_notePicture[size_t(y / 3) * PLAT_SCREEN_WIDTH + size_t(x / 3)];
    EXPECT_TRUE(PlatHostWritePng565((shots + "/screenshot-note@3x.png").c_str(), big.data(),
                                    3 * PLAT_SCREEN_WIDTH, 3 * PLAT_SCREEN_HEIGHT,
                                    3 * PLAT_SCREEN_WIDTH));
}

} // namespace
