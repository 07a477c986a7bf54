// The simulation step: every velocity, every height, then the interpolation into the 400 x 400 height map; the
// step on a calm surface, which leaves the height map as it is.
#include "tests/support/wave_scene.h"

#include <benchmark/benchmark.h>

namespace waves {
namespace {

constexpr std::int64_t kStepsBeforeRestore = 256;
constexpr std::int64_t kSimulatedNodes = 78 * 78;

// Each run starts again from the stirred scene now and then: left alone, the waves die out and the steps
// would end up working on denormal numbers, which no real session reaches.
void BM_SimulateMesh(benchmark::State &state)
{
    WaveScene scene(Variant::Lagoon);
    WaterModel &water = scene.water();
    const Mesh stirred = water.mesh();
    std::int64_t steps = 0;
    for (auto _ : state) {
        water.simulateMesh();
        benchmark::DoNotOptimize(water.heightMap().column(0));
        benchmark::ClobberMemory();
        if (++steps % kStepsBeforeRestore == 0) {
            state.PauseTiming();
            water.mesh() = stirred;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * kSimulatedNodes);
    state.SetLabel("items are simulated nodes");
}

// A calm surface, as after start-up: no height changes, so the step leaves the height map as it is.
void BM_SimulateCalmMesh(benchmark::State &state)
{
    WaveScene scene(Variant::Lagoon, {.rounds = 0, .flagEveryNode = false});
    WaterModel &water = scene.water();
    for (auto _ : state) {
        water.simulateMesh();
        benchmark::DoNotOptimize(water.heightMap().column(0));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSimulatedNodes);
    state.SetLabel("items are simulated nodes");
}

void BM_Interpolate(benchmark::State &state)
{
    WaveScene scene(Variant::Lagoon);
    WaterModel &water = scene.water();
    for (auto _ : state) {
        water.interpolate();
        benchmark::DoNotOptimize(water.heightMap().column(0));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kViewSide) * kViewSide);
    state.SetLabel("items are height-map cells");
}

BENCHMARK(BM_SimulateMesh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimulateCalmMesh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Interpolate)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace waves

BENCHMARK_MAIN();
