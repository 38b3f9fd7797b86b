// pavonix-test: framework only
// The screenshot key: PNG files of the device screen, named by the time, in the pictures
// folder or the data folder, at 1x and at the window's scale, with a white flash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/backends/headless/headless.h"
#include "platform/plat_program.h"
#include "platform/plat_test.h"
#include "platform/plat_window.h"
#include "tests/support/test_support.h"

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

} // namespace
