// The framework's two stored blocks: read at start-up, written at shut-down, and between: the
// settings block within a second of a change, the timer block with each saved game.
#include "zel/store/settings.h"

#include <cstring>

#include "zel/core/qv_app.h"
#include "zel/core/state.h"
#include "zel/store/preferences.h"

QVSettingsBlock g_qvSettings;
bool g_qvSettingsLoaded;
QVSettingsWrites g_qvSettingsWrites;

enum : uint32_t { SETTINGS_WRITE_PERIOD = 100 }; // centiseconds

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
    // What was read is what the store holds: only a change is written.
    g_qvSettingsWrites.stored = g_qvSettings;
    g_qvSettingsWrites.known = true;
    g_qvSettingsWrites.lastLook = QVGetTime();
}

int16_t QVWriteTimerBlock(void) {
    return QVWritePreferences(SETTINGS_ID, TIMER_BLOCK_INDEX, &g_qvTimerBlock,
                              sizeof g_qvTimerBlock);
}

void QVTickSettings(void) {
    QVSettingsWrites& w = g_qvSettingsWrites;
    uint32_t now = QVGetTime();
    // Only between the start's reading and the exit's final write.
    if (!w.known || !g_qvSettingsLoaded || now - w.lastLook < SETTINGS_WRITE_PERIOD) return;
    w.lastLook = now;
    if (memcmp(&w.stored, &g_qvSettings, sizeof g_qvSettings) == 0) return;
    if (QVWritePreferences(SETTINGS_ID, SETTINGS_BLOCK_INDEX, &g_qvSettings, sizeof g_qvSettings) <
        0)
        return;
    w.stored = g_qvSettings;
    // A failure keeps the change for the next flush; the exit tells of it.
    QVFlushPreferences(QV_STORE_SNAPSHOT);
}

int16_t QVSaveFrameworkSettings(void) {
    int16_t timer = QVWriteTimerBlock();
    int16_t settings =
        QVWritePreferences(SETTINGS_ID, SETTINGS_BLOCK_INDEX, &g_qvSettings, sizeof g_qvSettings);
    if (settings == 0) g_qvSettingsWrites.stored = g_qvSettings;
    return timer < 0 ? timer : settings;
}
