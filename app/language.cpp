// The language chosen in the Options dialog, kept in the registry, and what showing another
// language takes: the pictures with words loaded again, the menu bar's texts.
#include "app/language.h"

#include <cstring>

#include "app/bar.h"
#include "app/layout.h"
#include "app/screens.h"
#include "app/states.h"
#include "platform/plat_menubar.h"
#include "platform/plat_registry.h"
#include "platform/plat_resources.h"
#include "platform/plat_text.h"
#include "resources/pavonix_ids.h"
#include "zel/core/qv_app.h"
#include "zel/graphics/blob_sets.h"
#include "zel/graphics/planes.h"

static const char16_t kValueName[] = u"Language";

static bool OpenKey(bool create, PlatKey* key) {
    char16_t path[256];
    if (PlatLoadString(APP_STR_USER_KEY, path, 256) == 0) return false;
    return PlatRegOpenKey(PLAT_REG_CURRENT_USER, path, create, key) == PLAT_REG_OK;
}

// A code the program can show: "en" or one of its languages.
static bool Known(const char* code) {
    if (std::strcmp(code, "en") == 0) return true;
    for (int i = 0; const PlatLanguage* l = PlatLanguageAt(i); ++i)
        if (std::strcmp(l->code, code) == 0) return true;
    return false;
}

void AppStoredLanguage(char* code, size_t cap) {
    if (cap == 0) return;
    code[0] = 0;
    PlatKey key;
    if (!OpenKey(false, &key)) return;
    char16_t value[APP_LANGUAGE_CODE_CHARS] = u"";
    uint32_t size = sizeof value;
    PlatRegType type;
    bool read = PlatRegQueryValue(key, kValueName, &type, value, &size) == PLAT_REG_OK &&
                type == PLAT_REG_STRING;
    PlatRegCloseKey(key);
    if (!read) return;
    value[APP_LANGUAGE_CODE_CHARS - 1] = 0;
    char narrow[APP_LANGUAGE_CODE_CHARS * 3];
    PlatUtf16To8(narrow, sizeof narrow, value);
    // A language the program no longer has, or an edited value, leaves the system's.
    if (Known(narrow) && std::strlen(narrow) < cap) std::strcpy(code, narrow);
}

void AppShowStoredLanguage(void) {
    char code[APP_LANGUAGE_CODE_CHARS];
    AppStoredLanguage(code, sizeof code);
    if (code[0]) PlatSetLanguage(code);
}

static bool StoreLanguage(const char* code) {
    PlatKey key;
    if (!OpenKey(true, &key)) return false;
    int status;
    if (code[0]) {
        char16_t value[APP_LANGUAGE_CODE_CHARS];
        size_t n = PlatUtf8To16(value, APP_LANGUAGE_CODE_CHARS, code);
        status = PlatRegSetValue(key, kValueName, PLAT_REG_STRING, value,
                                 uint32_t((n + 1) * sizeof(char16_t)));
    } else {
        status = PlatRegDeleteValue(key, kValueName);
        if (status == PLAT_REG_NOT_FOUND) status = PLAT_REG_OK;
    }
    return PlatRegCloseKey(key) == PLAT_REG_OK && status == PLAT_REG_OK;
}

// The pictures with words, and the menu bar's texts, as the language now shown has them.
static void TakeWordsAgain(void) {
    const int16_t firstSet = APP_BLOBS_TILES; // blob set 1
    QVLoadBlobSet(int16_t(APP_BLOBS_PANEL_WORDS - firstSet + 1), 0);
    QVLoadBlobSet(int16_t(APP_BLOBS_TITLE_BUTTONS - firstSet + 1), 0);
    QVLoadBlobSet(int16_t(APP_BLOBS_STAGE_START - firstSet + 1), 0); // the first tap's caption
    if (QVGetPlane(APP_TITLE_PLANE, 0)) {
        QVDeletePlane(APP_TITLE_PLANE);
        QVLoadPlane(APP_TITLE_PLANE);
    }
    g_appGameFrame.picture = 0; // the game frame's labels: loaded again, whichever gems
    AppUpdateGameFrame();
    g_appBoardLayer.drawn = 0;
    g_appBar.captionMarked = 0; // marked again at the new caption's size
    g_appTopLine.kept = 0;
    if (g_qvAppGlobals.menuBar) PlatMenuBarReloadTexts(g_qvAppGlobals.menuBar);
}

bool AppChooseLanguage(const char* code) {
    if (!code || (code[0] && !Known(code))) return false;
    bool stored = StoreLanguage(code);
    PlatSetLanguage(code[0] ? code : PlatSystemLanguage());
    TakeWordsAgain();
    return stored;
}
