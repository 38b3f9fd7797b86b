// The host's audio output through an SDL audio device.
#pragma once

#include <cstdint>

#include "platform/backend.h"

// A small device buffer, so the port adds little to the latency of the program's own
// buffers.
enum { PLAT_SDL_AUDIO_SAMPLES = 512 };

bool SdlAudioOpen(uint32_t rate, PlatAudioPull pull, void* user);
// Returns once the callback can no longer run.
void SdlAudioClose(void);
// Closes the device and stops SDL's audio subsystem (the backend stops).
void SdlAudioShutdown(void);
