// The new high score's name dialog: the owner's name to start with, seven characters kept,
// capitals, the input panel, and what the high score table makes of the answers.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "app/config.h"
#include "app/dialogs/name_dialog.h"
#include "platform/backends/headless/headless.h"
#include "platform/plat_dialog.h"
#include "platform/plat_registry.h"
#include "platform/plat_test.h"
#include "resources/pavonix_ids.h"
#include "resources/zel_ids.h"
#include "tests/support/test_support.h"
#include "tests/support/ui_fixture.h"
#include "zel/core/qv_app.h"
#include "zel/store/highscore.h"

namespace {

std::u16string g_field;
bool g_panelUp;
PlatRect g_box;

// The dialog's own procedure, with '~' taking down the field, the panel and the place.
bool Probe(PlatWindow dialog, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    if (message == PLAT_MSG_CHAR && wparam == u'~') {
        char16_t text[300];
        PlatGetDlgItemText(dialog, APP_NAME_FIELD, text, 300);
        g_field = text;
        g_panelUp = PlatIsInputPanelShown();
        PlatGetWindowRect(dialog, &g_box);
        return true;
    }
    return AppNameDialogProc(dialog, message, wparam, lparam);
}

class NameDialogTest : public ::testing::Test {
  protected:
    QVNameDialogData data;
    void SetUp() override {
        TestStartPlatform();
        g_qvAppGlobals.mainWindow = TestCreateMainWindow();
        std::memset(&data, 0, sizeof data);
        data.score = 6000;
        g_field = u"<none>";
    }
    void TearDown() override { g_qvAppGlobals.mainWindow = 0; }
    int Run(const char* owner, const std::string& script) {
        PlatTestSetOwnerName(owner);
        TestDrain();
        HeadlessLoadScript(script.c_str());
        return PlatDialogBox(QV_NAME_DIALOG, QVGetMainWindow(), Probe,
                             reinterpret_cast<intptr_t>(&data));
    }
    std::u16string Name() { return data.name; }
};

TEST_F(NameDialogTest, TheFieldHoldsTheSevenCharactersTheTableKeeps) {
    // A longer owner name shows as it will be stored.
    EXPECT_EQ(Run("Jane Doerington", "key ~\nkey enter\n"), 1);
    EXPECT_EQ(g_field, u"Jane Do");
    EXPECT_EQ(Name(), u"Jane Do");
    EXPECT_FALSE(PlatIsInputPanelShown());
}

TEST_F(NameDialogTest, TypingBeyondSevenCharactersIsRefused) {
    EXPECT_EQ(Run("", "key a\nkey b\nkey c\nkey d\nkey e\nkey f\nkey g\nkey h\nkey i\nkey ~\n"
                      "key enter\n"),
              1);
    EXPECT_EQ(g_field, u"Abcdefg");
    EXPECT_EQ(Name(), u"Abcdefg");
}

TEST_F(NameDialogTest, AClearedFieldGivesAnEmptyName) {
    std::string keys;
    for (int i = 0; i < 8; ++i)
        keys += "key back\n";
    EXPECT_EQ(Run("Jane Doe", keys + "key enter\n"), 1);
    EXPECT_EQ(Name(), u"");
}

TEST_F(NameDialogTest, CancelLeavesTheNameEmpty) {
    EXPECT_EQ(Run("Jane Doe", "key escape\n"), 2);
    EXPECT_EQ(Name(), u"");
    EXPECT_FALSE(PlatIsInputPanelShown());
}

TEST_F(NameDialogTest, WithoutOwnerInformationTheFieldStartsEmptyAndTypingCapitalises) {
    EXPECT_EQ(Run("", "key ~\nkey j\nkey o\nkey space\nkey a\nkey n\nkey n\nkey enter\n"), 1);
    EXPECT_EQ(g_field, u"");
    EXPECT_EQ(Name(), u"Jo Ann");
}

TEST_F(NameDialogTest, ItStaysClearOfTheInputPanelAndItsKeysType) {
    PlatRect k{};
    ASSERT_TRUE(PlatInputPanelKeyRect(0, u'k', &k));
    std::string tapK = "tap " + std::to_string(k.x + 3) + " " + std::to_string(k.y + 3 - 26) + "\n";
    EXPECT_EQ(Run("", tapK + tapK + "key ~\nkey enter\n"), 1);
    EXPECT_TRUE(g_panelUp);
    EXPECT_EQ(g_field, u"Kk"); // only the first letter of a word is made a capital
    // 125 x 69 dialog units across the middle of the 240 x 268 client area, moved up just
    // clear of the input panel, which would cover its bottom edge.
    EXPECT_EQ(g_box.w, 218);
    EXPECT_EQ(g_box.h, 120);
    EXPECT_EQ(g_box.x, (240 - 218) / 2);
    EXPECT_LT(g_box.y, 26 + (268 - 120) / 2);
    EXPECT_EQ(g_box.y + g_box.h, 214 - 2); // the panel begins at device row 214
}

// Through the high score table, with the dialog the game installs.
class NameEntryTest : public NameDialogTest {
  protected:
    HighscoreTable* table = nullptr;
    void SetUp() override {
        NameDialogTest::SetUp();
        g_qvAppHooks = g_appHooks;
        table = QVGetDefaultHighscoreTable(900);
        ASSERT_NE(table, nullptr);
    }
    void TearDown() override {
        QVDeleteHighscoreTable(table);
        g_qvAppHooks = QVAppHooks{};
        NameDialogTest::TearDown();
    }
    void Enter(const char* owner, const std::string& script) {
        PlatTestSetOwnerName(owner);
        TestDrain();
        HeadlessLoadScript(script.c_str());
        QVEnterHighscore(table, 6000, QV_NAME_DIALOG, true, 0, 0, nullptr);
    }
};

TEST_F(NameEntryTest, OkEntersTheScoreUnderTheFirstSevenCharacters) {
    Enter("Jane Doerington", "key enter\n");
    EXPECT_EQ(table->entries[0].score, 6000u);
    EXPECT_EQ(std::u16string(table->entries[0].name), u"Jane Do");
}

TEST_F(NameEntryTest, CancelEntersNothing) {
    Enter("Jane Doe", "key escape\n");
    EXPECT_EQ(table->entries[0].score, 5000u);
}

// The stored Easy table of home, as the next start reads it.
std::vector<uint8_t> StoredEasyTable(const std::string& home) {
    TestStartPlatform(home);
    PlatKey key;
    std::vector<uint8_t> bytes(224);
    uint32_t size = 224;
    if (PlatRegOpenKey(PLAT_REG_CURRENT_USER, u"Software\\Qorvell\\Pavonix", false, &key) != 0)
        return {};
    int status = PlatRegQueryValue(key, u"\u0003\u0084-saved#0", nullptr, bytes.data(), &size);
    PlatRegCloseKey(key);
    if (status != 0 || size != 224) return {};
    QVScrambleHighscoreEntries(reinterpret_cast<HighscoreTable*>(bytes.data()));
    return bytes;
}

// A finished game's score with the name box open: every way out of the program (closing the
// window, Ctrl+Q, a request to stop) or to another program enters it with the name in the
// field, as OK does.
TEST(NameDialogProgram, NoWayOutDropsTheScore) {
    // An Easy game played to its end with 14620 points, up to the box.
    std::string replay =
        TestReadFile(std::string(PAVONIX_SOURCE_DIR) + "/tests/replay/easy-drag.txt");
    std::string toTheBox = replay.substr(0, replay.rfind("key enter\n")) + "key J\nkey o\n";
    struct Case {
        const char* name;
        std::string then; // after the box
        int signal;       // sent once the script's end is reached
    } cases[] = {
        {"the window closed", "quit\n", 0},
        {"Ctrl+Q", "ctrl q\nwait 1000\n", 0},
        {"another program in front", "focus out\nwait 1000\nquit\n", 0},
        {"a request to stop", "", SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string home = TestTempDir(), marker = TestTempDir() + "/box.png";
        TestChild child = TestStartPavonix({"--headless", "--home", home, "--script", "-"});
        TestSay(&child, toTheBox + "shot " + marker + "\n" + c.then);
        ASSERT_TRUE(TestWaitForFile(marker)) << TestChildOutput(child);
        int status = TestEndChild(&child, c.signal);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << TestChildOutput(child);
        std::vector<uint8_t> bytes = StoredEasyTable(home);
        ASSERT_EQ(bytes.size(), 224u);
        const HighscoreTable* table = reinterpret_cast<const HighscoreTable*>(bytes.data());
        EXPECT_EQ(table->entries[0].score, 14620u);
        EXPECT_EQ(std::u16string(table->entries[0].name), u"Jo");
        EXPECT_EQ(table->lastPosition, 0);
    }
}

} // namespace
