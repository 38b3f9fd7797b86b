// The tracker player: order list, patterns, rows and ticks, and the notes of each row.
#include "zel/tracker/player.h"

#include <cstddef>
#include <cstring>

#include "platform/plat_thread.h"
#include "zel/tracker/effects.h"

void AtrakResetPlayer(AtrakPlayer* player) {
    AtrakMixer* mixer = player->mixer;
    AtrakEnterMixerLock(mixer);
    const AtrakModule* module = player->module;
    if (mixer) AtrakStopAllChannels(mixer);
    if (module && module->loaded) {
        player->tempo = module->initialTempo;
        player->samplesPerTick = AtrakSamplesPerTick(mixer ? mixer->sps : 0, player->tempo);
        player->speed = module->initialSpeed;
    }
    player->newPattern = 1;
    player->vibratoTable = g_atrakVibratoTable;
    player->notePeriods = g_atrakNotePeriods;
    player->orderPosition = 0;
    player->pattern = 0;
    player->row = 0;
    player->tick = 0;
    player->elapsed = 0;
    // The callback runs before the next rendered sample.
    if (mixer) {
        mixer->samplesUntilTick = 0;
        mixer->samplesSinceTick = 0;
    }
    AtrakLeaveMixerLock(mixer);
}

void AtrakAttachModule(AtrakPlayer* player, AtrakMixer* mixer, AtrakModule* module) {
    // Every render runs under the mixer's lock, so holding it over the whole rebuild is all it
    // takes to keep a render from seeing half of it: no need to wait for the audio thread.
    AtrakEnterMixerLock(mixer);
    AtrakSetTickCallback(mixer, nullptr, nullptr);
    if (player->mixer) AtrakStopAllChannels(player->mixer);
    player->firstMusicChannel = ATRAK_FIRST_MUSIC_CHANNEL;
    player->mixer = mixer;
    player->module = module;
    player->musicChannelCount = int16_t(AtrakCountModuleChannels(module));
    AtrakResetPlayer(player);
    AtrakResetMixer(mixer, ATRAK_FIRST_MUSIC_CHANNEL + player->musicChannelCount);
    AtrakSetPlayerVolume(player, player->playerVolume);
    if (module) AtrakSetTickCallback(mixer, AtrakOnTick, player);
    AtrakLeaveMixerLock(mixer);
}

void AtrakReleaseModule(AtrakPlayer* player, AtrakModule* module) {
    // The player's channels may point into the image, and the audio thread may be mixing
    // them right now.
    AtrakMixer* mixer = player->mixer;
    AtrakEnterMixerLock(mixer);
    if (player->module == module) {
        if (mixer) {
            AtrakStopAllChannels(mixer);
            if (mixer->tickCallback == AtrakOnTick) AtrakSetTickCallback(mixer, nullptr, nullptr);
        }
        player->module = nullptr;
        player->musicChannelCount = 0;
    }
    AtrakFreeModule(module);
    AtrakLeaveMixerLock(mixer);
}

void AtrakStartAtOrder(AtrakPlayer* player, int32_t order) {
    AtrakMixer* mixer = player->mixer;
    AtrakEnterMixerLock(mixer);
    AtrakResetPlayer(player);
    player->orderPosition = order;
    AtrakLeaveMixerLock(mixer);
}

void AtrakSetPlayerVolume(AtrakPlayer* player, int32_t volume) {
    PlatAtomicStore(&player->playerVolume, volume);
    for (int32_t k = 0; k < player->musicChannelCount; ++k)
        AtrakApplyChannelVolume(player, k);
}

void AtrakLoadPattern(AtrakPlayer* player, int32_t pattern) {
    const AtrakModule* module = player->module;
    player->pattern = pattern;
    player->row = 0;
    player->tick = 0;
    player->elapsed = 0;
    // An order entry naming a pattern the module lacks, or a pattern without data, plays as
    // empty rows.
    player->readPosition = nullptr;
    player->readEnd = nullptr;
    if (pattern >= 0 && pattern < module->patternCount && module->patterns[pattern]) {
        player->readPosition = module->patterns[pattern] + 2; // past the packed length
        player->readEnd = module->patternEnd[pattern];
    }
}

void AtrakUnpackRow(AtrakPlayer* player) {
    std::memset(player->rowBuffer, 0, sizeof player->rowBuffer);
    const uint8_t* p = player->readPosition;
    const uint8_t* end = player->readEnd;
    if (!p) return;
    for (;;) {
        // Data that ends inside a row ends the pattern's data: the rest of it is silent.
        if (p >= end) {
            p = nullptr;
            break;
        }
        uint8_t b = *p++;
        if (b == 0) break;
        ptrdiff_t need = ((b & 0x20) ? 2 : 0) + ((b & 0x40) ? 1 : 0) + ((b & 0x80) ? 2 : 0);
        if (end - p < need) {
            p = nullptr;
            break;
        }
        AtrakRowEntry* e = &player->rowBuffer[b & 31];
        if (b & 0x20) {
            e->note = p[0];
            e->instrument = p[1];
            p += 2;
        }
        // A volume byte of 255 reads as none.
        e->volume = (b & 0x40) ? uint8_t(*p++ + 1) : 0;
        if (b & 0x80) {
            e->command = p[0];
            e->info = p[1];
            p += 2;
        } else {
            e->command = 0;
        }
    }
    player->readPosition = p;
}

void AtrakPlayRowNote(AtrakPlayer* player, int32_t k, const AtrakRowEntry* entry) {
    AtrakChannel* channel = AtrakMusicChannel(player, k);
    AtrakChannelState* state = &player->channelState[k];
    const AtrakModule* module = player->module;
    uint8_t i = entry->instrument;
    // Instrument numbers past the module's records, or of empty ones, change nothing.
    if (i != 0 && i <= ATRAK_MAX_INSTRUMENTS && module->instruments[i - 1].length > 0) {
        state->instrument = i;
        PlatAtomicStore(&state->volume, module->instruments[i - 1].defaultVolume);
    }
    uint8_t note = entry->note;
    int32_t period;
    // The mixer plays octaves 1..9 of the 12-note table; a damaged note outside them is none.
    bool playable =
        note >= 1 && note <= 253 && (note >> 4) + 1 <= 9 && AtrakNotePeriod(player, note, &period);
    if (playable && entry->command != ATRAK_CMD_TONE_PORTAMENTO && state->instrument && channel) {
        const AtrakInstrument* ins = &module->instruments[state->instrument - 1];
        AtrakSetSample(channel, ins->startPtr, ins->endPtr, ins->loopStartPtr,
                       ins->sampleBasePeriod);
        AtrakPlayNote(channel, (note >> 4) + 1, note & 15);
        state->period = channel->period;
    } else if (note == 254) {
        AtrakStopChannel(channel);
    }
    if (entry->volume) PlatAtomicStore(&state->volume, int16_t((entry->volume - 1) & 0x7F));
    AtrakApplyChannelVolume(player, k);
    // Also takes off any vibrato offset of the last row.
    AtrakSetPeriod(channel, state->period);
}

void AtrakProcessRow(AtrakPlayer* player) {
    const AtrakModule* module = player->module;
    if (player->newPattern) {
        uint8_t entry = module->orderList[player->orderPosition];
        if (entry == ATRAK_ORDER_END) {
            player->orderPosition = 0;
            entry = module->orderList[0];
        }
        if (entry == ATRAK_ORDER_MARKER) {
            player->orderPosition += 1;
            return; // AtrakOnTick tries the next entry
        }
        AtrakLoadPattern(player, entry);
        player->newPattern = 0;
    }
    AtrakUnpackRow(player);
    for (int32_t k = 0; k < player->musicChannelCount; ++k) {
        AtrakPlayRowNote(player, k, &player->rowBuffer[k]);
        AtrakFirstTickEffect(player, k, &player->rowBuffer[k]);
    }
}

void AtrakProcessTickEffects(AtrakPlayer* player) {
    for (int32_t k = 0; k < player->musicChannelCount; ++k)
        AtrakLaterTickEffect(player, k, &player->rowBuffer[k]);
}

int32_t AtrakOnTick(AtrakMixer*, void* user, int32_t samplesSinceTick) {
    AtrakPlayer* player = static_cast<AtrakPlayer*>(user);
    const AtrakModule* module = player->module;
    if (!module || !module->loaded) return ATRAK_IDLE_SAMPLES;
    player->elapsed += samplesSinceTick;
    // Marker entries are skipped within one tick; an order list of nothing but markers gives
    // up after one pass and plays silence.
    for (int32_t tries = 0; tries <= module->orderCount + 1; ++tries) {
        if (player->elapsed >= player->samplesPerTick) {
            player->elapsed = 0;
            player->tick += 1;
        }
        if (player->tick >= player->speed) {
            player->tick = 0;
            if (player->pendingJump) {
                player->newPattern = 1;
                player->row = player->pendingRow;
                player->pendingJump = 0;
                player->orderPosition = player->pendingOrder;
            } else {
                player->row += 1;
            }
        }
        if (player->row >= ATRAK_ROWS) {
            player->row = 0;
            player->orderPosition += 1;
            player->newPattern = 1;
        }
        // Also a position set from outside (a stored one) that the order list does not have.
        if (player->orderPosition >= module->orderCount || player->orderPosition < 0) {
            player->orderPosition = 0;
        }
        if (player->elapsed != 0) break;
        if (player->tick == 0)
            AtrakProcessRow(player);
        else
            AtrakProcessTickEffects(player);
        if (!player->newPattern) break;
    }
    return player->samplesPerTick - player->elapsed;
}
