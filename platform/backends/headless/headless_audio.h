// The headless backend's sound output: played in step with the virtual clock, and written to
// a WAV file when one is asked for.
//
// While the output is open, every move of the clock plays exactly the samples that fell due,
// on the main thread before the move returns, so the same script always plays the same
// samples at the same virtual times.
//
// The capture (--audio-out FILE.wav) is a 16-bit mono PCM WAV at the output's rate holding
// everything played while the output was open, in order; the time the output was closed is
// left out. So that a sample can be placed in time, a chunk "open" before the "data" chunk
// lists the openings: a 32-bit count, then per opening (up to HEADLESS_CAPTURE_OPENINGS) the
// virtual clock in milliseconds when it opened and the index of its first sample in "data".
// The file is created at the first opening and its sizes are brought up to date at every
// closing.
#pragma once

#include <cstdint>

#include "platform/backend.h"

enum { HEADLESS_CAPTURE_OPENINGS = 64 };

bool HeadlessAudioOpen(uint32_t rate, PlatAudioPull pull, void* user);
void HeadlessAudioClose(void);

// For tests: capture to path instead of the --audio-out file (null: back to the option).
// The next opening starts a new file.
void HeadlessAudioSetCapturePath(const char* path);
// Samples played since the output was last opened.
uint64_t HeadlessAudioSamplesPlayed(void);
