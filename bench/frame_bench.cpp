// The frame renderer's pixel logic: full forced frames of both programs, the calm frame, and the literal
// refraction rule over a full frame as the baseline to compare with.
#include "bench/wave_scenes.h"

#include <benchmark/benchmark.h>

namespace waves {
namespace {

void forcedFrame(benchmark::State &state, Variant variant)
{
    WaveScene scene(variant);
    Form1Model &model = scene.model();
    for (auto _ : state) {
        model.drawMesh(true);
        benchmark::DoNotOptimize(model.points().data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(model.points().size()));
    state.SetLabel(model.label3() + " pixels");
}

void BM_ForcedFrameLagoon(benchmark::State &state)
{
    forcedFrame(state, Variant::Lagoon);
}

// Every pixel through getDxDy, every shade, colour and position computed afresh: the step-by-step refraction rule
// that the fast path is checked against.
void BM_ForcedFrameLagoonLiteral(benchmark::State &state)
{
    WaveScene scene(Variant::Lagoon);
    Form1Model &model = scene.model();
    std::size_t count = 0;
    for (auto _ : state) {
        const std::vector<FramePoint> points = drawLiteralFrame(Variant::Lagoon, model.water().mesh(), model.water().heightMap(),
                                                                scene.planes(), model.distortion(), true);
        benchmark::DoNotOptimize(points.data());
        benchmark::ClobberMemory();
        count = points.size();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}

void BM_ForcedFrameShallows(benchmark::State &state)
{
    forcedFrame(state, Variant::Shallows);
}

// A calm surface draws only the 157 cells of the last column and row, whose far corners are never counted down.
void BM_CalmFrame(benchmark::State &state)
{
    WaveScene scene(Variant::Lagoon, {.rounds = 0, .flagEveryNode = false});
    Form1Model &model = scene.model();
    model.drawMesh(false); // the first frame after start-up draws everything
    for (auto _ : state) {
        model.drawMesh(false);
        benchmark::DoNotOptimize(model.points().data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(model.points().size()));
    state.SetLabel(model.label3() + " pixels");
}

BENCHMARK(BM_ForcedFrameLagoon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForcedFrameLagoonLiteral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForcedFrameShallows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalmFrame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace waves

BENCHMARK_MAIN();
