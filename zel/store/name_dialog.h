// The name dialog a qualifying score opens: the seam between the high score tables and the
// dialog that asks for the player's name.
#pragma once

#include <cstdint>

enum { QV_NAME_DIALOG_NAME_CHARS = 8 }; // 7 characters and the terminator

// Handed to the dialog when it opens: the score (not shown) and the name it fills in, which
// holds the name to offer (empty: the device owner's).
struct QVNameDialogData {
    uint32_t score;
    char16_t name[QV_NAME_DIALOG_NAME_CHARS];
};

// Runs dialog dialogId modally over the main window with data; returns the id of the button
// that ended it (1 OK, 2 Cancel), or -1 when no dialog could be shown.
typedef int (*QVNameDialogRunner)(int16_t dialogId, QVNameDialogData* data);

// Installs the function that runs the dialog; null: no dialog can be shown.
void QVSetNameDialogRunner(QVNameDialogRunner runner);
extern QVNameDialogRunner g_qvNameDialogRunner;
int QVRunNameDialog(int16_t dialogId, QVNameDialogData* data);
