// The tracker player: plays an AtrakModule on the mixer's music channels (4 and up).
//
// It keeps the position in the order list, the pattern and the row, decodes one packed row
// at the first tick of each row, starts notes with their instruments and volumes, and runs
// the effect commands (effects.h) on every tick. It is driven only by the mixer's tick
// callback (AtrakOnTick), so the music advances in exact step with the samples rendered and
// stands still while the output is closed.
//
// Threads: AtrakOnTick runs on the audio thread inside the render, under the mixer's lock;
// AtrakAttachModule, AtrakReleaseModule, AtrakResetPlayer and AtrakStartAtOrder take the same
// lock on the main thread (it is re-entrant). AtrakSetPlayerVolume stores each channel's volume
// without it.
#pragma once

#include <cstdint>

#include "zel/tracker/player_state.h"

// Attaches module (or none) to the player, and the player to the mixer: under the mixer's
// lock, the tick callback comes off, the player's channels stop, the mixer is rebuilt with
// the effect channels and the module's (every channel wiped), the player starts at order 0 at
// its volume, and with a module the tick callback AtrakOnTick goes on.
void AtrakAttachModule(AtrakPlayer* player, AtrakMixer* mixer, AtrakModule* module);
// Takes module off the player when the player plays it (its channels stopped, the tick
// callback off), then frees it: no channel is left pointing into freed memory.
void AtrakReleaseModule(AtrakPlayer* player, AtrakModule* module);

void AtrakResetPlayer(AtrakPlayer* player);
// AtrakResetPlayer and the new order position under one hold of the mixer lock.
void AtrakStartAtOrder(AtrakPlayer* player, int32_t order);
void AtrakSetPlayerVolume(AtrakPlayer* player, int32_t volume);
// The tick callback: performs one tick and returns the samples until the next one.
int32_t AtrakOnTick(AtrakMixer* mixer, void* player, int32_t samplesSinceTick);

void AtrakProcessRow(AtrakPlayer* player);
void AtrakProcessTickEffects(AtrakPlayer* player);
void AtrakLoadPattern(AtrakPlayer* player, int32_t pattern);
void AtrakUnpackRow(AtrakPlayer* player);
void AtrakPlayRowNote(AtrakPlayer* player, int32_t k, const AtrakRowEntry* entry);
