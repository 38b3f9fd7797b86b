// The new high score's name dialog: the owner's name to start with, capitalised as it is
// typed, with the input panel raised while it is open.
#pragma once

#include <cstdint>

#include "platform/plat_types.h"
#include "resources/pavonix_ids.h"
#include "zel/core/app_hooks.h"

// The dialog procedure of the template QV_NAME_DIALOG (its field APP_NAME_FIELD); its parameter is
// the QVNameDialogData.
bool AppNameDialogProc(PlatWindow dialog, uint32_t message, uintptr_t wparam, intptr_t lparam);
// Runs the name dialog over the main window (the runNameDialog hook).
int AppRunNameDialog(int16_t dialogId, QVNameDialogData* data);
