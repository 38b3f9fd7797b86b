// The tracker player's record, and what every part of the player (the sequencer, player.h,
// and the effect commands, effects.h) reads and sets through it: the mixer channel of a music
// channel, its volume, the period of a note, the length of a tick.
#pragma once

#include <cstdint>

#include "zel/tracker/atrak.h"
#include "zel/tracker/module_file.h"

enum {
    ATRAK_VIBRATO_STEPS = 32,
    // Without a loaded module the callback only asks to be called again after this many.
    ATRAK_IDLE_SAMPLES = 8000,
    ATRAK_DEFAULT_PLAYER_VOLUME = 256,
    ATRAK_FIRST_MUSIC_CHANNEL = 4,
};

// One channel's part of a decoded row.
struct AtrakRowEntry {
    uint8_t note;       // 0 none; 254 note cut; 255 none
    uint8_t instrument; // 1-based; 0 none
    uint8_t volume;     // volume + 1; 0 none
    uint8_t command;    // S3M numbering, A = 1; 0 none
    uint8_t info;
};

struct AtrakChannelState {
    int16_t volume;     // normally 0..64
    int32_t period;     // the base period; vibrato offsets are not kept here
    uint8_t instrument; // 1-based; 0 none yet
    uint8_t volumeSlideMemory;
    int16_t portamentoAmount; // 4 x the last non-zero E, F or G parameter
    int32_t portamentoTarget;
    uint8_t vibratoDepth; // 4 x the low nibble of the last non-zero H parameter
    uint8_t vibratoSpeed;
    int8_t vibratoPosition; // -32..31
};

struct AtrakPlayer {
    AtrakModule* module;
    AtrakMixer* mixer;
    int32_t orderPosition;
    int32_t pattern;
    int32_t row;
    int32_t tick;
    int32_t elapsed; // output samples counted into the current tick
    int32_t tempo;
    int32_t samplesPerTick;
    int32_t speed;        // ticks per row
    int32_t playerVolume; // 0..512
    AtrakRowEntry rowBuffer[ATRAK_MAX_CHANNELS];
    const uint8_t* readPosition; // null: the pattern has no (more) data
    const uint8_t* readEnd;
    uint8_t newPattern; // the next first tick fetches a pattern from the order list
    AtrakChannelState channelState[ATRAK_MAX_CHANNELS];
    uint8_t pendingJump;
    uint8_t pendingOrder;
    uint8_t pendingRow;
    const uint8_t* vibratoTable;
    const int16_t* notePeriods;
    int16_t firstMusicChannel;
    int16_t musicChannelCount;
};

// The program's one player.
extern AtrakPlayer g_atrakPlayer;

// Back to the state at program start: no module, no mixer, player volume 256.
void AtrakResetPlayerRecord(AtrakPlayer* player);

// The mixer channel of music channel k; null when the mixer has no such channel.
AtrakChannel* AtrakMusicChannel(AtrakPlayer* player, int32_t k);
// Sets the mixer volume of music channel k from its channel state's volume.
void AtrakApplyChannelVolume(AtrakPlayer* player, int32_t k);
// sps / ((2 x tempo) / 5); 0 for a tempo whose divisor is 0.
int32_t AtrakSamplesPerTick(uint32_t sps, int32_t tempo);
// The period of an S3M note (octave in the high nibble, 0..11 in the low one); false for a
// low nibble outside the period table.
bool AtrakNotePeriod(const AtrakPlayer* player, uint8_t note, int32_t* period);
