// The about box and its pages. The page texts hold placeholders for the web and e-mail
// addresses, which come from string resources of their own. A build without addresses of its
// own leaves those strings empty: the box then shows no address at all.
#include "app/dialogs/about.h"

#include "platform/plat_dialog.h"
#include "platform/plat_msgbox.h"
#include "platform/plat_resources.h"
#include "platform/plat_text.h"
#include "resources/pavonix_ids.h"
#include "zel/core/messages.h"
#include "zel/core/qv_app.h"

// Runs the about box as one dialog whose single text item is refilled whenever the tab changes.
// The dialog procedure adds the tabs and shows page 0; after that, each selection change passes
// the tab's index to AppShowAboutPage. That index picks the text resource, so kPageText and
// kTabLabels must stay in the same order. The code keeps no state of its own between messages.
enum { PAGE_CHARS = 512 };

// Text resources of the Intro, Support and Credits pages.
static const int16_t kPageText[] = {APP_STR_ABOUT_INTRO, APP_STR_ABOUT_SUPPORT,
                                    APP_STR_ABOUT_CREDITS};

void AppShowAbout(void) {
    PlatDialogBox(APP_ABOUT_DIALOG, QVGetMainWindow(), AppAboutDialogProc, 0);
}

static bool HasString(int16_t id) {
    char16_t first[2];
    return PlatLoadString(id, first, 2) > 0;
}

// Takes out a placeholder whose address is empty, with the line break after it, so that no
// blank line stands where the address would be.
static void DropEmptyPlaceholder(char16_t* text, const char16_t* placeholder, int16_t id) {
    if (HasString(id)) return;
    char16_t* hit;
    while ((hit = const_cast<char16_t*>(PlatStrFind16(text, placeholder))) != nullptr) {
        size_t gone = PlatStrLen16(placeholder);
        if (hit[gone] == u'\n') gone++;
        for (char16_t* p = hit;; p++) {
            *p = p[gone];
            if (!*p) break;
        }
    }
}

void AppShowAboutPage(PlatWindow dialog, int page) {
    if (page < 0 || page > 2) return;
    char16_t text[PAGE_CHARS];
    // Without a support address the Support page is the one that sends nowhere.
    int16_t id = page == 1 && !HasString(APP_STR_SUPPORT_URL) ? int16_t(APP_STR_ABOUT_SUPPORT_LOCAL)
                                                              : kPageText[page];
    if (PlatLoadString(id, text, PAGE_CHARS) == 0) return;
    DropEmptyPlaceholder(text, u"%SITEURL%", APP_STR_SITE_URL);
    DropEmptyPlaceholder(text, u"%SUPPORTURL%", APP_STR_SUPPORT_URL);
    DropEmptyPlaceholder(text, u"%SUPPORTEMAIL%", APP_STR_SUPPORT_EMAIL);
    QVReplacePlaceholder(text, PAGE_CHARS, u"%SITEURL%", APP_STR_SITE_URL);
    QVReplacePlaceholder(text, PAGE_CHARS, u"%SUPPORTURL%", APP_STR_SUPPORT_URL);
    QVReplacePlaceholder(text, PAGE_CHARS, u"%SUPPORTEMAIL%", APP_STR_SUPPORT_EMAIL);
    uint32_t style = PlatGetDlgItemStyle(dialog, APP_ABOUT_PAGE);
    if (page == 2)
        style &= ~uint32_t(PLAT_SS_CENTER);
    else
        style |= PLAT_SS_CENTER;
    PlatSetDlgItemStyle(dialog, APP_ABOUT_PAGE, style);
    PlatSetDlgItemText(dialog, APP_ABOUT_PAGE, text);
}

bool AppAboutDialogProc(PlatWindow dialog, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    switch (message) {
    case PLAT_MSG_INITDIALOG:
        PlatTabInsertItem(dialog, APP_ABOUT_TABS, 0, PlatTranslate16(u"Intro"));
        PlatTabInsertItem(dialog, APP_ABOUT_TABS, 1, PlatTranslate16(u"Support"));
        PlatTabInsertItem(dialog, APP_ABOUT_TABS, 2, PlatTranslate16(u"Credits"));
        AppShowAboutPage(dialog, 0);
        PlatShellInitDialog(dialog, PLAT_SHIDI_SIZEDLG);
        return true;
    case PLAT_MSG_NOTIFY: {
        const PlatNotify* n = reinterpret_cast<const PlatNotify*>(lparam);
        if (!n || n->id != APP_ABOUT_TABS || n->code != PLAT_TCN_SELCHANGE) return false;
        AppShowAboutPage(dialog, PlatTabGetSelection(dialog, APP_ABOUT_TABS));
        return true;
    }
    case PLAT_MSG_COMMAND:
        if ((wparam & 0xFFFF) != PLAT_ID_OK) return false;
        PlatEndDialog(dialog, 1);
        return true;
    default:
        return false;
    }
}
