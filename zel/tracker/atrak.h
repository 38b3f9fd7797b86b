// atrak, the framework's tracker library: the sample mixer, and (later) the module player
// that drives it.
//
// The mixer plays up to 32 channels of 8-bit unsigned samples (128 is silence), each at a
// pitch given by a period, into 16-bit mono with integer arithmetic only. Between output
// blocks it calls a tick callback, so a player advances in step with the samples actually
// produced. Channels 0..3 are the sound effects' (zel/audio); music channels follow.
//
// Threads: the render runs on the audio thread under the mixer lock (QVEnterMixerLock,
// zel/audio/audio_output.h), and so does the tick callback. Whatever starts, stops or
// re-points a channel, or resets the mixer, from the main thread takes the same lock;
// setVolume alone may be called without it.
#pragma once

#include <cstdint>

enum { ATRAK_MAX_CHANNELS = 32, ATRAK_NOTES = 12 };

struct AtrakChannel {
    int32_t sampleBasePeriod; // scales a period into a rate; 0: the channel cannot play
    int32_t period;
    int32_t step;     // source bytes per output sample, 16.16 fixed point
    int16_t volume;   // multiplier of every source byte; read and written whole (setVolume)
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
    uint8_t plainMixing; // see atrakUsePlainMixing
};

// The program's one mixer.
extern AtrakMixer g_atrakMixer;
// The note period table: C, C#, D, ... B.
extern const int16_t g_atrakNotePeriods[ATRAK_NOTES];

// Zero-fills the mixer record, as at program start (no channels, no callback).
void atrakClearMixer(AtrakMixer* mixer);
// Mixes with the instructions every x86-64 has even where wider ones are at hand (the tests
// check that both ways give the same samples).
void atrakUsePlainMixing(AtrakMixer* mixer, bool plain);

// Null for an index outside 0..channels-1.
AtrakChannel* getChannel(AtrakMixer* mixer, int32_t index);
void setSampleRate(AtrakChannel* channel, uint16_t rate);
// Does not restart the channel: a playing channel goes on with its old data until started.
void setSample(AtrakChannel* channel, const uint8_t* start, const uint8_t* end,
               const uint8_t* loopStart, int32_t basePeriod);
void setVolume(AtrakChannel* channel, int16_t volume);
// note 0..11, octave 1..9.
void playNote(AtrakChannel* channel, int32_t octave, int32_t note);
void playPeriod(AtrakChannel* channel, int32_t period);
// Changes the pitch without restarting.
void setPeriod(AtrakChannel* channel, int32_t period);
void setSampleOffset(AtrakChannel* channel, uint32_t offset);
void stopChannel(AtrakChannel* channel);
void stopAllChannels(AtrakMixer* mixer);
void resetMixer(AtrakMixer* mixer, int32_t count);
void setMixerRate(AtrakMixer* mixer, uint16_t rate);
void setTickCallback(AtrakMixer* mixer, AtrakTickCallback callback, void* user);
void renderSamples(AtrakMixer* mixer, int16_t* outPtr, int32_t outSamples);
void playInterpolatedMono(AtrakMixer* mixer, int16_t* out, int32_t count);
