// pavonix-test: framework only
#include "zel/graphics/engine.h"
#include "zel/graphics/screen_mode.h"

#include <gtest/gtest.h>

#include "tests/zel/graphics/graphics_fixture.h"

namespace {

// The game's table: 176 x 180, then 240 x 268, both at 16 bits.
const QVGraphicsModeEntry kGameModes[] = {{16, 176, 180, nullptr}, {16, 240, 268, nullptr}};

// Starts the platform and then the graphics engine for each test. If the start fails, the test
// body is skipped, but TearDown still resets the engine.
class ScreenMode : public ::testing::Test {
  protected:
    void SetUp() override {
        StartGraphicsPlatform();
        ASSERT_EQ(QVStartGraphics(), 0);
    }
    void TearDown() override { ResetGraphicsEngine(); }
};

TEST_F(ScreenMode, ScreenSupport) {
    // The port's screen: 16 bits, 240 x 320.
    EXPECT_TRUE(QVScreenSupportsMode(16, 240, 268));
    EXPECT_TRUE(QVScreenSupportsMode(16, 240, 320));
    EXPECT_FALSE(QVScreenSupportsMode(16, 240, 321));
    // Width and height are compared separately, so a turned 320 x 240 is refused although its area
    // is the same.
    EXPECT_FALSE(QVScreenSupportsMode(16, 320, 240));
    EXPECT_FALSE(QVScreenSupportsMode(8, 240, 268));
    // The application's check looks at the depth: an absurd 999 x 1 passes at 16 bits, while a
    // good size fails at 8.
    EXPECT_TRUE(QVApplicationSupportsMode(16, 999, 1));
    EXPECT_FALSE(QVApplicationSupportsMode(8, 240, 268));
}

TEST_F(ScreenMode, ScreenQueriesUseThePaintContextWhenSet) {
    PlatDC paint = PlatBeginPaint(g_qvAppGlobals.mainWindow);
    QVSetPaintContext(paint);
    EXPECT_TRUE(QVScreenSupportsMode(16, 240, 268));
    // The paint context is taken back before painting ends, so later queries do not use a context
    // that is no longer valid.
    QVSetPaintContext(nullptr);
    PlatEndPaint(g_qvAppGlobals.mainWindow, paint);
}

TEST_F(ScreenMode, SetScreenMode) {
    EXPECT_EQ(QVSetScreenMode(16, 240, 268), 0);
    // A height below the engine's 268 rows is accepted and 269 is not, while the narrower width of
    // 176 is refused.
    EXPECT_EQ(QVSetScreenMode(16, 240, 100), 0);
    EXPECT_EQ(QVSetScreenMode(16, 240, 269), QV_GFX_NO_MODE);
    EXPECT_EQ(QVSetScreenMode(8, 240, 268), QV_GFX_NO_MODE);
    EXPECT_EQ(QVSetScreenMode(16, 176, 180), QV_GFX_NO_MODE);
}

TEST_F(ScreenMode, SelectingFromTheGameTable) {
    struct Case {
        int bits, width, height;
        // 99 in all three results means that no entry was found. On 240 x 320 the larger entry 1
        // wins over entry 0; on 176 x 220 entry 1 is wider than the screen, so entry 0 is taken.
        int16_t status, chosen, firstScreen, firstBoth;
    } cases[] = {
        {16, 240, 320, 0, 1, 1, 1},
        {16, 176, 220, 0, 0, 0, 0},
        {8, 240, 320, QV_GFX_NO_MODE, 99, 99, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // The screen changes after the engine has started, so the selection has to ask for the
        // current format each time.
        PlatTestSetScreenFormat(c.bits, c.width, c.height);
        // The results start at -1, which no case expects, so an output left unwritten would show.
        int16_t chosen = -1, firstScreen = -1, firstBoth = -1;
        EXPECT_EQ(QVSelectGraphicsMode(2, kGameModes, &chosen, &firstScreen, &firstBoth), c.status);
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(firstScreen, c.firstScreen);
        EXPECT_EQ(firstBoth, c.firstBoth);
    }
    // The 176 x 180 entry is chosen on a small screen, but the engine cannot run it.
    EXPECT_EQ(QVSetScreenMode(16, 176, 180), QV_GFX_NO_MODE);
}

TEST_F(ScreenMode, EntriesWithoutDepthAreNeverChosen) {
    // Three entries of equal size differ in depth alone, so the result 0 shows that depths of 0
    // and -16 were passed over.
    const QVGraphicsModeEntry table[] = {
        {16, 240, 268, nullptr}, {0, 240, 268, nullptr}, {-16, 240, 268, nullptr}};
    int16_t chosen, firstScreen, firstBoth;
    EXPECT_EQ(QVSelectGraphicsMode(3, table, &chosen, &firstScreen, &firstBoth), 0);
    EXPECT_EQ(chosen, 0);
    // With a count of 0 there is nothing to choose from, and the result is set to 99 instead of
    // keeping the 0 from the call before.
    EXPECT_EQ(QVSelectGraphicsMode(0, table, &chosen, &firstScreen, &firstBoth), QV_GFX_NO_MODE);
    EXPECT_EQ(chosen, 99);
}

TEST_F(ScreenMode, ApplicationGraphicsMode) {
    EXPECT_EQ(QVGetDepth(), 16);
    EXPECT_EQ(QVGetGraphicsMode()->pitch, 240);
    EXPECT_EQ(QVGetGraphicsMode()->height, 268);
    EXPECT_EQ(QVGetGraphicsMode()->reserved0, 0);
    EXPECT_EQ(QVGetGraphicsMode()->reserved1, 0);
}

} // namespace
