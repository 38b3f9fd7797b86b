// Wave resources from any bytes: read as the first sample, played on an effect channel and
// mixed for a second.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "platform/plat_resources.h"
#include "zel/audio/audio_output.h"
#include "zel/audio/sound_effects.h"
#include "zel/tracker/atrak.h"

// Handed to the platform once at start; each input then only swaps the data and size of this
// single entry.
static PlatResource s_table[1] = {{PLAT_RT_WAVE, 4000, nullptr, 0}};

// 22050 / 441 gives 50 blocks of 20 ms, exactly one second.
enum { RATE = 22050, BLOCK = 441 };

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzStartPlatform(s_table, 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    // Borrowed, not copied: the fuzzer's buffer lasts only for this call.
    s_table[0].data = data;
    s_table[0].size = uint32_t(size);
    // Globals outlive a run, so they are reset before loading to make each result depend on its
    // own input alone.
    QVResetAudioState();
    QVResetEffects();
    AtrakClearMixer(&g_atrakMixer);
    AtrakSetMixerRate(&g_atrakMixer, RATE);
    AtrakResetMixer(&g_atrakMixer, 4);
    if (QVLoadSampleResources() == 0) {
        QVStartEffectSample(0);
        int16_t out[BLOCK];
        for (int block = 0; block < RATE / BLOCK; ++block)
            AtrakRenderSamples(&g_atrakMixer, out, BLOCK);
    }
    AtrakClearMixer(&g_atrakMixer);
    QVResetEffects();
    return 0;
}
