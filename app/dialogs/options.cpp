// The options dialog. There is no Cancel: closing it always applies what the lists show.
#include "app/dialogs/options.h"

#include "app/game_record.h"
#include "app/saved_state.h"
#include "platform/plat_dialog.h"
#include "platform/plat_msgbox.h"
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

bool AppOptionsDialogProc(PlatWindow dialog, uint32_t message, uintptr_t wparam, intptr_t) {
    switch (message) {
    case PLAT_MSG_INITDIALOG:
        PlatShellInitDialog(dialog, PLAT_SHIDI_DONEBUTTON | PLAT_SHIDI_FULLSCREEN);
        PlatListAddItem(dialog, APP_OPTIONS_SHADING, u"On");
        PlatListAddItem(dialog, APP_OPTIONS_SHADING, u"Off");
        PlatListSetSelection(dialog, APP_OPTIONS_SHADING, g_appPrefs.shadingOff ? 1 : 0);
        PlatListAddItem(dialog, APP_OPTIONS_STYLUS, u"Tap and Drag");
        PlatListAddItem(dialog, APP_OPTIONS_STYLUS, u"Tap and Drop");
        PlatListSetSelection(dialog, APP_OPTIONS_STYLUS, g_appPrefs.stylusMode ? 1 : 0);
        PlatListAddItem(dialog, APP_OPTIONS_COLOURS, u"Standard");
        PlatListAddItem(dialog, APP_OPTIONS_COLOURS, u"Colour-blind");
        PlatListSetSelection(dialog, APP_OPTIONS_COLOURS, g_appPrefs.colourBlind == 1 ? 1 : 0);
        return true;
    case PLAT_MSG_COMMAND:
        if ((wparam & 0xFFFF) != PLAT_ID_OK) return false;
        PlatEndDialog(dialog, 1);
        TakeChoice(dialog, APP_OPTIONS_SHADING, &g_appPrefs.shadingOff);
        TakeChoice(dialog, APP_OPTIONS_STYLUS, &g_appPrefs.stylusMode);
        TakeByteChoice(dialog, APP_OPTIONS_COLOURS, &g_appPrefs.colourBlind);
        return true;
    default:
        return false;
    }
}
