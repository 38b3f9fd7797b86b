// The tracker player's record and what the sequencer and the effect commands share of it.
#include "zel/tracker/player_state.h"

#include <cstring>

#include "platform/plat_thread.h"

AtrakPlayer g_atrakPlayer;

void AtrakResetPlayerRecord(AtrakPlayer* player) {
    std::memset(player, 0, sizeof *player);
    player->playerVolume = ATRAK_DEFAULT_PLAYER_VOLUME;
}

// The player's state at program start, prepared before the program's entry runs.
[[maybe_unused]] static const bool s_playerPrepared =
    (AtrakResetPlayerRecord(&g_atrakPlayer), true);

int32_t AtrakSamplesPerTick(uint32_t sps, int32_t tempo) {
    int32_t divisor = (2 * tempo) / 5;
    return divisor > 0 ? int32_t(sps) / divisor : 0;
}

AtrakChannel* AtrakMusicChannel(AtrakPlayer* player, int32_t k) {
    AtrakMixer* mixer = player->mixer;
    int32_t index = player->firstMusicChannel + k;
    // A channel the mixer does not have is no channel at all, without a report on every tick.
    if (!mixer || index < 0 || index >= mixer->channels) return nullptr;
    return AtrakGetChannel(mixer, index);
}

void AtrakApplyChannelVolume(AtrakPlayer* player, int32_t k) {
    const AtrakModule* module = player->module;
    int32_t global = module ? module->globalVolume : 0;
    // The main thread recomputes the volumes while the audio thread may slide them: each value
    // is read and written whole.
    int32_t volume = PlatAtomicLoad(&player->channelState[k].volume);
    int32_t mixed = PlatAtomicLoad(&player->playerVolume) * ((volume * global) / 64) / 256;
    AtrakSetVolume(AtrakMusicChannel(player, k), int16_t(mixed));
}

bool AtrakNotePeriod(const AtrakPlayer* player, uint8_t note, int32_t* period) {
    int32_t n = note & 15;
    // The table has 12 notes: a low nibble of 12..15 (a damaged note, or the cut and empty
    // markers) has no period.
    if (n >= ATRAK_NOTES) return false;
    const int16_t* table = player->notePeriods ? player->notePeriods : g_atrakNotePeriods;
    *period = (int32_t(table[n]) * 16) >> ((note >> 4) + 1);
    return true;
}
