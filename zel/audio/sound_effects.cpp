// Sound effects: the sample list from the WAVE resources and the four effect channels.
#include "zel/audio/sound_effects.h"
#include "resources/zel_ids.h"

#include <cstring>

#include "platform/plat_resources.h"
#include "zel/core/qv_status.h"
#include "zel/core/services.h"
#include "zel/store/settings.h"
#include "zel/tracker/atrak.h"

enum {
    // RIFF/WAVE layout: the "fmt " chunk comes first, its fields end at byte 36.
    WAVE_FMT_SIZE = 16,
    WAVE_FMT_FIELDS = 20,
    WAVE_MIN_SIZE = 36,
    WAVE_CHUNK_HEADER = 8,
};

QVEffects g_qvEffects = {QV_AUDIO_WAVE, {}, 0, 0};

void QVResetEffects(void) {
    std::memset(&g_qvEffects, 0, sizeof g_qvEffects);
    g_qvEffects.audioType = QV_AUDIO_WAVE;
}

int32_t QVGetAudioType(void) {
    return g_qvEffects.audioType;
}

bool QVIsAudioAvailable(void) {
    return g_qvEffects.audioType != QV_AUDIO_NONE;
}

static uint16_t U16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
static uint32_t U32(const uint8_t* p) {
    return U16(p) | (uint32_t(U16(p + 2)) << 16);
}

// Reads one WAVE resource into a slot. The chunks after "fmt " are searched for "data" up to
// the resource's end, and a "data" chunk longer than what is left is cut to it.
static bool ReadSampleResource(QVSampleSlot* slot, int32_t id) {
    const PlatResource* r = PlatFindResource(PLAT_RT_WAVE, id);
    if (!r || !r->data || r->size < WAVE_MIN_SIZE) return false;
    const uint8_t* image = r->data;
    uint64_t size = r->size;
    uint64_t pos = WAVE_FMT_FIELDS + uint64_t(U32(image + WAVE_FMT_SIZE));
    while (pos + WAVE_CHUNK_HEADER <= size) {
        uint32_t chunkSize = U32(image + pos + 4);
        if (std::memcmp(image + pos, "data", 4) == 0) {
            uint64_t start = pos + WAVE_CHUNK_HEADER;
            uint64_t length = chunkSize < size - start ? chunkSize : size - start;
            slot->resource = image;
            slot->resourceSize = r->size;
            slot->data = image + start;
            slot->dataLength = uint32_t(length);
            const uint8_t* f = image + WAVE_FMT_FIELDS;
            slot->formatTag = U16(f);
            slot->channels = U16(f + 2);
            slot->samplesPerSecond = U32(f + 4);
            slot->bytesPerSecond = U32(f + 8);
            slot->blockAlign = U16(f + 12);
            slot->bitsPerSample = U16(f + 14);
            slot->loaded = 1;
            return true;
        }
        // Chunks are not padded to even sizes here.
        pos += WAVE_CHUNK_HEADER + uint64_t(chunkSize);
    }
    return false;
}

int16_t QVLoadSampleResources(void) {
    if (QVGetAudioType() == QV_AUDIO_NONE) return 0;
    std::memset(g_qvEffects.sample, 0, sizeof g_qvEffects.sample);
    QVDebugLog(1, "_LoadSampleResources: allocated structure list %lx",
               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(g_qvEffects.sample)));
    int loaded = 0;
    for (int32_t k = 0; k < QV_SAMPLE_SLOTS; ++k) {
        if (ReadSampleResource(&g_qvEffects.sample[k], QV_EFFECT_WAVE + k)) loaded += 1;
    }
    if (loaded > 0) return QV_OK;
    g_qvEffects.audioType = QV_AUDIO_NONE;
    return QV_ERR_NOT_AVAILABLE;
}

void QVStartEffectSample(int32_t k) {
    if (QVGetAudioType() == QV_AUDIO_NONE) return;
    if (k < 0 || k >= QV_SAMPLE_SLOTS) return;
    const QVSampleSlot* slot = &g_qvEffects.sample[k];
    // An unloaded slot silences its channel and still takes its turn.
    const uint8_t* data = slot->loaded ? slot->data : nullptr;
    uint32_t length = slot->loaded ? slot->dataLength : 0;
    AtrakChannel* channel = AtrakGetChannel(&g_atrakMixer, g_qvEffects.effectChannelTurn);
    AtrakEnterMixerLock(&g_atrakMixer);
    AtrakSetSample(channel, data, data + length, nullptr, QV_EFFECT_BASE_PERIOD);
    AtrakSetVolume(channel, g_qvSettings.effectsVolume);
    AtrakPlayPeriod(channel, QV_EFFECT_PERIOD);
    AtrakLeaveMixerLock(&g_atrakMixer);
    g_qvEffects.effectChannelTurn = uint8_t((g_qvEffects.effectChannelTurn + 1) & 3);
}

int16_t QVSetSoundEffectVolume(int16_t volume) {
    QVDebugLog(1, "QVSetSoundEffectVolume: setting volume set to %hd", volume);
    g_qvSettings.effectsVolume = volume;
    // With music the effects are raised against the module's channels, which share the
    // mixer's scale.
    int32_t n = g_atrakMixer.channels;
    int32_t scaled = g_qvEffects.musicAttached ? ((n / 2) * volume) / 4 : (volume * n) / 4;
    for (int i = 0; i < QV_EFFECT_CHANNELS; ++i) {
        AtrakSetVolume(&g_atrakMixer.channel[i], int16_t(scaled));
    }
    return 0;
}

void QVSetSoundEffectMode(int32_t mode) {
    g_qvSettings.soundEffectsMode = mode;
}

int32_t QVGetSoundEffectMode(void) {
    return g_qvSettings.soundEffectsMode;
}

int16_t QVGetEffectiveEffectsVolume(void) {
    return g_qvSettings.soundEffectsMode == QV_EFFECTS_OFF ? 0 : g_qvSettings.effectsVolume;
}

void QVSetEffectsMusicAttached(bool attached) {
    g_qvEffects.musicAttached = attached ? 1 : 0;
}
