// The graphics engine's hot paths: a frame's blob lists, plane copies and dirty-rectangle
// redraw, and the expansion of the program's pictures at start-up and on screen changes.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "tests/zel/graphics/graphics_fixture.h"
#include "zel/graphics/blob_sets.h"
#include "zel/graphics/decompress.h"
#include "zel/graphics/engine.h"

namespace {

// The program's resources, engine started, all fifteen blob sets and the game frame loaded.
void StartWithTheProgramsPictures(void) {
    StartGraphicsPlatform(nullptr, 0, true);
    QVStartGraphics();
    QVCreateBufferPlane(240, 268);
    for (int16_t set = 1; set <= 15; ++set)
        QVLoadBlobSet(set, 0);
    QVLoadPlane(3);
}

// A full draw list of the 45 x 45 pieces (blobs 47..82, with runs), as the game flushes it.
void DrawBlobList(benchmark::State& state) {
    StartWithTheProgramsPictures();
    const bool clipped = state.range(0) != 0;
    std::mt19937 rng(1);
    std::vector<QVBlobDrawEntry> list(150);
    for (QVBlobDrawEntry& e : list) {
        e.id = uint16_t(47 + rng() % 36);
        if (!clipped) e.id |= QV_BLOB_UNCLIPPED;
        e.x = int16_t(clipped ? int(rng() % 260) - 30 : int(rng() % 195));
        e.y = int16_t(clipped ? int(rng() % 290) - 30 : int(rng() % 223));
    }
    for (auto _ : state) {
        QVDrawBlobs(int16_t(list.size()), list.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(list.size()));
    ResetGraphicsEngine();
}
BENCHMARK(DrawBlobList)->Arg(0)->Arg(1);

// The whole background copied into the back buffer (a full redraw).
void DrawWholePlane(benchmark::State& state) {
    StartWithTheProgramsPictures();
    for (auto _ : state) {
        QVDrawPlane(3);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 240 * 268 * 2);
    ResetGraphicsEngine();
}
BENCHMARK(DrawWholePlane);

// One incremental frame: a dragged piece and the bar marked, the list built, the background
// restored under it and presented.
void IncrementalFrame(benchmark::State& state) {
    StartWithTheProgramsPictures();
    KGLStartIncremental();
    KGLEndFrame();
    for (auto _ : state) {
        KGLMarkDirty(80, 100, 45, 45);
        KGLMarkDirty(95, 110, 45, 45);
        KGLMarkDirty(38, 150, 201, 8);
        KGLCalculateDirtyRects();
        KGLDrawPlaneToDirtyRects(3);
        KGLShowDirtyRects();
        KGLEndFrame();
    }
    ResetGraphicsEngine();
}
BENCHMARK(IncrementalFrame);

// Expanding a 240 x 268 PLN image's stream.
void ExpandFullScreenImage(benchmark::State& state) {
    StartGraphicsPlatform(nullptr, 0, true);
    const PlatResource* r = PlatFindResource(PLAT_RT_APLN, 3075);
    if (!r || r->size < 532) {
        state.SkipWithError("no PLN image 3075");
        return;
    }
    std::vector<uint8_t> out(64320);
    for (auto _ : state) {
        QVDecompress(r->data + 532, r->size - 532, out.data(), uint32_t(out.size()));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(out.size()));
}
BENCHMARK(ExpandFullScreenImage);

// Loading all fifteen blob sets, as the start-up does.
void LoadAllBlobSets(benchmark::State& state) {
    StartGraphicsPlatform(nullptr, 0, true);
    QVStartGraphics();
    QVCreateBufferPlane(240, 268);
    for (auto _ : state)
        for (int16_t set = 1; set <= 15; ++set)
            QVLoadBlobSet(set, 0);
    ResetGraphicsEngine();
}
BENCHMARK(LoadAllBlobSets);

} // namespace
