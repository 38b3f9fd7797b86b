// The keys of a dialog made of buttons.
#include "app/dialogs/button_keys.h"

#include "platform/plat_window.h"

// Turns Enter and the arrows into Space, Tab and Shift+Tab keydowns sent to the same dialog; Space
// and Tab themselves return false here, so a resent key is not translated again.
bool AppButtonKeys(PlatWindow dialog, uint32_t message, uintptr_t wparam) {
    if (message != PLAT_MSG_KEYDOWN) return false;
    uint32_t key = uint32_t(wparam);
    if (key == PLAT_KEY_ENTER) {
        PlatSendMessage(dialog, PLAT_MSG_KEYDOWN, PLAT_KEY_SPACE, 0);
        return true;
    }
    if (key != PLAT_KEY_LEFT && key != PLAT_KEY_RIGHT && key != PLAT_KEY_UP && key != PLAT_KEY_DOWN)
        return false;
    bool back = key == PLAT_KEY_LEFT || key == PLAT_KEY_UP;
    PlatSendMessage(dialog, PLAT_MSG_KEYDOWN, PLAT_KEY_TAB, back ? PLAT_MOD_SHIFT : 0);
    return true;
}
