// The framework's start and stop, and the report of a failed start.
#include "platform/plat_random.h"
#include "platform/plat_time.h"
#include "resources/zel_ids.h"
#include "zel/audio/audio_output.h"
#include "zel/core/app_hooks.h"
#include "zel/core/messages.h"
#include "zel/core/qv_app.h"
#include "zel/core/qv_status.h"
#include "zel/core/services.h"
#include "zel/core/state.h"
#include "zel/graphics/engine.h"
#include "zel/graphics/graphics.h"
#include "zel/graphics/text.h"
#include "zel/shell/entry.h"
#include "zel/store/preferences.h"
#include "zel/store/save_report.h"
#include "zel/store/settings.h"

int16_t QVStartApplication(void) {
    // The framework settings come first; a first start has the defaults.
    QVLoadFrameworkSettings();
    g_qvSettingsLoaded = true;
    QVReportStoreDamage();
    // Records put into the store change it in memory; its file is written when the game stores
    // itself, within a second of a changed setting, and at once (reaching the disk) for the
    // first-run mark, a new high score and the exit.
    QVDeferPreferenceWrites(true);
    // A folder nothing can be stored in is said once, now; the game still runs.
    QVCheckStoreFolders();
    PlatSeedRandom(PlatGetTickCount());
    int16_t graphics = QVStartGraphics();
    if (graphics < 0) return graphics;
    QVStartAudio();
    int16_t fonts = QVStartFonts();
    if (fonts < 0) return fonts;
    if (!g_qvSettings.firstRunDone) {
        int16_t status = g_qvAppHooks.onFirstRun ? g_qvAppHooks.onFirstRun() : 0;
        if (status < 0) {
            QVDebugLog(8, "QVStartApplication: AppOnFirstRun returned error status %hd", status);
            return status;
        }
        g_qvSettings.firstRunDone = 1;
        // Kept at once: the first run must not come again after a crash.
        int16_t saved = QVSaveFrameworkSettings();
        int16_t flushed = QVFlushPreferences(QV_STORE_DURABLE);
        QVReportSave(QV_SAVE_SETTINGS, saved < 0 ? saved : flushed);
    }
    g_qvAppGlobals.lastFrameTime = QVGetTime();
    g_qvAppGlobals.applicationStarted = 1;
    int16_t status = g_qvAppHooks.startApplication ? g_qvAppHooks.startApplication() : 0;
    // The game's start read more of the stores (the machine's, the tables).
    QVReportStoreDamage();
    return status < 0 ? status : 0;
}

void QVStopApplication(void) {
    if (g_qvAppGlobals.applicationStarted && g_qvAppHooks.stopApplication)
        g_qvAppHooks.stopApplication();
    QVStopFonts();
    QVStopAudio();
    QVStopGraphics();
    if (g_qvSettingsLoaded) {
        int16_t saved = QVSaveFrameworkSettings();
        // Everything the run changed in the store, the framework's blocks last, in one write
        // that reaches the disk before the program ends.
        int16_t flushed = QVFlushPreferences(QV_STORE_DURABLE);
        QVReportSave(QV_SAVE_SETTINGS, saved < 0 ? saved : flushed);
    }
    g_qvSettingsLoaded = false;
}

void QVReportStartError(int16_t status) {
    int16_t id;
    switch (status) {
    case QV_ERR_ALREADY_RUNNING:
        return; // another copy runs: it has been brought to the front instead
    case QV_ERR_NO_MEMORY:
        id = QV_MSG_NO_HEAP_MEMORY;
        break;
    case QV_ERR_NO_SURFACE:
        id = QV_MSG_NO_MEMORY;
        break;
    case QV_ERR_NO_SCREEN_MODE:
        id = QV_MSG_NO_SCREEN_MODE;
        break; // no text in the resources: nothing is shown
    default:
        id = QV_MSG_INTERNAL_ERROR;
        break;
    }
    QVShowMessage(id);
}
