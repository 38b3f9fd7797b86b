// The game's commands: the menu bar, its commands and the messages the game looks at first.
#include "platform/plat_process.h"
#include "platform/plat_window.h"
#include "zel/shell/app_hooks.h"

void AppSetupMenuBar(PlatWindow) {}

void AppOnMessage(PlatWindow, uint32_t message, uintptr_t, intptr_t) {
    if (message == PLAT_MSG_HELP) PlatStartProcess(u"peghelp.exe", u"file:pavonix.htm");
}

bool AppOnCommand(uint16_t) {
    return false;
}
