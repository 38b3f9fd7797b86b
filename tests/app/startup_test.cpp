// The game's start-up and shut-down with the engine: the first state, and a start-up that
// cannot load its pictures failing with the box for it instead of going on without them.
#include <string>
#include <vector>

#include "app/buttons.h"
#include "app/hooks.h"
#include "app/saved_state.h"
#include "app/screens.h"
#include "app/startup.h"
#include "app/stylus.h"
#include "platform/backends/headless/headless.h"
#include "platform/plat_msgbox.h"
#include "platform/plat_resources.h"
#include "platform/plat_text.h"
#include "resources/resource_table.h"
#include "tests/app/game_fixture.h"
#include "tests/support/test_support.h"
#include "tests/zel/graphics/graphics_fixture.h"
#include "zel/core/messages.h"
#include "zel/graphics/engine.h"
#include "zel/graphics/planes.h"
#include "zel/shell/entry.h"
#include "zel/store/kgl_highscore.h"

namespace {

// The program's resources without those of one type.
std::vector<PlatResource> ResourcesWithout(uint32_t type) {
    std::vector<PlatResource> table;
    // Entries are copied whole and in their old order, so the table differs from the program's own
    // only by the missing type.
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
        QVSetCurrentState(APP_STATE_STARTUP);
        QVRequestState(APP_STATE_STARTUP);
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
    EXPECT_EQ(QVGetCurrentState(), APP_STATE_STARTUP);
    EXPECT_EQ(g_qvTimerBlock.requestedState, APP_STATE_TITLE);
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
    // Counting relative to this value makes the new box's index equal to before, whatever boxes
    // were shown earlier.
    int before = PlatMessageBoxCount();
    // The key is queued first, so that Enter is waiting when the box opens inside the next call.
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
    EXPECT_EQ(QVGetCurrentState(), APP_STATE_TITLE);
    EXPECT_EQ(AppOnTimer(), 1); // the state's own work runs, without its picture
    AppStopApplication();
}

// One changed digit of a stored high score: the start takes the table from the copy saved
// before it and tells the player, naming the table; the start after says nothing more.
TEST(StartupProgram, ADamagedHighScoreTableIsTakenFromThePreviousCopyAndNamed) {
    std::string home = TestTempDir();
    TestWriteFile(home + "/look.txt", "key enter\nwait 500\nquit\n");
    std::vector<std::string> look = {"--headless", "--home", home, "--script", home + "/look.txt"};
    ASSERT_EQ(TestRunPavonix(look).exitCode, 0);
    // A run that changes the stores, so that their previous generation holds the tables.
    TestWriteFile(home + "/play.txt", "wait 1000\ntap 30 215\nwait 500\nquit\n");
    ASSERT_EQ(
        TestRunPavonix({"--headless", "--home", home, "--script", home + "/play.txt"}).exitCode, 0);
    std::string file = home + "/current-user.reg", text = TestReadFile(file);
    // The first byte of the first score of the Medium table (its entries start at byte 64).
    std::string name = "\"\\u0003\\u0085-saved#0\"=hex:";
    size_t at = text.find(name);
    ASSERT_NE(at, std::string::npos) << text;
    char& digit = text[at + name.size() + 64 * 3];
    digit = digit == '0' ? '1' : '0';
    TestWriteFile(file, text);

    TestRunResult damaged = TestRunPavonix(look);
    EXPECT_NE(damaged.output.find("message box \"Pavonix\": The Medium high scores were damaged; "
                                  "the copy saved before them was used (its newest scores may be "
                                  "missing). The settings file as it was is kept as " +
                                  file + ".bad."),
              std::string::npos)
        << damaged.output;
    EXPECT_EQ(TestReadFile(file + ".bad"), text);
    TestRunResult after = TestRunPavonix(look);
    EXPECT_EQ(after.output.find("message box"), std::string::npos) << after.output;
}

} // namespace
