// The options dialog. There is no Cancel: closing it always applies what the lists show.
#include "app/dialogs/options.h"

#include <cstring>

#include "app/game_record.h"
#include "app/language.h"
#include "app/saved_state.h"
#include "platform/plat_dialog.h"
#include "platform/plat_msgbox.h"
#include "platform/plat_resources.h"
#include "platform/plat_text.h"
#include "zel/core/qv_app.h"

void AppShowOptions(void) {
    PlatDialogBox(APP_OPTIONS_DIALOG, QVGetMainWindow(), AppOptionsDialogProc, 0);
    // What the player chose is kept now, not at the next save.
    AppStorePreferences();
    PlatSetActiveWindow(QVGetMainWindow());
    PlatSetFocus(QVGetMainWindow());
}

// A list's selection into a stored field: item 0 stores 0, item 1 stores 1, none leaves it.
static void TakeChoice(PlatWindow dialog, int list, uint32_t* field) {
    int choice = PlatListGetSelection(dialog, list);
    if (choice == 0 || choice == 1) *field = uint32_t(choice);
}

// The same for a one-byte field: an odd stored value (neither 0 nor 1) shows as item 0.
static void TakeByteChoice(PlatWindow dialog, int list, uint8_t* field) {
    uint32_t value = *field == 1;
    TakeChoice(dialog, list, &value);
    *field = uint8_t(value);
}

enum { NAME_CHARS = 64 };

// The name a language has in itself ("Deutsch"); language null: English, the program's own.
static void OwnName(const PlatLanguage* language, char16_t* out) {
    const PlatResource* name = PlatFindOwnResource(PLAT_RT_STRING, APP_STR_LANGUAGE_NAME);
    for (uint32_t i = 0; language && i < language->count; ++i) {
        const PlatResource& r = language->table[i];
        if (r.type == PLAT_RT_STRING && r.id == APP_STR_LANGUAGE_NAME) name = &r;
    }
    size_t n = name ? name->size / 2 : 0;
    if (n >= NAME_CHARS) n = NAME_CHARS - 1;
    if (n) std::memcpy(out, name->data, n * sizeof(char16_t));
    out[n] = 0;
}

// The list's languages after its first item (the system's), English (null) among them, in
// the order of their own names: the one at place index; false past the last.
static bool LanguageAt(int index, const PlatLanguage** language) {
    int count = PlatLanguageCount() + 1;
    char16_t name[NAME_CHARS], other[NAME_CHARS];
    for (int i = 0; i < count; ++i) {
        const PlatLanguage* l = i < count - 1 ? PlatLanguageAt(i) : nullptr;
        OwnName(l, name);
        int before = 0;
        for (int k = 0; k < count; ++k) {
            OwnName(k < count - 1 ? PlatLanguageAt(k) : nullptr, other);
            int order = PlatStrCmp16(other, name);
            if (order < 0 || (order == 0 && k < i)) ++before;
        }
        if (before == index) {
            *language = l;
            return true;
        }
    }
    return false;
}

static void FillLanguages(PlatWindow dialog) {
    char stored[APP_LANGUAGE_CODE_CHARS];
    AppStoredLanguage(stored, sizeof stored);
    char16_t name[NAME_CHARS];
    PlatLoadString(APP_STR_SYSTEM_LANGUAGE, name, NAME_CHARS);
    PlatListAddItem(dialog, APP_OPTIONS_LANGUAGE, name);
    int selected = 0;
    const PlatLanguage* l;
    for (int i = 0; LanguageAt(i, &l); ++i) {
        OwnName(l, name);
        PlatListAddItem(dialog, APP_OPTIONS_LANGUAGE, name);
        if (std::strcmp(l ? l->code : "en", stored) == 0) selected = i + 1;
    }
    PlatListSetSelection(dialog, APP_OPTIONS_LANGUAGE, selected);
}

// The language chosen in the list: "" for the system's.
static void TakeLanguage(PlatWindow dialog) {
    int choice = PlatListGetSelection(dialog, APP_OPTIONS_LANGUAGE);
    const PlatLanguage* l = nullptr;
    if (choice < 0 || (choice > 0 && !LanguageAt(choice - 1, &l))) return;
    const char* code = choice == 0 ? "" : l ? l->code : "en";
    char stored[APP_LANGUAGE_CODE_CHARS];
    AppStoredLanguage(stored, sizeof stored);
    if (std::strcmp(code, stored) != 0) AppChooseLanguage(code);
}

bool AppOptionsDialogProc(PlatWindow dialog, uint32_t message, uintptr_t wparam, intptr_t) {
    switch (message) {
    case PLAT_MSG_INITDIALOG:
        PlatShellInitDialog(dialog, PLAT_SHIDI_DONEBUTTON | PLAT_SHIDI_FULLSCREEN);
        PlatListAddItem(dialog, APP_OPTIONS_SHADING, PlatTranslate16(u"On"));
        PlatListAddItem(dialog, APP_OPTIONS_SHADING, PlatTranslate16(u"Off"));
        PlatListSetSelection(dialog, APP_OPTIONS_SHADING, g_appPrefs.shadingOff ? 1 : 0);
        PlatListAddItem(dialog, APP_OPTIONS_STYLUS, PlatTranslate16(u"Tap and Drag"));
        PlatListAddItem(dialog, APP_OPTIONS_STYLUS, PlatTranslate16(u"Tap and Drop"));
        PlatListSetSelection(dialog, APP_OPTIONS_STYLUS, g_appPrefs.stylusMode ? 1 : 0);
        PlatListAddItem(dialog, APP_OPTIONS_COLOURS, PlatTranslate16(u"Standard"));
        PlatListAddItem(dialog, APP_OPTIONS_COLOURS, PlatTranslate16(u"Colour-blind"));
        PlatListSetSelection(dialog, APP_OPTIONS_COLOURS, g_appPrefs.colourBlind == 1 ? 1 : 0);
        FillLanguages(dialog);
        return true;
    case PLAT_MSG_COMMAND:
        if ((wparam & 0xFFFF) != PLAT_ID_OK) return false;
        PlatEndDialog(dialog, 1);
        TakeChoice(dialog, APP_OPTIONS_SHADING, &g_appPrefs.shadingOff);
        TakeChoice(dialog, APP_OPTIONS_STYLUS, &g_appPrefs.stylusMode);
        TakeByteChoice(dialog, APP_OPTIONS_COLOURS, &g_appPrefs.colourBlind);
        TakeLanguage(dialog);
        return true;
    default:
        return false;
    }
}
