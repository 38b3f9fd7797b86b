// The music's share of the audio thread: one wave buffer (2000 samples) of the game's module
// rendered with the player driving the mixer, and the player's ticks alone.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "tests/support/tracker_support.h"
#include "zel/tracker/player.h"

namespace {

// The shipped module, attached as the game attaches it, playing from order.
bool StartShippedMusic(int order) {
    static std::string home = TestStartPlatform();
    std::string bytes = TestReadFile(PAVONIX_SOURCE_DIR "/resources/music/pavonix-music.s3m");
    if (!g_atrakModule.loaded &&
        !LoadTestModule(&g_atrakModule, std::vector<uint8_t>(bytes.begin(), bytes.end()), home))
        return false;
    TraceAttach(&g_atrakModule);
    AtrakSetTickCallback(&g_atrakMixer, AtrakOnTick, &g_atrakPlayer);
    AtrakStartAtOrder(&g_atrakPlayer, order);
    return true;
}

void RenderMusicBuffer(benchmark::State& state) {
    if (!StartShippedMusic(int(state.range(0)))) {
        state.SkipWithError("the module did not load");
        return;
    }
    std::vector<int16_t> out(2000);
    for (auto _ : state) {
        AtrakRenderSamples(&g_atrakMixer, out.data(), int32_t(out.size()));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(out.size()));
}
BENCHMARK(RenderMusicBuffer)->Arg(0)->Arg(22);

void PlayerTicks(benchmark::State& state) {
    if (!StartShippedMusic(22)) {
        state.SkipWithError("the module did not load");
        return;
    }
    int32_t next = 0;
    for (auto _ : state) {
        next = AtrakOnTick(&g_atrakMixer, &g_atrakPlayer, next);
        benchmark::DoNotOptimize(next);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PlayerTicks);

} // namespace
