// The language the game is shown in: the system's as the program starts, English under the
// "C" locale, pixel for pixel as the program without its languages; the player's choice in
// Options, shown at once and kept over the system's from then on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/language.h"
#include "platform/plat_msgbox.h"
#include "platform/plat_registry.h"
#include "platform/plat_resources.h"
#include "platform/plat_text.h"
#include "resources/resource_table.h"
#include "tests/app/game_runner.h"

namespace {

void SetLang(const char* lang) {
    unsetenv("LC_ALL");
    unsetenv("LANGUAGE");
    setenv("LANG", lang, 1);
}

class LanguageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (g_pavonixLanguageCount == 0) GTEST_SKIP() << "built without gettext: English only";
        // A first run, so that the games after it are not the tutorial.
        GameRun first;
        ASSERT_EQ(TestRunGame(first, home, "wait 300\nquit\n"), 0);
        TestUseLanguages(true);
    }
    void TearDown() override {
        TestUseLanguages(false);
        setenv("LC_ALL", "C", 1);
    }
    void Store(const char16_t* code) {
        TestStartPlatform(home);
        PlatKey key;
        ASSERT_EQ(PlatRegOpenKey(PLAT_REG_CURRENT_USER, u"Software\\Qorvell\\Pavonix", true, &key),
                  0);
        PlatRegSetValue(key, u"Language", PLAT_REG_STRING, code,
                        uint32_t((PlatStrLen16(code) + 1) * sizeof(char16_t)));
        PlatRegCloseKey(key);
    }
    std::string Shown(const std::string& script = "wait 300\nquit\n") {
        GameRun run;
        std::string shown;
        run.onFrame = [&](GameRun&, int32_t) { shown = PlatCurrentLanguage(); };
        EXPECT_EQ(TestRunGame(run, home, script), 0);
        return shown;
    }
    std::string home = TestTempDir();
};

std::string LastCaption(void) {
    char out[256] = "";
    if (PlatMessageBoxCount() > 0)
        PlatUtf16To8(out, sizeof out, PlatMessageBoxAt(PlatMessageBoxCount() - 1)->caption);
    return out;
}

// The program as a player starts it: LANG=de_DE.UTF-8 draws the title in German and opens the
// German help page; LANG=C draws exactly what the program without its translations draws.
TEST_F(LanguageTest, TheProgramStartsInTheEnvironmentsLanguage) {
    // Each run in a home of its own: this process keeps the lock of the copy it ran.
    TestUseLanguages(false);
    GameRun english;
    std::string reference = home + "/english.png";
    ASSERT_EQ(TestRunGame(english, TestTempDir(), "wait 1500\nshot " + reference + "\nquit\n"), 0);
    std::vector<uint8_t> want, got;
    int w, h;
    ASSERT_TRUE(TestReadPng(reference, &w, &h, &want));
    for (const char* lang : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(lang);
        std::string shot = home + "/" + lang + ".png";
        TestWriteFile(home + "/s.txt", "wait 1500\nshot " + shot +
                                           "\nmenu Tools Instructions\n"
                                           "wait 300\nquit\n");
        SetLang(lang);
        TestRunResult r =
            TestRunPavonix({"--headless", "--home", TestTempDir(), "--script", home + "/s.txt"});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        ASSERT_TRUE(TestReadPng(shot, &w, &h, &got));
        bool german = std::string(lang) != "C";
        EXPECT_EQ(got == want, !german);
        EXPECT_NE(r.output.find(german ? "/pavonix.de.htm" : "/pavonix.htm"), std::string::npos)
            << r.output;
    }
}

// The Options' language list, chosen with the keys: Deutsch follows the system's choice in
// the list. The game shows it at once (a box's caption, the title's buttons) and keeps it.
TEST_F(LanguageTest, ALanguageChosenInOptionsIsShownAtOnceAndKept) {
    SetLang("C");
    GameRun run;
    const std::string choose = "menu Tools Options\nwait 200\nkey ~\nkey tab\nkey tab\nkey tab\n"
                               "key down\ntap 225 -13\nwait 300\n";
    ASSERT_EQ(TestRunGame(run, home,
                          "wait 1000\nshot " + home + "/before.png\n" + choose + "shot " + home +
                              "/after.png\nmenu Game \"Abandon Game...\"\nwait 200\nkey enter\n"
                              "wait 200\nquit\n"),
              0);
    EXPECT_STREQ(PlatCurrentLanguage(), "de");
    EXPECT_EQ(LastCaption(), "Spiel aufgeben");
    int w, h;
    std::vector<uint8_t> a, b;
    ASSERT_TRUE(TestReadPng(home + "/before.png", &w, &h, &a));
    ASSERT_TRUE(TestReadPng(home + "/after.png", &w, &h, &b));
    // The title's buttons and the menu bar's texts are drawn again in German.
    auto row = [&](const std::vector<uint8_t>& p, int y) {
        return std::vector<uint8_t>(p.begin() + 3 * w * y, p.begin() + 3 * w * (y + 1));
    };
    EXPECT_NE(row(a, 26 + 219), row(b, 26 + 219));
    EXPECT_NE(row(a, 306), row(b, 306));
    char code[APP_LANGUAGE_CODE_CHARS];
    TestStartPlatform(home);
    AppStoredLanguage(code, sizeof code);
    EXPECT_STREQ(code, "de");
    // Next time, whatever the system asks for.
    SetLang("fr_FR.UTF-8");
    EXPECT_EQ(Shown(), "de");
    // "System language", the list's first choice, follows the system again.
    EXPECT_EQ(Shown("wait 500\nmenu Tools Options\nwait 200\nkey ~\nkey tab\nkey tab\nkey tab\n"
                    "key up\nkey up\ntap 225 -13\nwait 300\nquit\n"),
              "fr");
    TestStartPlatform(home);
    AppStoredLanguage(code, sizeof code);
    EXPECT_STREQ(code, "");
}

TEST_F(LanguageTest, AStoredChoiceWinsOverTheSystemsWhenTheProgramHasIt) {
    const struct {
        const char16_t* stored;
        const char* lang;
        const char* shown;
    } cases[] = {
        {u"fr", "de_DE.UTF-8", "fr"}, {u"en", "de_DE.UTF-8", ""}, {u"pt_BR", "C", "pt_BR"},
        {u"xx", "de_DE.UTF-8", "de"}, {u"", "nl_NL.UTF-8", "nl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        Store(c.stored);
        SetLang(c.lang);
        EXPECT_EQ(Shown(), c.shown);
    }
}

} // namespace
