// The frame renderer's pixel logic: full forced frames of both programs through the fastest path the processor
// allows and through the scalar one, the calm frame, and the literal refraction rule over a full frame as the
// baseline to compare with.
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
        benchmark::DoNotOptimize(model.renderer().points().data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(model.renderer().points().size()));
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
                                                                model.planes(), model.distortion(), true);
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

// The same frames through the scalar path, which runs where the processor lacks the vector kernels.
void forcedScalarFrame(benchmark::State &state, Variant variant)
{
    WaveScene scene(variant);
    Form1Model &model = scene.model();
    FrameRenderer renderer(variant, PixelPath::Scalar);
    Mesh &mesh = model.water().mesh();
    for (auto _ : state) {
        renderer.drawMesh(mesh, model.water().heightMap(), model.planes(), model.distortion(), true);
        benchmark::DoNotOptimize(renderer.points().data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(renderer.points().size()));
    state.SetLabel(renderer.label3() + " pixels");
}

void BM_ForcedFrameLagoonScalar(benchmark::State &state)
{
    forcedScalarFrame(state, Variant::Lagoon);
}

void BM_ForcedFrameShallowsScalar(benchmark::State &state)
{
    forcedScalarFrame(state, Variant::Shallows);
}

// A calm surface draws only the 157 cells of the last column and row, whose far corners are never counted down.
void BM_CalmFrame(benchmark::State &state)
{
    WaveScene scene(Variant::Lagoon, {.rounds = 0, .flagEveryNode = false});
    Form1Model &model = scene.model();
    model.drawMesh(false); // the first frame after start-up draws everything
    for (auto _ : state) {
        model.drawMesh(false);
        benchmark::DoNotOptimize(model.renderer().points().data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(model.renderer().points().size()));
    state.SetLabel(model.label3() + " pixels");
}

BENCHMARK(BM_ForcedFrameLagoon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForcedFrameLagoonLiteral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForcedFrameShallows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForcedFrameLagoonScalar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForcedFrameShallowsScalar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalmFrame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace waves

BENCHMARK_MAIN();
