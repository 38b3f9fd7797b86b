// The host's audio output through an SDL audio device.
#pragma once

#include <cstdint>

#include "platform/backend.h"

// What lies between a sound effect starting and its first sample reaching the device: the
// program's queued buffers, then the device's. The program refills each buffer inside the
// device's pull as it runs out, so queued samples add only delay, never safety against a gap:
// the queue is kept shorter than the device buffer. Two buffers of 64 samples and a device
// buffer of 256 (at 22050 Hz: 6 ms and 12 ms) bring an effect out about 50 ms after the
// stylus, the 40 ms steps of the program's sound buffer included.
enum {
    PLAT_SDL_AUDIO_SAMPLES = 256,
    PLAT_SDL_WAVE_BUFFERS = 2,
    PLAT_SDL_WAVE_BUFFER_SAMPLES = 64,
};

bool SdlAudioOpen(uint32_t rate, PlatAudioPull pull, void* user);
// Returns once the callback can no longer run.
void SdlAudioClose(void);
// Closes the device and stops SDL's audio subsystem (the backend stops).
void SdlAudioShutdown(void);
