// The game's start-up and shut-down with the engine: the first state, and a start-up that
// cannot load its pictures failing with the box for it instead of going on without them.
#include <vector>

#include "app/buttons.h"
#include "app/saved_state.h"
#include "app/screens.h"
#include "app/stylus.h"
#include "platform/backends/headless/headless.h"
#include "platform/plat_msgbox.h"
#include "platform/plat_resources.h"
#include "platform/plat_text.h"
#include "resources/resource_table.h"
#include "tests/app/game_fixture.h"
#include "tests/zel/graphics/graphics_fixture.h"
#include "zel/graphics/planes.h"
#include "zel/shell/app_hooks.h"
#include "zel/shell/messages.h"
#include "zel/store/kgl_highscore.h"

namespace {

// The program's resources without those of one type.
std::vector<PlatResource> ResourcesWithout(uint32_t type) {
    std::vector<PlatResource> table;
    for (uint32_t i = 0; i < g_pavonixResourceCount; i++)
        if (g_pavonixResources[i].type != type) table.push_back(g_pavonixResources[i]);
    return table;
}

class StartupTest : public ::testing::Test {
  protected:
    void Start(const PlatResource* table, uint32_t count) {
        StartGraphicsPlatform(table, count);
        ASSERT_EQ(QVStartGraphics(), 0);
        ASSERT_EQ(QVStartFonts(), 0);
        TestResetGameRecords();
        QVSetCurrentState(StateStartup);
        QVRequestState(StateStartup);
    }
    void TearDown() override {
        KGLResetHighscore();
        QVSetSoundBufferLength(0);
        ResetGraphicsEngine();
    }
};

TEST_F(StartupTest, AFirstStartGoesToTheTitleWithEverythingLoaded) {
    Start(g_pavonixResources, g_pavonixResourceCount);
    ASSERT_EQ(AppStartApplication(), 0);
    EXPECT_EQ(QVGetCurrentState(), StateStartup);
    EXPECT_EQ(g_qvTimerBlock.requestedState, StateTitle);
    EXPECT_NE(QVGetPlane(APP_TITLE_PLANE, 0), nullptr);
    EXPECT_EQ(g_appButtons.title[APP_TITLE_HARD].rect.x, 120);
    EXPECT_EQ(g_appButtons.pause[APP_PAUSE_SOUND].rect.x, 167);
    for (uint16_t blob : {1, 8, 47, 82, 86})
        EXPECT_TRUE(QVGetBlob(blob)->active) << blob;
    EXPECT_NE(KGLGetHighscoreTable(2), nullptr);
    EXPECT_TRUE(g_appSavedState.saveAllowed);
    AppStopApplication();
    EXPECT_EQ(g_game.programRunning, 0);
    EXPECT_EQ(QVGetPlane(APP_TITLE_PLANE, 0), nullptr);
}

TEST_F(StartupTest, MissingBlobSetsEndTheStartWithTheApplicationErrorBox) {
    std::vector<PlatResource> table = ResourcesWithout(PLAT_RT_ABST);
    Start(table.data(), uint32_t(table.size()));
    int16_t status = AppStartApplication();
    EXPECT_EQ(status, -5);
    EXPECT_FALSE(g_appSavedState.saveAllowed); // nothing is read, so nothing is written
    AppStopApplication();
    int before = PlatMessageBoxCount();
    HeadlessLoadScript("key enter\n");
    QVReportStartError(status);
    ASSERT_EQ(PlatMessageBoxCount(), before + 1);
    char caption[128];
    PlatUtf16To8(caption, sizeof caption, PlatMessageBoxAt(before)->caption);
    EXPECT_STREQ(caption, "Application Error");
}

TEST_F(StartupTest, AMissingBackgroundFailsItsFrameAndTheNextFrameGoesOn) {
    std::vector<PlatResource> table = ResourcesWithout(PLAT_RT_APLN);
    Start(table.data(), uint32_t(table.size()));
    ASSERT_EQ(AppStartApplication(), 0);
    EXPECT_LT(AppOnTimer(), 0);
    EXPECT_EQ(QVGetCurrentState(), StateTitle);
    EXPECT_EQ(AppOnTimer(), 1); // the state's own work runs, without its picture
    AppStopApplication();
}

} // namespace
