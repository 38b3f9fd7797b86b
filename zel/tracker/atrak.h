// atrak, the framework's tracker library: the sample mixer and its lock (the module file and
// the player that drive it are module_file.h and player.h).
//
// The mixer plays up to 32 channels of 8-bit unsigned samples (128 is silence), each at a
// pitch given by a period, into 16-bit mono with integer arithmetic only. Between output
// blocks it calls a tick callback, so a player advances in step with the samples actually
// produced. Channels 0..3 are the sound effects' (zel/audio); music channels follow.
//
// Threads: the render runs on the audio thread under the mixer's lock, and so does the tick
// callback. Whatever starts, stops or re-points a channel, or resets the mixer or the player,
// from the main thread takes the same lock; AtrakSetVolume alone may be called without it.
#pragma once

#include <cstdint>

#include "platform/plat_thread.h"

enum { ATRAK_MAX_CHANNELS = 32, ATRAK_NOTES = 12 };

struct AtrakChannel {
    int32_t sampleBasePeriod; // scales a period into a rate; 0: the channel cannot play
    int32_t period;
    int32_t step;     // source bytes per output sample, 16.16 fixed point
    int16_t volume;   // multiplier of every source byte; read and written whole (AtrakSetVolume)
    int32_t fraction; // fractional source position, 0..65535
    const uint8_t* startPtr;
    const uint8_t* currentPtr;   // null: silent
    const uint8_t* loopStartPtr; // null: no loop
    const uint8_t* endPtr;       // one past the last byte
    uint16_t sps;
    const int16_t* notePeriods; // ATRAK_NOTES periods, C to B
    // The last source value taken, for smoothing. 32 bits, since a byte times the effects
    // volume (up to 512) reaches -65536.
    int32_t previousValue;
    // The end and loop start of the data being played, taken when the channel is started or
    // re-pointed: a sample set while the channel plays takes effect at its next start.
    const uint8_t* playingEndPtr;
    const uint8_t* playingLoopPtr; // null: falls silent at the end
};

struct AtrakMixer;
// Called between output samples with the samples produced since its last call; returns how
// many to produce before the next call (at least 1).
typedef int32_t (*AtrakTickCallback)(AtrakMixer* mixer, void* user, int32_t samplesSinceTick);

struct AtrakMixer {
    AtrakChannel channel[ATRAK_MAX_CHANNELS];
    int32_t channels; // mixed as 0..channels-1
    uint16_t sps;
    AtrakTickCallback tickCallback;
    void* tickUser;
    int32_t samplesUntilTick;
    int32_t samplesSinceTick;
    uint8_t plainMixing; // see AtrakUsePlainMixing
    // Keeps the render on the audio thread apart from the main thread's changes; re-entrant.
    // Made while an audio thread may render (the framework's audio start to its stop).
    PlatLock lock;
};

// The program's one mixer.
extern AtrakMixer g_atrakMixer;
// The note period table: C, C#, D, ... B.
extern const int16_t g_atrakNotePeriods[ATRAK_NOTES];

// Zero-fills the mixer record, as at program start (no channels, no callback, no lock): a lock
// made for it is deleted first (AtrakDeleteMixerLock).
void AtrakClearMixer(AtrakMixer* mixer);
// Mixes with the instructions every x86-64 has even where wider ones are at hand (the tests
// check that both ways give the same samples).
void AtrakUsePlainMixing(AtrakMixer* mixer, bool plain);

// The mixer's lock: made once (false without the memory for it), deleted when no render can
// run any more. Without a lock there is no audio thread, and entering and leaving do nothing;
// a null mixer has no lock either.
bool AtrakCreateMixerLock(AtrakMixer* mixer);
void AtrakDeleteMixerLock(AtrakMixer* mixer);
void AtrakEnterMixerLock(AtrakMixer* mixer);
void AtrakLeaveMixerLock(AtrakMixer* mixer);

// Null for an index outside 0..channels-1.
AtrakChannel* AtrakGetChannel(AtrakMixer* mixer, int32_t index);
void AtrakSetSampleRate(AtrakChannel* channel, uint16_t rate);
// Does not restart the channel: a playing channel goes on with its old data until started.
void AtrakSetSample(AtrakChannel* channel, const uint8_t* start, const uint8_t* end,
                    const uint8_t* loopStart, int32_t basePeriod);
void AtrakSetVolume(AtrakChannel* channel, int16_t volume);
// note 0..11, octave 1..9.
void AtrakPlayNote(AtrakChannel* channel, int32_t octave, int32_t note);
void AtrakPlayPeriod(AtrakChannel* channel, int32_t period);
// Changes the pitch without restarting.
void AtrakSetPeriod(AtrakChannel* channel, int32_t period);
void AtrakSetSampleOffset(AtrakChannel* channel, uint32_t offset);
void AtrakStopChannel(AtrakChannel* channel);
void AtrakStopAllChannels(AtrakMixer* mixer);
void AtrakResetMixer(AtrakMixer* mixer, int32_t count);
void AtrakSetMixerRate(AtrakMixer* mixer, uint16_t rate);
void AtrakSetTickCallback(AtrakMixer* mixer, AtrakTickCallback callback, void* user);
void AtrakRenderSamples(AtrakMixer* mixer, int16_t* outPtr, int32_t outSamples);
void AtrakPlayInterpolatedMono(AtrakMixer* mixer, int16_t* out, int32_t count);
