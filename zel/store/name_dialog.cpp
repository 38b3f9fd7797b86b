// Runs the name dialog through the function the program installed.
#include "zel/store/name_dialog.h"

QVNameDialogRunner g_qvNameDialogRunner;

void QVSetNameDialogRunner(QVNameDialogRunner runner) {
    g_qvNameDialogRunner = runner;
}

int QVRunNameDialog(int16_t dialogId, QVNameDialogData* data) {
    if (!g_qvNameDialogRunner) return -1;
    return g_qvNameDialogRunner(dialogId, data);
}
