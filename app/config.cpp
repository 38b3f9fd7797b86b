// The game's configuration of the framework, and the table of hooks it hands the framework.
#include "app/config.h"

#include "app/commands.h"
#include "app/dialogs/name_dialog.h"
#include "app/hooks.h"
#include "app/language.h"
#include "app/layout.h"
#include "app/startup.h"
#include "resources/pavonix_ids.h"
#include "zel/core/qv_app.h"

static void InitConfig(void) {
    QVAppConfig& c = g_qvAppConfig;
    c.machineKeyStringId = APP_STR_MACHINE_KEY;
    c.userKeyStringId = APP_STR_USER_KEY;
    c.classIconId = APP_ICON;
    c.acceleratorTableId = APP_ACCELERATORS;
    c.classNameStringId = APP_STR_WINDOW_CLASS;
    c.windowTitleStringId = APP_STR_WINDOW_TITLE;
    c.menuBarId = APP_MENU_BAR;
    c.blobSlotCount = APP_BLOB_SLOTS;
    c.planeSlotCount = 0;
    c.musicFolder[0] = 0;
    c.highscoreVersion[0] = 0;
    c.highscoreVersion[1] = 0;
    // Before any text is read or picture loaded: the language the player chose, if any.
    AppShowStoredLanguage();
}

const QVAppHooks g_appHooks = {
    InitConfig,
    AppOnFirstRun,
    AppStartApplication,
    AppStopApplication,
    AppOnMessage,
    AppOnCommand,
    AppOnActivate,
    AppOnTimer,
    AppDrawCurrentScreen,
    AppOnStylus,
    AppOnChar,
    AppSetupMenuBar,
    // A qualifying score asks for the player's name with the game's dialog.
    AppRunNameDialog,
};
