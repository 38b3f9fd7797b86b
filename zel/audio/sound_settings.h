// The sound settings dialog: a volume slider and an On/Off pair for the music and for the
// sound effects, and a Default button. Every change applies at once, so it is heard while the
// dialog is open; letting go of the effects slider plays a test sound at the new volume.
#pragma once

#include <cstdint>

#include "platform/plat_types.h"

enum {
    QV_SOUND_SETTINGS_DIALOG = 6340,
    QV_SOUND_MUSIC_SLIDER = 101,
    QV_SOUND_EFFECTS_SLIDER = 102,
    QV_SOUND_DEFAULT = 106,
    QV_SOUND_MUSIC_OFF = 108,
    QV_SOUND_MUSIC_ON = 109,
    QV_SOUND_EFFECTS_OFF = 110,
    QV_SOUND_EFFECTS_ON = 111,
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
bool _SoundSettingsProc(PlatWindow dialog, uint32_t message, uintptr_t wparam, intptr_t lparam);
