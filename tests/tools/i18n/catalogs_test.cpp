// The catalogs of po/: each one checked by msgfmt and translated whole, the template holding
// every text the sources have, and each translation keeping what the program and the help
// page fill in or read (placeholders, formats, markup). The desktop file and the metainfo the
// build merges their translations into are valid, and say every language.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "pavonix_identity.h"
#include "tests/support/test_support.h"
#include "tools/rescomp/catalog.h"

namespace {

const std::string kPo = PAVONIX_SOURCE_DIR "/po/";

bool Have(const char* command) {
    int code;
    TestRunShell(std::string("command -v ") + command, &code);
    return code == 0;
}

std::vector<std::string> Languages(void) {
    std::vector<std::string> codes;
    std::string text = TestReadFile(kPo + "LINGUAS");
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        if (line.empty() || line[0] == '#') continue;
        std::smatch m;
        for (std::string rest = line; std::regex_search(rest, m, std::regex("[A-Za-z_]+"));
             rest = m.suffix())
            codes.push_back(m.str());
    }
    return codes;
}

class Catalogs : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!Have("msgfmt"))
            GTEST_SKIP() << "gettext is not installed (scripts/bootstrap installs it)";
    }
};

TEST_F(Catalogs, EveryLanguageIsCheckedAndTranslatedWhole) {
    std::vector<std::string> codes = Languages();
    ASSERT_EQ(codes.size(), 7u);
    std::string dir = TestTempDir();
    for (const std::string& code : codes) {
        SCOPED_TRACE(code);
        int status;
        std::string out = TestRunShell("msgfmt --check --statistics -o " +
                                           TestShellQuote(dir + "/" + code + ".mo") + " " +
                                           TestShellQuote(kPo + code + ".po"),
                                       &status);
        EXPECT_EQ(status, 0) << out;
        // "N translated messages." and nothing fuzzy or untranslated.
        EXPECT_TRUE(std::regex_search(out, std::regex("^[0-9]+ translated messages\\.\n$"))) << out;
    }
}

// What a translation must keep of its original: the placeholders the program and the web page
// fill in, the format's conversions in their kinds, and the help page's markup.
std::multiset<std::string> Kept(const std::string& text) {
    static const std::regex kept("%[A-Z]+%|@[A-Z]+@|%l?[sdu]|\\{[a-z][A-Za-z]*\\}|</?[a-z]+[^>]*>");
    std::multiset<std::string> found;
    for (std::sregex_iterator i(text.begin(), text.end(), kept), end; i != end; ++i)
        found.insert(i->str());
    return found;
}

TEST_F(Catalogs, TranslationsKeepPlaceholdersFormatsAndMarkup) {
    std::string dir = TestTempDir();
    for (const std::string& code : Languages()) {
        SCOPED_TRACE(code);
        int status;
        std::string mo = dir + "/" + code + ".mo";
        TestRunShell("msgfmt -o " + TestShellQuote(mo) + " " + TestShellQuote(kPo + code + ".po"),
                     &status);
        ASSERT_EQ(status, 0);
        Catalog catalog;
        std::string error;
        ASSERT_TRUE(ReadCatalog(mo, &catalog, &error)) << error;
        EXPECT_GT(catalog.size(), 200u);
        for (const auto& m : catalog) {
            std::string original = m.first.substr(m.first.find('\x04') + 1);
            EXPECT_EQ(Kept(m.second), Kept(original)) << original << "\n -> " << m.second;
        }
    }
}

// A text added to the sources without `make update-po` shows here, naming the text.
TEST_F(Catalogs, TheTemplateHoldsEveryTextOfTheSources) {
    if (!Have("xgettext") || !Have("python3")) GTEST_SKIP() << "gettext or python3 missing";
    int status;
    std::string out = TestRunShell("python3 -B " PAVONIX_SOURCE_DIR "/tools/i18n/update-po.py " +
                                       TestShellQuote(RESCOMP_EXECUTABLE) + " --check",
                                   &status);
    EXPECT_EQ(status, 0) << out;
}

// The merged desktop file and metainfo of the build: valid, strictly, with a translation of
// each field for every language, and the catalogs' domain named for software centres.
TEST_F(Catalogs, TheDesktopFileAndMetainfoSayEveryLanguage) {
    if (!Have("desktop-file-validate") || !Have("appstreamcli"))
        GTEST_SKIP() << "desktop-file-utils or appstream is not installed";
    const std::string folder = PAVONIX_BINARY_DIR "/desktop/translated/";
    const std::string desktop = folder + PAVONIX_APP_ID ".desktop";
    const std::string metainfo = folder + PAVONIX_APP_ID ".metainfo.xml";
    int status;
    std::string out = TestRunShell("desktop-file-validate " + TestShellQuote(desktop), &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, "");
    out = TestRunShell("appstreamcli validate --pedantic --no-net " + TestShellQuote(metainfo),
                       &status);
    EXPECT_EQ(status, 0) << out;
    std::string d = TestReadFile(desktop), m = TestReadFile(metainfo);
    for (const std::string& code : Languages()) {
        SCOPED_TRACE(code);
        for (const char* key : {"GenericName", "Comment", "Keywords"})
            EXPECT_NE(d.find("\n" + std::string(key) + "[" + code + "]="), std::string::npos)
                << key;
        EXPECT_NE(m.find("<summary xml:lang=\"" + code + "\">"), std::string::npos);
        EXPECT_NE(m.find("<p xml:lang=\"" + code + "\">"), std::string::npos);
    }
    EXPECT_NE(m.find("<translation type=\"gettext\">pavonix</translation>"), std::string::npos);
}

// The help page of each language: the language's own lang attribute, and no paragraph left
// in English.
TEST_F(Catalogs, TheHelpPageOfEachLanguageIsTranslated) {
    std::string english = TestReadFile(PAVONIX_SOURCE_DIR "/resources/pavonix.htm");
    std::set<std::string> paragraphs;
    std::regex paragraph("<p>([^<]{40,})");
    for (std::sregex_iterator i(english.begin(), english.end(), paragraph), end; i != end; ++i)
        paragraphs.insert((*i)[1].str());
    ASSERT_GT(paragraphs.size(), 10u);
    for (const std::string& code : Languages()) {
        SCOPED_TRACE(code);
        std::string page =
            TestReadFile(PAVONIX_BINARY_DIR "/share/pavonix/pavonix." + code + ".htm");
        std::string tag = code;
        std::replace(tag.begin(), tag.end(), '_', '-');
        EXPECT_NE(page.find("<html lang=\"" + tag + "\">"), std::string::npos);
        for (const std::string& p : paragraphs)
            EXPECT_EQ(page.find(p), std::string::npos) << p;
    }
}

} // namespace
