// The framework's two stored blocks: read once at start-up, written once at shut-down.
#include "zel/store/settings.h"

#include <cstring>

#include "zel/core/state.h"
#include "zel/store/preferences.h"

QVSettingsBlock g_qvSettings;

enum : uint16_t { SETTINGS_ID = QVPrefsId('Q', 'V') };
enum { TIMER_BLOCK_INDEX = 0, SETTINGS_BLOCK_INDEX = 1 };
enum : int32_t { SOUND_EFFECTS_ON = 3 };

void QVResetSettings(void) {
    memset(&g_qvSettings, 0, sizeof g_qvSettings);
}

void QVLoadFrameworkSettings(void) {
    memset(&g_qvTimerBlock, 0, sizeof g_qvTimerBlock);
    QVResetSettings();
    if (QVReadPreferences(SETTINGS_ID, TIMER_BLOCK_INDEX, &g_qvTimerBlock, sizeof g_qvTimerBlock) <
        0)
        QVResetTimerBlock();
    if (QVReadPreferences(SETTINGS_ID, SETTINGS_BLOCK_INDEX, &g_qvSettings, sizeof g_qvSettings) <
        0) {
        // A value of the wrong length may have left some of its bytes behind.
        QVResetSettings();
        g_qvSettings.soundEffectsMode = SOUND_EFFECTS_ON;
    }
}

int16_t QVSaveFrameworkSettings(void) {
    int16_t timer =
        QVWritePreferences(SETTINGS_ID, TIMER_BLOCK_INDEX, &g_qvTimerBlock, sizeof g_qvTimerBlock);
    int16_t settings =
        QVWritePreferences(SETTINGS_ID, SETTINGS_BLOCK_INDEX, &g_qvSettings, sizeof g_qvSettings);
    return timer < 0 ? timer : settings;
}
