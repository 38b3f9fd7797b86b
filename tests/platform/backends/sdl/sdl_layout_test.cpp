// The device screen's scale, letterbox and point mapping in the host window.
#include "platform/backends/sdl/sdl_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(SdlLayout, LargestScaleFitsTheArea) {
    struct Case {
        int w, h, scale;
    } cases[] = {
        {240, 320, 1},  {239, 320, 1},   {0, 0, 1},       {479, 640, 1},   {480, 640, 2},
        {1024, 768, 2}, {1920, 1080, 3}, {1280, 1024, 3}, {3840, 2160, 6}, {100000, 100000, 16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SdlLargestScale(c.w, c.h), c.scale) << c.w << " x " << c.h;
    // A window made a little smaller than a scale drops one step, not to the smallest.
    EXPECT_EQ(SdlLargestScale(3 * 240 - 1, 3 * 320), 2);
    EXPECT_EQ(SdlLargestScale(4 * 240, 4 * 320 - 10), 3);
}

TEST(SdlLayout, WindowScaleLeavesRoomForTheFrame) {
    // 960 pixels of height hold the screen three times over, but not with a title bar.
    EXPECT_EQ(SdlLargestScale(720, 960), 3);
    EXPECT_EQ(SdlWindowScaleForDisplay(720, 960), 2);
    EXPECT_EQ(SdlWindowScaleForDisplay(1920, 1040), 3);
    EXPECT_EQ(SdlWindowScaleForDisplay(200, 200), 1);
}

TEST(SdlLayout, LetterboxCentresTheLargestPicture) {
    struct Case {
        int w, h;
        PlatRect r;
    } cases[] = {
        {240, 320, {0, 0, 240, 320}},
        {1024, 768, {272, 64, 480, 640}},   // whole factor 2, bars all round
        {481, 641, {0, 0, 480, 640}},       // odd pixel left over
        {1000, 2000, {20, 360, 960, 1280}}, // tall window: factor 4
        {120, 160, {0, 0, 120, 160}},       // smaller than the screen: the right shape
        {200, 400, {0, 67, 200, 266}},
        {400, 200, {125, 0, 150, 200}},
        {0, 0, {0, 0, 240, 320}},
    };
    for (const Case& c : cases) {
        PlatRect r = SdlLetterbox(c.w, c.h);
        EXPECT_EQ(r.x, c.r.x) << c.w << " x " << c.h;
        EXPECT_EQ(r.y, c.r.y) << c.w << " x " << c.h;
        EXPECT_EQ(r.w, c.r.w) << c.w << " x " << c.h;
        EXPECT_EQ(r.h, c.r.h) << c.w << " x " << c.h;
    }
}

TEST(SdlLayout, OutputPointsMapToDevicePixels) {
    PlatRect pic = SdlLetterbox(1024, 768); // 272, 64, 480 x 640
    struct Case {
        int ox, oy;
        bool clamp;
        bool ok;
        int x, y;
    } cases[] = {
        {272, 64, false, true, 0, 0},       {273, 65, false, true, 0, 0},
        {274, 66, false, true, 1, 1},       {751, 703, false, true, 239, 319},
        {752, 64, false, false, 0, 0},      {271, 100, false, false, 0, 0},
        {752, 64, true, true, 239, 0},      {271, 63, true, true, 0, 0},
        {-5000, 99999, true, true, 0, 319}, {500, 704, true, true, 114, 319},
    };
    for (const Case& c : cases) {
        int x = -1, y = -1;
        bool ok = SdlOutputToDevice(&pic, c.ox, c.oy, c.clamp, &x, &y);
        EXPECT_EQ(ok, c.ok) << c.ox << ", " << c.oy;
        if (ok && c.ok) {
            EXPECT_EQ(x, c.x) << c.ox << ", " << c.oy;
            EXPECT_EQ(y, c.y) << c.ox << ", " << c.oy;
        }
    }
}

TEST(SdlLayout, EveryDevicePixelIsReachedAtEveryScale) {
    for (int scale = 1; scale <= 4; ++scale) {
        PlatRect pic{13, 7, PLAT_SCREEN_WIDTH * scale, PLAT_SCREEN_HEIGHT * scale};
        for (int y = 0; y < PLAT_SCREEN_HEIGHT; ++y) {
            for (int x = 0; x < PLAT_SCREEN_WIDTH; ++x) {
                int dx, dy;
                // The last output pixel of each block still belongs to it.
                ASSERT_TRUE(SdlOutputToDevice(&pic, pic.x + x * scale + scale - 1,
                                              pic.y + y * scale + scale - 1, false, &dx, &dy));
                ASSERT_EQ(dx, x);
                ASSERT_EQ(dy, y);
            }
        }
    }
}

TEST(SdlLayout, ShrunkPictureMapsInsideTheScreen) {
    PlatRect pic = SdlLetterbox(200, 400); // 0, 67, 200 x 266
    int x, y;
    ASSERT_TRUE(SdlOutputToDevice(&pic, 199, 332, false, &x, &y));
    EXPECT_EQ(x, 238);
    EXPECT_EQ(y, 318);
    EXPECT_FALSE(SdlOutputToDevice(&pic, 100, 66, false, &x, &y));
    PlatRect empty{0, 0, 0, 0};
    EXPECT_FALSE(SdlOutputToDevice(&empty, 0, 0, true, &x, &y));
}

} // namespace
