// The name dialog of a new high score.
#include "app/dialogs/name_dialog.h"

#include "platform/plat_dialog.h"
#include "platform/plat_msgbox.h"
#include "platform/plat_text.h"
#include "zel/core/qv_app.h"
#include "zel/shell/owner.h"

int AppRunNameDialog(int16_t dialogId, QVNameDialogData* data) {
    return PlatDialogBox(dialogId, QVGetMainWindow(), AppNameDialogProc,
                         reinterpret_cast<intptr_t>(data));
}

// Centred over the owner's client area; a negative offset becomes 0. With the input panel up
// it moves up as far as it must to stay clear of the panel, never above the client area.
static void CentreOverOwner(PlatWindow dialog) {
    PlatRect owner, box;
    if (!PlatGetWindowRect(PlatGetParent(dialog), &owner) || !PlatGetWindowRect(dialog, &box))
        return;
    int dx = (owner.w - box.w) / 2, dy = (owner.h - box.h) / 2;
    box.x = owner.x + (dx > 0 ? dx : 0);
    box.y = owner.y + (dy > 0 ? dy : 0);
    int clear = PlatInputPanelTop() - 2;
    if (box.y + box.h > clear) box.y = clear - box.h > owner.y ? clear - box.h : owner.y;
    PlatMoveWindow(dialog, &box);
}

static void OnInit(PlatWindow dialog, QVNameDialogData* data) {
    PlatShowInputPanel(dialog, true);
    CentreOverOwner(dialog);
    PlatSetWindowData(dialog, data);
    // The name typed last time, else the device owner's.
    QVOwnerRecord owner;
    owner.size = sizeof owner;
    QVGetOwnerName(&owner);
    char16_t name[sizeof owner.data / 2 + 1];
    QVOwnerNameText(&owner, name, sizeof name / sizeof name[0]);
    if (data && data->name[0]) PlatStrCopy16(name, sizeof name / sizeof name[0], data->name);
    // The field holds no more than the table keeps, so what the player sees is what is stored.
    PlatEditSetLimit(dialog, APP_NAME_FIELD, QV_NAME_DIALOG_NAME_CHARS - 1);
    PlatSetDlgItemText(dialog, APP_NAME_FIELD, name);
    PlatEditSetCapitalise(dialog, APP_NAME_FIELD, PLAT_CAPS_ALL_WORDS);
    PlatSetFocus(dialog);
}

// Ends the dialog as OK does: the score goes in with the name in the field.
static void Enter(PlatWindow dialog) {
    PlatEndDialog(dialog, 1);
    // The table keeps at most 7 characters of a name.
    if (auto* data = static_cast<QVNameDialogData*>(PlatGetWindowData(dialog)))
        PlatGetDlgItemText(dialog, APP_NAME_FIELD, data->name, QV_NAME_DIALOG_NAME_CHARS);
    PlatShowInputPanel(dialog, false);
}

bool AppNameDialogProc(PlatWindow dialog, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    switch (message) {
    case PLAT_MSG_INITDIALOG:
        OnInit(dialog, reinterpret_cast<QVNameDialogData*>(lparam));
        return true;
    case PLAT_MSG_CLOSE:
        // The program is ending (the window closed, Ctrl+Q, a request to stop): a finished
        // game's score is not dropped on the way out.
        Enter(dialog);
        return true;
    case PLAT_MSG_ACTIVATE:
        // Another program comes to the front (no window of this one takes over): this one may
        // be ended there without a word, so the score goes in now.
        if ((wparam & 0xFFFF) == PLAT_WA_INACTIVE && lparam == 0) Enter(dialog);
        return false;
    case PLAT_MSG_COMMAND: {
        int id = int(wparam & 0xFFFF);
        if (id == PLAT_ID_OK) {
            Enter(dialog);
            return true;
        }
        if (id == PLAT_ID_CANCEL) {
            PlatEndDialog(dialog, 2);
            PlatShowInputPanel(dialog, false);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}
