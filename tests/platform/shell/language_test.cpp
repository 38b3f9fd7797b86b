// The language shown: the one the environment asks for, as gettext reads it, matched against
// the program's languages; the language's resources over the program's own, and its catalog
// of the program's messages, which a damaged catalog cannot lead outside of.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/plat_resources.h"
#include "resources/pavonix_ids.h"
#include "resources/resource_table.h"
#include "tests/support/test_support.h"

namespace {

class LanguageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TestStartPlatform();
        PlatSetLanguages(g_pavonixLanguages, g_pavonixLanguageCount);
        if (PlatLanguageCount() == 0) GTEST_SKIP() << "built without gettext: English only";
    }
    void TearDown() override {
        for (const char* name : {"LANGUAGE", "LC_MESSAGES", "LANG"})
            unsetenv(name);
        setenv("LC_ALL", "C", 1);
    }
};

std::u16string String(int32_t id) {
    int n = 0;
    const char16_t* s = PlatGetString(id, &n);
    return s ? std::u16string(s, size_t(n)) : std::u16string();
}

TEST_F(LanguageTest, ATagFindsItsLanguageOrOneOfTheSameLanguage) {
    const struct {
        const char* tags;
        const char* shown;
    } cases[] = {
        {"de_DE.UTF-8", "de"},
        {"de-AT", "de"},
        {"de_CH@euro", "de"},
        {"pt_BR", "pt_BR"},
        {"pt-br", "pt_BR"},
        {"pt_PT", "pt_BR"},
        {"pt", "pt_BR"},
        {"fr_CA:de", "fr"},
        {"ja_JP:sv:nl_BE", "nl"},
        {"en_GB:de", ""},
        {"sv:en:pl", ""},
        {"C", ""},
        {"", ""},
        {"::", ""},
        {"xx_YY", ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(PlatMatchLanguage(c.tags), c.shown) << c.tags;
}

// LC_ALL, then LC_MESSAGES, then LANG name the locale of messages; before it LANGUAGE lists
// the languages wanted, unless that locale is "C", which is the program's own language.
TEST_F(LanguageTest, TheEnvironmentIsReadAsGettextReadsIt) {
    const struct {
        const char* all;
        const char* messages;
        const char* lang;
        const char* language;
        const char* shown;
    } cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", nullptr, "de"},
        {"C", nullptr, "de_DE.UTF-8", nullptr, ""},
        {"C.UTF-8", nullptr, "de_DE.UTF-8", nullptr, ""},
        {nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", nullptr, "fr"},
        {"it_IT.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", nullptr, "it"},
        {nullptr, nullptr, "fr_FR.UTF-8", "nl:de", "nl"},
        {nullptr, nullptr, "C", "nl:de", ""},
        {nullptr, nullptr, nullptr, "nl", ""},
        {nullptr, nullptr, "POSIX", nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lang ? c.lang : "-") + " " + (c.language ? c.language : "-"));
        const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
        const char* values[] = {c.all, c.messages, c.lang, c.language};
        for (int i = 0; i < 4; ++i)
            values[i] ? setenv(names[i], values[i], 1) : unsetenv(names[i]);
        EXPECT_STREQ(PlatSystemLanguage(), c.shown);
    }
}

TEST_F(LanguageTest, TheLanguagesResourcesAndMessagesAreShownOverTheProgramsOwn) {
    std::u16string english = String(APP_STR_TAP_TO_PLAY);
    const char16_t* cancel = u"Cancel";
    ASSERT_TRUE(PlatSetLanguage("de"));
    EXPECT_STREQ(PlatCurrentLanguage(), "de");
    EXPECT_EQ(String(APP_STR_TAP_TO_PLAY), u"Tippen zum Spielen");
    const char16_t* abbrechen = PlatTranslate16(cancel);
    EXPECT_EQ(std::u16string(abbrechen), u"Abbrechen");
    EXPECT_EQ(PlatTranslate16(cancel), abbrechen); // made once
    EXPECT_STREQ(PlatTranslate("the settings"), "die Einstellungen");
    // The same words in another sense are told apart by their context: the difficulty is not
    // the title button's short word.
    EXPECT_EQ(std::u16string(PlatTranslate16In("difficulty", u"Medium")), u"Mittel");
    EXPECT_EQ(PlatTranslate16In("no such context", u"Medium"), std::u16string(u"Medium"));
    EXPECT_EQ(PlatTranslate16(u"Medium"), std::u16string(u"Medium"));
    // What the language does not translate is the program's own, the very text given.
    EXPECT_EQ(PlatTranslate16(u"No such message"), std::u16string(u"No such message"));
    EXPECT_EQ(String(APP_STR_USER_KEY), u"Software\\Qorvell\\Pavonix");
    const PlatResource* own = PlatFindOwnResource(PLAT_RT_STRING, APP_STR_TAP_TO_PLAY);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(own->data), own->size / 2), english);
    // An unknown language changes nothing; English ("", "en") is the program's own.
    EXPECT_FALSE(PlatSetLanguage("xx"));
    EXPECT_STREQ(PlatCurrentLanguage(), "de");
    EXPECT_TRUE(PlatSetLanguage("en"));
    EXPECT_EQ(String(APP_STR_TAP_TO_PLAY), english);
    EXPECT_EQ(PlatTranslate16(cancel), cancel);
    // A translation given out stays as it was, whatever the language shown since.
    EXPECT_EQ(std::u16string(abbrechen), u"Abbrechen");
}

// A catalog whose counts or offsets point outside it gives the English texts, and reads
// nothing beyond its bytes.
TEST_F(LanguageTest, ADamagedCatalogGivesTheEnglishTexts) {
    alignas(8) static uint8_t bytes[4 + 8 + 12];
    auto put = [](int at, uint32_t v) {
        for (int k = 0; k < 4; ++k)
            bytes[at + k] = uint8_t(v >> (8 * k));
    };
    const struct {
        const char* what;
        uint32_t count, key, text;
        const char* shown; // what PlatTranslate gives
    } cases[] = {
        {"more entries than bytes", 1000, 12, 16, "Yes"},
        {"a key past the end", 1, 4000, 16, "Yes"},
        {"an unterminated key", 1, 20, 16, "Yes"},
        {"a text past the end, an empty one", 1, 12, 9000, "Yes"},
        {"an unterminated text", 1, 12, 20, "Yes"},
        {"a sound one", 1, 12, 16, "Ja"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(bytes, 0, sizeof bytes);
        put(0, c.count);
        put(4, c.key);
        put(8, c.text);
        std::memcpy(bytes + 12, "Yes", 4);
        std::memcpy(bytes + 16, "Ja", 3);
        std::memset(bytes + 20, 'x', 4);
        static const PlatResource table[] = {{PLAT_RT_CATALOG, 1, bytes, sizeof bytes}};
        static const PlatLanguage broken = {"zz", table, 1};
        static const PlatLanguage* const list[] = {&broken};
        PlatSetLanguages(list, 1);
        ASSERT_TRUE(PlatSetLanguage("zz"));
        EXPECT_STREQ(PlatTranslate("Yes"), c.shown);
        std::u16string wide(c.shown, c.shown + std::strlen(c.shown));
        EXPECT_EQ(std::u16string(PlatTranslate16(u"Yes")), wide);
    }
}

} // namespace
