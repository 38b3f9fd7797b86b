// The sound settings dialog: a volume slider and an On/Off pair for the music and for the
// sound effects, and a Default button. Every change applies at once, so it is heard while the
// dialog is open; letting go of the effects slider plays a test sound at the new volume.
#pragma once

#include <cstdint>

#include "platform/plat_types.h"
#include "resources/zel_ids.h"

enum {
    // The dialog QV_SOUND_SETTINGS_DIALOG and its controls QV_SOUND_... are named in the
    // resources.
    QV_SOUND_TEST_PRIORITY = 20,
};

// What the dialog keeps of its own: the sound it plays to try the effects volume (0: none).
struct QVSoundSettingsDialog {
    int32_t testSoundId;
};
extern QVSoundSettingsDialog g_qvSoundSettingsDialog;
void QVResetSoundSettingsDialog(void);

// Runs the dialog modally over the main window, then makes the main window active again.
void QVShowSoundSettings(int32_t testSoundId);
// The dialog's procedure.
bool QVSoundSettingsProc(PlatWindow dialog, uint32_t message, uintptr_t wparam, intptr_t lparam);
