// The about box: its three pages, their addresses filled in, their alignment and length.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/dialogs/about.h"
#include "pavonix_identity.h"
#include "platform/backends/headless/headless.h"
#include "platform/plat_dialog.h"
#include "tests/support/test_support.h"
#include "tests/support/ui_fixture.h"
#include "zel/core/qv_app.h"

namespace {

struct Page {
    std::u16string text;
    bool centred;
};
std::vector<Page> g_pages;

// The about box's own procedure, with '~' taking down the page shown.
bool Probe(PlatWindow dialog, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    if (message == PLAT_MSG_CHAR && wparam == u'~') {
        char16_t text[600];
        PlatGetDlgItemText(dialog, APP_ABOUT_PAGE, text, 600);
        g_pages.push_back(
            Page{text, (PlatGetDlgItemStyle(dialog, APP_ABOUT_PAGE) & PLAT_SS_CENTER) != 0});
        return true;
    }
    return AppAboutDialogProc(dialog, message, wparam, lparam);
}

class AboutTest : public ::testing::Test {
  protected:
    void Start(const PlatResource* table = nullptr, uint32_t count = 0) {
        g_pages.clear();
        TestStartPlatform("", table, count);
        g_qvAppGlobals.mainWindow = TestCreateMainWindow();
    }
    void TearDown() override { g_qvAppGlobals.mainWindow = 0; }
    int Run(const std::string& script) {
        TestDrain();
        HeadlessLoadScript(script.c_str());
        return PlatDialogBox(APP_ABOUT_DIALOG, QVGetMainWindow(), Probe, 0);
    }
};

bool Has(const std::u16string& text, const std::u16string& part) {
    return text.find(part) != std::u16string::npos;
}

TEST_F(AboutTest, EachTabShowsItsPageWithTheAddressesFilledIn) {
    Start();
    // The tab strip has the focus; the arrow keys step through its tabs. The Done button ends it.
    EXPECT_EQ(Run("key ~\nkey right\nkey ~\nkey right\nkey ~\nkey left\nkey ~\ntap 225 -13\n"), 1);
    ASSERT_EQ(g_pages.size(), 4u);
    // The build's own addresses, or none while they are placeholders.
    std::string site = PAVONIX_ABOUT_SITE, support = PAVONIX_ABOUT_SUPPORT;
    std::u16string site16(site.begin(), site.end()), support16(support.begin(), support.end());
    if (site.empty())
        EXPECT_TRUE(Has(g_pages[0].text, u"developers\nCode: MIT."));
    else
        EXPECT_TRUE(Has(g_pages[0].text, u"\n" + site16 + u"\n"));
    EXPECT_TRUE(Has(g_pages[1].text, support.empty() ? u"came\nwith it." : support16.c_str()));
    EXPECT_TRUE(Has(g_pages[2].text, u"Programming:\n    "));
    EXPECT_EQ(g_pages[3].text, g_pages[1].text);
    for (const Page& p : g_pages)
        EXPECT_FALSE(Has(p.text, u"%")) << std::string(p.text.begin(), p.text.end());
    // Intro and Support are centred, the credits left-aligned.
    EXPECT_TRUE(g_pages[0].centred);
    EXPECT_TRUE(g_pages[1].centred);
    EXPECT_FALSE(g_pages[2].centred);
    EXPECT_TRUE(g_pages[3].centred);
}

TEST_F(AboutTest, TheIntroListsEveryKeyWithinTheLinesItsPageShows) {
    Start();
    Run("key ~\ntap 225 -13\n");
    ASSERT_FALSE(g_pages.empty());
    const std::u16string& intro = g_pages[0].text;
    for (const char16_t* key : {u"arrows", u"Enter/Space", u"Esc ", u"P pauses", u"F10/Alt",
                                u"F11 ", u"F12 ", u"M mute", u"Ctrl+Q", u"Ctrl+A"})
        EXPECT_TRUE(Has(intro, key))
            << std::string(key, key + std::char_traits<char16_t>::length(key));
    // The page's 95 dialog units hold eleven lines of the dialog font; a twelfth is cut off.
    EXPECT_LE(std::count(intro.begin(), intro.end(), u'\n') + 1, 11);
}

TEST_F(AboutTest, ItFillsTheScreenBetweenTheBarsOverTheMainWindow) {
    Start();
    static PlatRect box;
    static bool ownerEnabled = true;
    box = PlatRect{};
    g_testMessageHook = [](uint32_t message) {
        if (message != PLAT_MSG_TIMER || box.w) return;
        PlatGetWindowRect(TestFindWindow(u"PlatDialog"), &box);
        ownerEnabled = PlatIsWindowEnabled(QVGetMainWindow());
    };
    PlatSetTimer(QVGetMainWindow(), 3, 10);
    TestDrain();
    HeadlessLoadScript("wait 30\nkey enter\n");
    AppShowAbout();
    PlatKillTimer(QVGetMainWindow(), 3);
    EXPECT_EQ(box.x, 0);
    EXPECT_EQ(box.y, 26);
    EXPECT_EQ(box.w, 240);
    EXPECT_EQ(box.h, 268);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_EQ(TestFindWindow(u"PlatDialog"), 0u);
}

TEST_F(AboutTest, APageLongerThanItsBufferIsCutAt511Characters) {
    TestResourceSet res;
    res.Dialog(APP_ABOUT_DIALOG, PLAT_DLG_FULLSCREEN, 0, 0, 138, 154, u"",
               {{PLAT_CTL_TAB, APP_ABOUT_TABS, 1, 34, 135, 114, PLAT_CTS_TABSTOP, u""},
                {PLAT_CTL_STATIC, APP_ABOUT_PAGE, 5, 49, 127, 95, 0, u"before"}});
    // 490 + 19 + 20 characters once the site is in.
    res.String(1898, std::u16string(490, u'a') + u"%SITEURL%" + std::u16string(20, u'b'));
    res.String(7357, u"www.pavonix.example");
    res.String(7354, u"www.pavonix.example/support");
    res.String(1092, std::u16string(600, u's')); // cut when it is loaded
    Start(res.Table(), res.Count());
    Run("key ~\nkey right\nkey ~\nkey right\nkey ~\nkey enter\n");
    ASSERT_EQ(g_pages.size(), 3u);
    EXPECT_EQ(g_pages[0].text.size(), 511u);
    EXPECT_EQ(g_pages[0].text.substr(490, 19), u"www.pavonix.example");
    EXPECT_EQ(g_pages[0].text.substr(509), u"bb");
    EXPECT_EQ(g_pages[1].text, std::u16string(511, u's'));
    // A page without a text leaves what was shown, and its alignment, as it was.
    EXPECT_EQ(g_pages[2].text, g_pages[1].text);
    EXPECT_TRUE(g_pages[2].centred);
}

// The addresses are the build's: a build without them shows the pages with no address and no
// line left blank where one would be, each address alone going when only it is missing.
TEST_F(AboutTest, ItShowsOnlyTheAddressesTheBuildHas) {
    struct Case {
        const char16_t* site;
        const char16_t* support;
        const char16_t* intro;
        const char16_t* supportPage;
    };
    const Case cases[] = {
        {u"www.example.com", u"www.example.com/help", u"us\nwww.example.com\nCode",
         u"go to:\n\nwww.example.com/help"},
        {u"", u"www.example.com/help", u"us\nCode", u"go to:\n\nwww.example.com/help"},
        {u"www.example.com", u"", u"us\nwww.example.com\nCode", u"Read the documentation."},
        {u"", u"", u"us\nCode", u"Read the documentation."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.site, c.site + std::char_traits<char16_t>::length(c.site)));
        TestResourceSet res;
        res.Dialog(APP_ABOUT_DIALOG, PLAT_DLG_FULLSCREEN, 0, 0, 138, 154, u"",
                   {{PLAT_CTL_TAB, APP_ABOUT_TABS, 1, 34, 135, 114, PLAT_CTS_TABSTOP, u""},
                    {PLAT_CTL_STATIC, APP_ABOUT_PAGE, 5, 49, 127, 95, 0, u""}});
        res.String(1898, u"Copyright us\n%SITEURL%\nCode");
        res.String(1092, u"Support: go to:\n\n%SUPPORTURL%");
        res.String(1093, u"Read the documentation.");
        res.String(7357, c.site);
        res.String(7354, c.support);
        Start(res.Table(), res.Count());
        Run("key ~\nkey right\nkey ~\nkey enter\n");
        ASSERT_EQ(g_pages.size(), 2u);
        EXPECT_TRUE(Has(g_pages[0].text, c.intro));
        EXPECT_TRUE(Has(g_pages[1].text, c.supportPage));
        for (const Page& p : g_pages)
            EXPECT_FALSE(Has(p.text, u"%"));
    }
}

} // namespace
