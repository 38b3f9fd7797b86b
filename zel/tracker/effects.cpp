// The effect commands: speed, jumps, volume slides, portamentos, vibrato, sample offset and
// tempo.
#include "zel/tracker/effects.h"

#include "platform/plat_thread.h"

// Carries out one music channel's pattern command in two parts: the first tick of a row stores
// parameters, jumps, tempo or offset, and the later ticks do the sliding. The parts meet in the
// channel state, where a zero parameter mostly leaves the earlier value in force, so the first
// tick's part has to run before the later ones. Slides change the stored period or volume and then
// pass the result on to the mixer channel. Vibrato alone bends the mixer's pitch and leaves the
// stored period as it was.
const uint8_t g_atrakVibratoTable[ATRAK_VIBRATO_STEPS] = {
    0,   24,  49,  74,  97,  120, 141, 161, 180, 197, 212, 224, 235, 244, 250, 253,
    255, 253, 250, 244, 235, 224, 212, 197, 180, 161, 141, 120, 97,  74,  49,  24};

// Both D and K come here, so they share one remembered parameter. The high digit slides up and the
// low one down, with 15 in the other digit marking a fine slide: 0x04 takes 4 off on each later
// tick, 0xF4 takes 4 off once, on the first.
void AtrakVolumeSlide(AtrakPlayer* player, int32_t k, uint8_t info, bool firstTick) {
    AtrakChannelState* state = &player->channelState[k];
    if (info != 0)
        state->volumeSlideMemory = info;
    else
        info = state->volumeSlideMemory;
    int32_t x = info >> 4, y = info & 15;
    int32_t v = state->volume;
    bool slides = !firstTick || player->module->fastVolumeSlides;
    // The order of the tests settles the parameters that fit two forms: 0x0F is a plain slide down
    // by 15, 0xF0 a plain slide up by 15, and 0xFF a fine slide down.
    if (x == 0) {
        if (slides) v -= y;
    } else if (y == 0) {
        if (slides) v += x;
    } else if (x == 15) {
        if (firstTick) v -= y; // fine slide down
    } else if (y == 15) {
        if (firstTick) v += x; // fine slide up
    }
    PlatAtomicStore(&state->volume, int16_t(v < 0 ? 0 : v > 64 ? 64 : v));
    AtrakApplyChannelVolume(player, k);
}

void AtrakPortamentoDown(AtrakPlayer* player, int32_t k) {
    AtrakChannelState* state = &player->channelState[k];
    if (state->portamentoAmount >= ATRAK_PORTAMENTO_LIMIT) return;
    int32_t period = state->period + state->portamentoAmount;
    state->period = period > ATRAK_PERIOD_MAX ? ATRAK_PERIOD_MAX : period;
    AtrakSetPeriod(AtrakMusicChannel(player, k), state->period);
}

void AtrakPortamentoUp(AtrakPlayer* player, int32_t k) {
    AtrakChannelState* state = &player->channelState[k];
    if (state->portamentoAmount >= ATRAK_PORTAMENTO_LIMIT) return;
    int32_t period = state->period - state->portamentoAmount;
    state->period = period <= ATRAK_PERIOD_MIN ? ATRAK_PERIOD_MIN : period;
    AtrakSetPeriod(AtrakMusicChannel(player, k), state->period);
}

// Moves toward the target from either side and stops on it: from 1000 with an amount of 64 and a
// target of 1040, 1064 is cut to 1040. ATRAK_PORTAMENTO_LIMIT does not apply here.
void AtrakTonePortamento(AtrakPlayer* player, int32_t k) {
    AtrakChannelState* state = &player->channelState[k];
    int32_t target = state->portamentoTarget;
    if (state->period < target) {
        state->period += state->portamentoAmount;
        if (state->period >= target) state->period = target;
    } else if (state->period > target) {
        state->period -= state->portamentoAmount;
        if (state->period <= target) state->period = target;
    }
    AtrakSetPeriod(AtrakMusicChannel(player, k), state->period);
}

void AtrakVibrato(AtrakPlayer* player, int32_t k) {
    AtrakChannelState* state = &player->channelState[k];
    int32_t p = state->vibratoPosition;
    const uint8_t* table = player->vibratoTable ? player->vibratoTable : g_atrakVibratoTable;
    // The table holds half a wave. Positions run from -32 to 31, and the negative ones read the
    // same half with the sign turned.
    int32_t d = (int32_t(table[p & 31]) * state->vibratoDepth) / 128;
    if (p < 0) d = -d;
    p += state->vibratoSpeed;
    // Wraps over the 64 positions of a full wave: 30 plus a speed of 4 gives 34, which becomes
    // -30.
    if (p > 31) p -= 64;
    state->vibratoPosition = int8_t(p);
    // Only the mixer's pitch moves; the next row start puts the base period back.
    AtrakSetPeriod(AtrakMusicChannel(player, k), int16_t(uint16_t(state->period + d)));
}

// E, F and G share this amount, so a zero parameter goes on with whichever of them set it last.
static void SetAmount(AtrakChannelState* state, uint8_t info) {
    if (info > 0) state->portamentoAmount = int16_t(4 * info);
}

static void SetVibrato(AtrakChannelState* state, uint8_t info) {
    if (info == 0) return;
    // Only a parameter of 0 keeps the old values; a single zero digit is stored, so 0x40 sets
    // speed 4 and depth 0.
    state->vibratoSpeed = info >> 4;
    state->vibratoDepth = uint8_t(4 * (info & 15));
}

void AtrakFirstTickEffect(AtrakPlayer* player, int32_t k, const AtrakRowEntry* entry) {
    AtrakChannelState* state = &player->channelState[k];
    uint8_t info = entry->info;
    int32_t period;
    switch (entry->command) {
    case ATRAK_CMD_SET_SPEED:
        player->speed = info;
        break;
    case ATRAK_CMD_JUMP_TO_ORDER:
        player->pendingJump = 1;
        player->pendingOrder = info;
        player->pendingRow = 0;
        break;
    case ATRAK_CMD_PATTERN_BREAK:
        // The row is a plain number, not two decimal digits.
        player->pendingJump = 1;
        // Overwrites the order of a B carried out earlier in the row; the cast wraps order 255 to
        // 0.
        player->pendingOrder = uint8_t(player->orderPosition + 1);
        player->pendingRow = info;
        break;
    case ATRAK_CMD_VOLUME_SLIDE:
        AtrakVolumeSlide(player, k, info, true);
        break;
    case ATRAK_CMD_PORTAMENTO_DOWN:
    case ATRAK_CMD_PORTAMENTO_UP:
        SetAmount(state, info);
        break;
    case ATRAK_CMD_TONE_PORTAMENTO:
        // A note outside the period table sets no target.
        if (entry->note != 0 && AtrakNotePeriod(player, entry->note, &period))
            state->portamentoTarget = period;
        SetAmount(state, info);
        break;
    case ATRAK_CMD_VIBRATO:
        SetVibrato(state, info);
        break;
    case ATRAK_CMD_VIBRATO_VOLUME:
        AtrakVolumeSlide(player, k, info, true);
        break;
    case ATRAK_CMD_SAMPLE_OFFSET:
        // Restarts the sample at the offset, 0x10 meaning byte 4096; an offset at or past its end
        // changes nothing.
        AtrakSetSampleOffset(AtrakMusicChannel(player, k), uint32_t(info) * 256);
        break;
    case ATRAK_CMD_SET_TEMPO: {
        // A tempo whose divisor (2 x tempo) / 5 is 0 cannot be played and is ignored.
        int32_t spt = AtrakSamplesPerTick(player->mixer ? player->mixer->sps : 0, info);
        // 3 is the lowest tempo accepted: 6 / 5 is 1, while 2 gives 4 / 5, which is 0.
        if ((2 * info) / 5 == 0) break;
        player->tempo = info;
        player->samplesPerTick = spt;
        break;
    }
    default:
        break; // I, J, L, M, N, P, Q, R, S and U to Z are not played
    }
}

void AtrakLaterTickEffect(AtrakPlayer* player, int32_t k, const AtrakRowEntry* entry) {
    switch (entry->command) {
    case ATRAK_CMD_VOLUME_SLIDE:
        AtrakVolumeSlide(player, k, entry->info, false);
        break;
    case ATRAK_CMD_PORTAMENTO_DOWN:
        AtrakPortamentoDown(player, k);
        break;
    case ATRAK_CMD_PORTAMENTO_UP:
        AtrakPortamentoUp(player, k);
        break;
    case ATRAK_CMD_TONE_PORTAMENTO:
        AtrakTonePortamento(player, k);
        break;
    case ATRAK_CMD_VIBRATO:
        AtrakVibrato(player, k);
        break;
    case ATRAK_CMD_VIBRATO_VOLUME:
        AtrakVolumeSlide(player, k, entry->info, false);
        AtrakVibrato(player, k);
        break;
    default:
        break;
    }
}
