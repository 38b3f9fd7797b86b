// The framework's audio: start and stop, and the wave output fed from the mixer.
//
// Two wave buffers of 2000 samples alternate on the platform's wave-out device, or the more,
// shorter buffers the platform asks for (a desktop, for a short delay before a sound effect
// is heard), within the same 4000 samples; each one the device finishes is refilled from the
// mixer (zel/tracker/atrak.h) inside the device's notification, on the audio thread, and
// queued again, under the mixer's lock, which the main thread takes for its changes to the
// mixer and the music player.
#pragma once

#include <cstdint>

#include "platform/plat_audio.h"

enum {
    QV_WAVE_BUFFERS = 2,
    QV_WAVE_BUFFER_SAMPLES = 2000,
    // The most buffers the platform may ask for, and the fewest samples in each.
    QV_WAVE_MAX_BUFFERS = 8,
    QV_WAVE_MIN_BUFFER_SAMPLES = 32,
    QV_OUTPUT_RATE = 22050,
};

struct QVAudioState {
    uint8_t outputOpen; // read by the audio thread: PlatAtomicLoad/PlatAtomicStore
    PlatWaveOut device;
    PlatWaveHeader header[QV_WAVE_MAX_BUFFERS];
    int16_t samples[QV_WAVE_BUFFERS * QV_WAVE_BUFFER_SAMPLES]; // the buffers one after another
    int32_t bufferCount; // the headers in use while the output is open
};

extern QVAudioState g_qvAudio;

// Back to the state at program start (closing the output first).
void QVResetAudioState(void);

// The mixer's lock, sound buffer, samples, mixer at 22050 Hz with the four effect channels,
// output opened.
int16_t QVStartAudio(void);
// Frees the sound buffer, closes the output, deletes the mixer's lock.
int16_t QVStopAudio(void);
// Opens or closes the wave output (the main window's activation).
int16_t QVEnableAudioOutput(bool on);
