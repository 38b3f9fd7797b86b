// The runtime's pseudo-random generator: a linear congruential generator with 15-bit
// results, the kind the handheld's C runtime had, so that a seed gives the same numbers on
// every machine.
#include "platform/plat_program.h"
#include "platform/plat_random.h"
#include "platform/platform_internal.h"

static uint32_t s_state = 1;
static uint32_t s_seedUsed = 1;
static bool s_haveOverride;
static uint32_t s_override;

void PlatSetSeedOverride(uint32_t seed) {
    s_haveOverride = true;
    s_override = seed;
}

void PlatSeedRandom(uint32_t seed) {
    const PlatOptions* options = PlatGetOptions();
    if (options && options->haveSeed)
        seed = options->seed;
    else if (s_haveOverride)
        seed = s_override;
    s_state = seed;
    s_seedUsed = seed;
}

int PlatRandom(void) {
    s_state = s_state * 214013u + 2531011u;
    return int((s_state >> 16) & PLAT_RAND_MAX);
}

uint32_t PlatRandomState(void) {
    return s_state;
}

void PlatSetRandomState(uint32_t state) {
    s_state = state;
}

uint32_t PlatRandomSeedUsed(void) {
    return s_seedUsed;
}

void PlatResetRandom(void) {
    s_state = 1;
    s_seedUsed = 1;
    s_haveOverride = false;
}
