// The sound buffer: a ring of 40 ms segments into which effect notes are queued by priority.
// QVRunSound plays one segment per step and starts the note's effect sample.
#pragma once

#include <cstdint>

enum { QV_SOUND_STEP_MS = 40 }; // a segment's time

struct SoundNote {
    int32_t note;     // 0 empty; QV_EFFECT_WAVE + k: effect sample k; below it: nothing
    int32_t priority; // a note replaces a segment's only with a strictly greater priority
    int32_t value;    // carried along for the trace
};
static_assert(sizeof(SoundNote) == 12, "segments are 12 bytes");

struct QVSoundBuffer {
    SoundNote* ring;      // null: no ring
    int32_t segmentCount; // never 0
    int32_t soundBufferPosition;
    uint32_t lastSoundStep; // 10 ms units
    // The output holds less than a step's sound: a note that finds the last step silent is
    // played at once rather than at the next step (QVSetPromptSound).
    uint8_t prompt;
    uint8_t lastStepSounded; // the last step started a note
};

extern QVSoundBuffer g_qvSoundBuffer;

// Frees the ring and goes back to the state at program start (100 segments, none made).
void QVResetSoundBuffer(void);

// Makes a ring of segments (after freeing the old one): 0 on success, -9 without memory;
// with 0 segments only frees it and returns 1.
int16_t QVSetSoundBufferLength(int16_t segments);
// Empties every segment and goes back to segment 0.
int16_t QVClearSoundBuffer(void);
// Writes count notes into consecutive segments from offset segments after the current one.
int16_t QVQueueSoundNotes(const SoundNote* notes, int32_t count, int32_t offset);
// At most one step per 40 ms: plays the current segment and moves on.
int16_t QVRunSound(void);
// Whether the output now open holds so little sound that waiting for the next step would be
// most of the time a note takes to be heard (the audio output says so when it opens).
void QVSetPromptSound(bool prompt);
