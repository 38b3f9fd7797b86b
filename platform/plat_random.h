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
