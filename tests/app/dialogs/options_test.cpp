// The options dialog: the stored choices shown, and closing it storing what the lists show.
#include <gtest/gtest.h>

#include <string>

#include "app/dialogs/options.h"
#include "app/game_record.h"
#include "platform/backends/headless/headless.h"
#include "platform/plat_dialog.h"
#include "platform/plat_resources.h"
#include "platform/resource_formats.h"
#include "resources/pavonix_ids.h"
#include "tests/support/test_support.h"
#include "tests/support/ui_fixture.h"
#include "zel/core/qv_app.h"

namespace {

int g_shown[3];
uint32_t g_style;

// The dialog's own procedure, with '~' taking down what the three lists show.
bool Probe(PlatWindow dialog, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    if (message == PLAT_MSG_CHAR && wparam == u'~') {
        g_shown[0] = PlatListGetSelection(dialog, APP_OPTIONS_SHADING);
        g_shown[1] = PlatListGetSelection(dialog, APP_OPTIONS_STYLUS);
        g_shown[2] = PlatListGetSelection(dialog, APP_OPTIONS_COLOURS);
        g_style = PlatGetWindowStyle(dialog);
        return true;
    }
    return AppOptionsDialogProc(dialog, message, wparam, lparam);
}

class OptionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TestStartPlatform();
        g_qvAppGlobals.mainWindow = TestCreateMainWindow();
        AppSetDefaultPrefs();
        g_shown[0] = g_shown[1] = g_shown[2] = -2;
    }
    void TearDown() override { g_qvAppGlobals.mainWindow = 0; }
    int Run(const std::string& script) {
        TestDrain();
        HeadlessLoadScript(script.c_str());
        return PlatDialogBox(APP_OPTIONS_DIALOG, QVGetMainWindow(), Probe, 0);
    }
};

const char kDone[] = "tap 225 -13\n";

TEST_F(OptionsTest, TheStoredChoicesAreShownAndDoneKeepsThem) {
    g_appPrefs.stylusMode = 1;
    EXPECT_EQ(Run(std::string("key ~\n") + kDone), 1);
    EXPECT_EQ(g_shown[0], 0); // shading "On"
    EXPECT_EQ(g_shown[1], 1); // "Tap and Drop"
    EXPECT_TRUE(g_style & PLAT_WS_DONE_BUTTON);
    EXPECT_EQ(g_appPrefs.stylusMode, 1u);
    EXPECT_EQ(g_appPrefs.shadingOff, 0u);
}

TEST_F(OptionsTest, ChoosingTapAndDragThenDoneStoresZero) {
    g_appPrefs.stylusMode = 1;
    // The shading list has the focus first; Tab goes on to the stylus list.
    Run(std::string("key tab\nkey up\n") + kDone);
    EXPECT_EQ(g_appPrefs.stylusMode, 0u);
    EXPECT_EQ(g_appPrefs.shadingOff, 0u);
}

TEST_F(OptionsTest, AnOddStoredShadingShowsOffAndDoneStoresOne) {
    g_appPrefs.shadingOff = 2;
    Run(std::string("key ~\n") + kDone);
    EXPECT_EQ(g_shown[0], 1);
    EXPECT_EQ(g_appPrefs.shadingOff, 1u);
}

TEST_F(OptionsTest, TheColoursListShowsAndStoresTheColourBlindByte) {
    struct Case {
        uint8_t stored;
        const char* keys; // after Tab twice, on the colours list
        int shown;
        uint8_t kept;
    };
    const Case cases[] = {
        {0, "", 0, 0},           // "Standard"
        {1, "", 1, 1},           // "Colour-blind"
        {0, "key down\n", 0, 1}, // chosen from the keyboard
        {1, "key up\n", 1, 0},
        {7, "", 0, 0}, // an odd stored byte shows as Standard and is stored as such
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.stored));
        AppSetDefaultPrefs();
        g_appPrefs.colourBlind = c.stored;
        g_shown[2] = -2;
        Run(std::string("key ~\nkey tab\nkey tab\n") + c.keys + kDone);
        EXPECT_EQ(g_shown[2], c.shown);
        EXPECT_EQ(g_appPrefs.colourBlind, c.kept);
        EXPECT_EQ(g_appPrefs.shadingOff, 0u); // the other lists keep theirs
        EXPECT_EQ(g_appPrefs.stylusMode, 0u);
    }
}

TEST_F(OptionsTest, ChoicesMadeWithTheStylusAreStored) {
    // The shading list's box: 46, 7 dialog units in a full-screen dialog; its list hangs below.
    int x = 46 * 7 / 4 + 20, box = 7 * 14 / 8 + 8;
    Run("tap " + std::to_string(x) + " " + std::to_string(box) + "\ntap " + std::to_string(x) +
        " " + std::to_string(box + 10 + 19 + 9) + "\n" + kDone);
    EXPECT_EQ(g_appPrefs.shadingOff, 1u);
}

TEST_F(OptionsTest, TheProgramClosingUnderTheDialogStoresNothing) {
    g_appPrefs.stylusMode = 1;
    EXPECT_EQ(Run("key tab\nkey up\n"), 2);
    EXPECT_EQ(g_appPrefs.stylusMode, 1u);
}

TEST_F(OptionsTest, AfterwardsTheMainWindowHasTheActivationAndTheFocus) {
    TestDrain();
    HeadlessLoadScript(kDone);
    AppShowOptions();
    EXPECT_EQ(PlatGetActiveWindow(), QVGetMainWindow());
    EXPECT_EQ(PlatGetFocus(), QVGetMainWindow());
    EXPECT_TRUE(PlatIsWindowEnabled(QVGetMainWindow()));
}

// The dialog's template as the program holds it: each label beside its list, the lists' left
// edges in one line and the rows evenly spaced.
TEST(OptionsLayoutTest, TheLabelsAndListsStandInLines) {
    TestStartPlatform();
    const PlatResource* r = PlatFindResource(PLAT_RT_DIALOG, APP_OPTIONS_DIALOG);
    ASSERT_NE(r, nullptr);
    const uint8_t* p = static_cast<const uint8_t*>(r->data);
    auto u16 = [&p](size_t at) { return uint16_t(p[at] | p[at + 1] << 8); };
    size_t at = 4 + 8;
    at += 2 + 2 * size_t(u16(at)); // the title
    int count = u16(at);
    at += 2;
    struct Control {
        int kind, x, y, h;
    };
    std::vector<Control> labels, lists;
    for (int i = 0; i < count; i++) {
        Control c{u16(at), int16_t(u16(at + 4)), int16_t(u16(at + 6)), int16_t(u16(at + 10))};
        at += 16;
        at += 2 + 2 * size_t(u16(at));
        if (c.kind == PLAT_CTL_STATIC) labels.push_back(c);
        if (c.kind == PLAT_CTL_COMBOLIST) lists.push_back(c);
    }
    ASSERT_EQ(labels.size(), 4u); // shading, stylus, colours, language
    ASSERT_EQ(lists.size(), 4u);
    for (size_t i = 0; i < lists.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lists[i].x, lists[0].x);
        EXPECT_EQ(labels[i].x, labels[0].x);
        EXPECT_EQ(labels[i].y - lists[i].y, labels[0].y - lists[0].y);
        if (i > 0) {
            EXPECT_EQ(lists[i].y - lists[i - 1].y, lists[1].y - lists[0].y);
        }
    }
}

} // namespace
