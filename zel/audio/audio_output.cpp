// Audio start and stop, and the wave output kept fed from the mixer.
#include "zel/audio/audio_output.h"

#include <cstring>

#include "platform/plat_time.h"
#include "zel/audio/sound_buffer.h"
#include "zel/audio/sound_effects.h"
#include "zel/core/services.h"
#include "zel/store/settings.h"
#include "zel/tracker/atrak.h"

enum {
    // Closing waits for queued buffers in passes of 100 ms, at most ten.
    QV_DRAIN_PASSES = 10,
    QV_DRAIN_PASS_MS = 100,
    QV_DEFAULT_VOLUME = 256,
};

QVAudioState g_qvAudio;

// Refills a finished buffer from the mixer and queues it again. False when the buffer is
// still queued or the device refused it.
static bool SubmitWaveBuffer(PlatWaveOut device, PlatWaveHeader* header) {
    uint32_t flags = PlatAtomicLoad(&header->flags);
    if (flags & PLAT_WAVE_DONE) {
        PlatWaveOutUnprepareHeader(device, header);
        PlatAtomicStore(&header->flags, 0u);
    } else if (flags & PLAT_WAVE_PREPARED) {
        return false;
    }
    if (!PlatAtomicLoad(&g_qvAudio.outputOpen)) return true;
    AtrakEnterMixerLock(&g_atrakMixer);
    AtrakRenderSamples(&g_atrakMixer, reinterpret_cast<int16_t*>(header->data),
                       int32_t(header->bufferLength / 2));
    AtrakLeaveMixerLock(&g_atrakMixer);
    if (PlatWaveOutPrepareHeader(device, header) != PLAT_WAVE_OK) return false;
    return PlatWaveOutWrite(device, header) == PLAT_WAVE_OK;
}

// Queues every buffer not queued, in order; with the mixer lock held.
static void SubmitWaveBuffers(PlatWaveOut device) {
    for (int32_t i = 0; i < g_qvAudio.bufferCount; ++i)
        SubmitWaveBuffer(device, &g_qvAudio.header[i]);
}

// The device's notification, on the audio thread. Every buffer is looked at, so a buffer
// that could not be queued before is tried again with another one's notification. The
// mixer lock is held over all, so the refills of one notification are never interleaved
// with the main thread queueing the buffers at opening.
static void WaveOutDone(PlatWaveOut device, uint32_t message, uintptr_t, uintptr_t, uintptr_t) {
    if (message != PLAT_WAVE_MSG_DONE) return;
    AtrakEnterMixerLock(&g_atrakMixer);
    SubmitWaveBuffers(device);
    AtrakLeaveMixerLock(&g_atrakMixer);
}

// The platform's choice of buffers when it has one that fits the samples' room, else two of
// 2000 samples.
static void ChooseWaveBuffers(uint32_t* count, uint32_t* samples) {
    uint32_t n = 0, length = 0;
    if (PlatWaveOutBufferLayout(&n, &length) && n >= 2 && n <= QV_WAVE_MAX_BUFFERS &&
        length >= QV_WAVE_MIN_BUFFER_SAMPLES &&
        uint64_t(n) * length <= uint64_t(QV_WAVE_BUFFERS) * QV_WAVE_BUFFER_SAMPLES) {
        *count = n;
        *samples = length;
        return;
    }
    *count = QV_WAVE_BUFFERS;
    *samples = QV_WAVE_BUFFER_SAMPLES;
}

static bool OpenWaveOutput(void) {
    if (PlatAtomicLoad(&g_qvAudio.outputOpen)) return true;
    if (!QVIsAudioAvailable() || !g_atrakMixer.lock) return false;
    uint32_t rate = g_atrakMixer.sps;
    PlatWaveFormat format = {PLAT_WAVE_FORMAT_PCM, 1, rate, rate * 2, 2, 16};
    PlatWaveOut device = nullptr;
    bool opened = false;
    // The device count is asked again before each try.
    for (uint32_t id = 0; !opened && id < PlatWaveOutDeviceCount(); ++id) {
        opened = PlatWaveOutOpen(&device, id, &format, WaveOutDone,
                                 reinterpret_cast<uintptr_t>(&g_atrakMixer)) == PLAT_WAVE_OK;
    }
    if (!opened) return false;
    g_qvAudio.device = device;
    uint32_t count = 0, length = 0;
    ChooseWaveBuffers(&count, &length);
    std::memset(g_qvAudio.header, 0, sizeof g_qvAudio.header);
    for (uint32_t i = 0; i < count; ++i) {
        PlatWaveHeader* header = &g_qvAudio.header[i];
        header->data = reinterpret_cast<uint8_t*>(g_qvAudio.samples + i * length);
        header->bufferLength = length * sizeof(int16_t);
    }
    AtrakEnterMixerLock(&g_atrakMixer);
    g_qvAudio.bufferCount = int32_t(count);
    PlatAtomicStore(&g_qvAudio.outputOpen, uint8_t(1));
    SubmitWaveBuffers(device);
    AtrakLeaveMixerLock(&g_atrakMixer);
    QVSetPromptSound(uint64_t(count) * length * 1000 < uint64_t(rate) * QV_SOUND_STEP_MS);
    return true;
}

static bool AnyWaveBufferBusy(void) {
    for (const PlatWaveHeader& header : g_qvAudio.header) {
        uint32_t flags = PlatAtomicLoad(&header.flags);
        if ((flags & PLAT_WAVE_PREPARED) && !(flags & PLAT_WAVE_DONE)) return true;
    }
    return false;
}

static bool CloseWaveOutput(void) {
    // First of all, so that notifications stop refilling.
    PlatAtomicStore(&g_qvAudio.outputOpen, uint8_t(0));
    QVSetPromptSound(false);
    PlatWaveOut device = g_qvAudio.device;
    if (!device) return true;
    for (int pass = 0; pass < QV_DRAIN_PASSES; ++pass) {
        bool busy = AnyWaveBufferBusy();
        PlatSleep(QV_DRAIN_PASS_MS);
        if (!busy) break;
    }
    PlatWaveOutReset(device);
    PlatWaveOutClose(device);
    g_qvAudio.device = nullptr;
    return true;
}

int16_t QVEnableAudioOutput(bool on) {
    if (on)
        OpenWaveOutput();
    else
        CloseWaveOutput();
    return 0;
}

// The samples, and with them the mixer; without samples there is no audio at all.
static void SetUpAudio(void) {
    if (QVLoadSampleResources() < 0) return;
    if (!g_qvSettings.audioSettingsInitialised) {
        g_qvSettings.effectsVolume = QV_DEFAULT_VOLUME;
        g_qvSettings.musicVolume = QV_DEFAULT_VOLUME;
        g_qvSettings.audioSettingsInitialised = 1;
    }
    AtrakEnterMixerLock(&g_atrakMixer);
    AtrakResetMixer(&g_atrakMixer, QV_EFFECT_CHANNELS);
    AtrakSetMixerRate(&g_atrakMixer, QV_OUTPUT_RATE);
    AtrakSetTickCallback(&g_atrakMixer, nullptr, nullptr);
    AtrakLeaveMixerLock(&g_atrakMixer);
}

int16_t QVStartAudio(void) {
    AtrakCreateMixerLock(&g_atrakMixer);
    QVSetSoundBufferLength(100);
    SetUpAudio();
    if (g_qvSettings.soundEffectsMode == 0) g_qvSettings.soundEffectsMode = QV_EFFECTS_ON;
    g_qvSoundBuffer.lastSoundStep = PlatGetTickCount() / 10;
    QVDebugLog(1, "QVStartAudio: audio is type %hd", short(QVGetAudioType()));
    QVEnableAudioOutput(true);
    return 0;
}

int16_t QVStopAudio(void) {
    QVSetSoundBufferLength(0);
    QVEnableAudioOutput(false);
    // The output is closed, so no audio thread is left to take the lock.
    AtrakDeleteMixerLock(&g_atrakMixer);
    return 0;
}

void QVResetAudioState(void) {
    CloseWaveOutput();
    std::memset(&g_qvAudio, 0, sizeof g_qvAudio);
}
