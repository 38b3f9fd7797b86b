// The table of the framework's records.
#include "zel/shell/records.h"

#include <cstring>

#include "zel/audio/audio_output.h"
#include "zel/audio/sound_buffer.h"
#include "zel/audio/sound_effects.h"
#include "zel/audio/sound_settings.h"
#include "zel/core/app_hooks.h"
#include "zel/core/qv_app.h"
#include "zel/core/state.h"
#include "zel/graphics/blobs.h"
#include "zel/graphics/dirty_grid.h"
#include "zel/graphics/graphics.h"
#include "zel/graphics/screen_mode.h"
#include "zel/graphics/text.h"
#include "zel/shell/entry.h"
#include "zel/store/kgl_highscore.h"
#include "zel/store/save_report.h"
#include "zel/store/settings.h"
#include "zel/tracker/atrak.h"
#include "zel/tracker/module_file.h"
#include "zel/tracker/player.h"

static void ResetModule(void) {
    AtrakReleaseModule(&g_atrakPlayer, &g_atrakModule);
}
static void ResetPlayer(void) {
    AtrakResetPlayerRecord(&g_atrakPlayer);
}
// The output is closed by now (the audio's row comes first): no render takes the lock.
static void ResetMixer(void) {
    AtrakDeleteMixerLock(&g_atrakMixer);
    AtrakClearMixer(&g_atrakMixer);
}

#define QV_RECORD(r, image, reset)                                                                 \
    { &r, sizeof r, image, reset, #r }

// In the order they are reset: what refers to a record is put back before that record, the
// music before the audio output that mixes it, the output (and its thread) before the mixer,
// the fonts and blobs before the graphics context they were made in.
const QVRecord g_qvRecords[] = {
    QV_RECORD(g_atrakModule, nullptr, ResetModule),
    QV_RECORD(g_atrakPlayer, nullptr, ResetPlayer),
    QV_RECORD(g_qvAudio, nullptr, QVResetAudioState),
    QV_RECORD(g_atrakMixer, nullptr, ResetMixer),
    QV_RECORD(g_qvSoundBuffer, nullptr, QVResetSoundBuffer),
    QV_RECORD(g_qvEffects, nullptr, QVResetEffects),
    QV_RECORD(g_qvSoundSettingsDialog, nullptr, nullptr),
    QV_RECORD(g_kglHighscore, nullptr, KGLResetHighscore),
    QV_RECORD(g_qvFonts, nullptr, QVResetFonts),
    QV_RECORD(g_qvBlobs, nullptr, QVResetBlobs),
    QV_RECORD(g_qvGraphics, nullptr, QVResetGraphics),
    QV_RECORD(g_qvScreenMode, &kQVScreenModeAtStart, nullptr),
    QV_RECORD(g_kglIncremental, nullptr, nullptr),
    QV_RECORD(g_qvSettings, nullptr, nullptr),
    QV_RECORD(g_qvSettingsWrites, nullptr, nullptr),
    QV_RECORD(g_qvTimerBlock, nullptr, nullptr),
    QV_RECORD(g_qvSettingsLoaded, nullptr, nullptr),
    QV_RECORD(g_qvSaveReported, nullptr, nullptr),
    QV_RECORD(g_qvAppConfig, nullptr, nullptr),
    QV_RECORD(g_qvAppGlobals, nullptr, nullptr),
    QV_RECORD(g_qvAppHooks, nullptr, nullptr),
};
const int g_qvRecordCount = int(sizeof g_qvRecords / sizeof g_qvRecords[0]);

void QVResetFramework(void) {
    for (int i = 0; i < g_qvRecordCount; i++) {
        const QVRecord& r = g_qvRecords[i];
        if (r.reset)
            r.reset();
        else if (r.image)
            std::memcpy(r.record, r.image, r.size);
        else
            std::memset(r.record, 0, r.size);
    }
}
