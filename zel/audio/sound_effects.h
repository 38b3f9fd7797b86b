// Sound effects: the sample list read from the WAVE resources, which decides whether the
// program has audio at all, starting an effect on one of the four effect channels in turn, the
// effects mode and volume.
#pragma once

#include <cstdint>

#include "resources/zel_ids.h"

enum {
    QV_AUDIO_NONE = 0,
    QV_AUDIO_WAVE = 3,
    QV_EFFECT_CHANNELS = 4, // mixer channels 0..3; music channels follow
    QV_SAMPLE_SLOTS = 32,   // slot k holds WAVE resource QV_EFFECT_WAVE + k
    QV_EFFECTS_OFF = 1,
    QV_EFFECTS_ON = 3,
    // Every effect plays at one pitch: about 8008 source bytes a second.
    QV_EFFECT_BASE_PERIOD = 4281,
    QV_EFFECT_PERIOD = 856,
};

struct QVSampleSlot {
    uint8_t loaded;
    const uint8_t* resource;
    const uint8_t* data;
    uint32_t resourceSize;
    uint32_t dataLength;
    // From the "fmt " chunk, kept as found; playing does not consult them.
    uint16_t formatTag;
    uint16_t channels;
    uint32_t samplesPerSecond;
    uint32_t bytesPerSecond;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
};

struct QVEffects {
    int32_t audioType; // QV_AUDIO_WAVE, or QV_AUDIO_NONE once the sample list could not be read
    QVSampleSlot sample[QV_SAMPLE_SLOTS];
    uint8_t effectChannelTurn; // 0..3
    uint8_t musicAttached;     // a music module shares the mixer
};

extern QVEffects g_qvEffects;

// Back to the state at program start: no samples, audio of type QV_AUDIO_WAVE.
void QVResetEffects(void);

// Reads WAVE resources QV_EFFECT_WAVE + 0..31 into the sample list: 0 when at least one was read,
// -18 when none was, and there is no audio from then on. Does nothing (0) when there is none.
int16_t QVLoadSampleResources(void);
// Starts sample slot k on the next effect channel; slots from 32 on do not exist.
void QVStartEffectSample(int32_t k);

int32_t QVGetAudioType(void);
bool QVIsAudioAvailable(void);

// Stores the effects volume (0..512) and applies it to the effect channels at once.
int16_t QVSetSoundEffectVolume(int16_t volume);
void QVSetSoundEffectMode(int32_t mode);
int32_t QVGetSoundEffectMode(void);
// 0 while effects are off, else the effects volume.
int16_t QVGetEffectiveEffectsVolume(void);

// The music player tells when a module is attached to the mixer or released: the effect
// channels' volume is scaled by the mixer's channel count differently then.
void QVSetEffectsMusicAttached(bool attached);
