// The runtime's pseudo-random generator.
#pragma once

#include <cstdint>

enum { PLAT_RAND_MAX = 0x7FFF };
// Seeds the generator. When the command line gave --seed, that seed is used instead, so a
// recorded session replays with the same numbers.
void PlatSeedRandom(uint32_t seed);
// 0 .. PLAT_RAND_MAX.
int PlatRandom(void);
// The seed in force (the --seed one when given), for recording a session.
uint32_t PlatRandomSeedUsed(void);
// The generator's whole state: what a recorded game starts from, given back to play it again
// with the same numbers (a daily challenge sets one from the date).
uint32_t PlatRandomState(void);
void PlatSetRandomState(uint32_t state);
