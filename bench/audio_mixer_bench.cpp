// The mixer's render of one wave buffer (2000 samples), which has to finish well within the
// buffer's 90.7 ms on the audio thread.
#include <benchmark/benchmark.h>

#include <vector>

#include "zel/tracker/atrak.h"

namespace {

void RenderOneBuffer(benchmark::State& state) {
    const int channels = int(state.range(0));
    std::vector<uint8_t> sample(4096);
    for (size_t i = 0; i < sample.size(); ++i)
        sample[i] = uint8_t(128 + (i * 37) % 90 - 45);
    AtrakMixer mixer;
    AtrakClearMixer(&mixer);
    AtrakResetMixer(&mixer, channels);
    AtrakSetMixerRate(&mixer, 22050);
    for (int k = 0; k < channels; ++k) {
        AtrakChannel* c = AtrakGetChannel(&mixer, k);
        AtrakSetSample(c, sample.data(), sample.data() + sample.size(), sample.data() + 1024, 4096);
        AtrakSetVolume(c, 128);
        AtrakPlayNote(c, 4 + k % 3, k % 12);
    }
    std::vector<int16_t> out(2000);
    for (auto _ : state) {
        AtrakRenderSamples(&mixer, out.data(), int32_t(out.size()));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(out.size()));
}
BENCHMARK(RenderOneBuffer)->Arg(4)->Arg(12)->Arg(32);

} // namespace
