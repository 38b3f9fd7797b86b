// The browser's sound: the page's own audio worklet (platform/host/web/web_audio.js), which
// asks for samples as it plays; each request runs the program's pull on the page's thread,
// which stands for the audio thread while it runs.
#pragma once

#include <cstdint>

#include "platform/backend.h"

// The worklet itself is made at the player's first tap or key; until then nothing is played and
// the program's buffers wait.
bool WebAudioOpen(uint32_t rate, PlatAudioPull pull, void* user);
// Returns once the pull can no longer run.
void WebAudioClose(void);
