// The effect commands of the pattern data that the player carries out: A, B, C, D, E, F, G,
// H, K, O and T, each with a part for the first tick of the row and, for some, a part for the
// later ticks. Every other command is ignored.
#pragma once

#include <cstdint>

#include "zel/tracker/player_state.h"

enum {
    ATRAK_CMD_SET_SPEED = 1,       // A
    ATRAK_CMD_JUMP_TO_ORDER = 2,   // B
    ATRAK_CMD_PATTERN_BREAK = 3,   // C
    ATRAK_CMD_VOLUME_SLIDE = 4,    // D
    ATRAK_CMD_PORTAMENTO_DOWN = 5, // E
    ATRAK_CMD_PORTAMENTO_UP = 6,   // F
    ATRAK_CMD_TONE_PORTAMENTO = 7, // G
    ATRAK_CMD_VIBRATO = 8,         // H
    ATRAK_CMD_VIBRATO_VOLUME = 11, // K
    ATRAK_CMD_SAMPLE_OFFSET = 15,  // O
    ATRAK_CMD_SET_TEMPO = 20,      // T
    // The period limits of the portamento commands.
    ATRAK_PERIOD_MAX = 27392,
    ATRAK_PERIOD_MIN = 56,
    // A portamento amount from here on (a parameter of 0x38 or more) slides nothing.
    ATRAK_PORTAMENTO_LIMIT = 224,
};

// floor(255 sin(pi k / 32)), k = 0..31: the vibrato's wave.
extern const uint8_t g_atrakVibratoTable[ATRAK_VIBRATO_STEPS];

// Music channel k's command, on the first tick of its row (right after AtrakPlayRowNote).
void AtrakFirstTickEffect(AtrakPlayer* player, int32_t k, const AtrakRowEntry* entry);
// Music channel k's command, on the later ticks of its row.
void AtrakLaterTickEffect(AtrakPlayer* player, int32_t k, const AtrakRowEntry* entry);

void AtrakVolumeSlide(AtrakPlayer* player, int32_t k, uint8_t info, bool firstTick);
void AtrakPortamentoDown(AtrakPlayer* player, int32_t k);
void AtrakPortamentoUp(AtrakPlayer* player, int32_t k);
void AtrakTonePortamento(AtrakPlayer* player, int32_t k);
void AtrakVibrato(AtrakPlayer* player, int32_t k);
