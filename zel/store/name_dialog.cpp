// Runs the name dialog through the function the program installed.
#include "zel/store/name_dialog.h"

static QVNameDialogRunner s_nameDialogRunner;

void QVSetNameDialogRunner(QVNameDialogRunner runner) {
    s_nameDialogRunner = runner;
}

int QVRunNameDialog(int16_t dialogId, QVNameDialogData* data) {
    if (!s_nameDialogRunner) return -1;
    return s_nameDialogRunner(dialogId, data);
}
