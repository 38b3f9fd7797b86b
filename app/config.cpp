// The game's configuration of the framework.
#include "app/commands.h"
#include "app/dialogs/name_dialog.h"
#include "zel/shell/app_hooks.h"
#include "zel/shell/qv_app.h"

void AppInitConfig(void) {
    QVAppConfig& c = g_qvAppConfig;
    c.machineKeyStringId = 7423;
    c.userKeyStringId = 7422;
    c.classIconId = 10;
    c.acceleratorTableId = 11;
    c.classNameStringId = 7421;
    c.windowTitleStringId = 7420;
    c.menuBarId = 7800;
    c.blobSlotCount = 88;
    c.planeSlotCount = 0;
    c.menuBarSetupCallback = AppSetupMenuBar;
    c.musicFolder[0] = 0;
    c.highscoreVersion[0] = 0;
    c.highscoreVersion[1] = 0;
    // A qualifying score asks for the player's name with the game's dialog.
    QVSetNameDialogRunner(AppRunNameDialog);
}
