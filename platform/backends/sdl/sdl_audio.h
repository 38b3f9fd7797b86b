// The host's audio output through an SDL audio device.
#pragma once

#include <cstdint>

#include "platform/backend.h"

// What lies between a sound effect starting and its first sample leaving the device: the wait
// for the device's next pull, the program's queued buffers, then the buffer the device is
// playing. The program refills each buffer inside the device's pull as it runs out, so queued
// samples add only delay, never safety against a gap: the queue is kept shorter than the
// device buffer. Two buffers of 32 samples and a device buffer of 128 (at 22050 Hz: 3 ms and
// 6 ms) bring an effect out of the device within about 20 ms of the stylus, the sound buffer
// playing a note at once when its last step was silent.
enum {
    PLAT_SDL_AUDIO_SAMPLES = 128,
    PLAT_SDL_WAVE_BUFFERS = 2,
    PLAT_SDL_WAVE_BUFFER_SAMPLES = 32,
};

bool SdlAudioOpen(uint32_t rate, PlatAudioPull pull, void* user);
// Returns once the callback can no longer run.
void SdlAudioClose(void);
// Closes the device and stops SDL's audio subsystem (the backend stops).
void SdlAudioShutdown(void);
