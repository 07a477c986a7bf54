// The frame renderer's pixel logic: full forced frames of both programs through the fastest path the processor
// allows, kept whole as the replay drivers keep them or handed on run by run as the window takes them, and through
// the scalar one; the calm frame; and the literal refraction rule over a full frame as the baseline to compare with.
#include "tests/support/literal_frame.h"
#include "tests/support/wave_scene.h"

#include <benchmark/benchmark.h>

namespace waves {
namespace {

// Frames of the model's renderer, forced or of the marked cells only; items are the points of the last frame.
void measureFrames(benchmark::State &state, Form1Model &model, bool force)
{
    for (auto _ : state) {
        model.drawMesh(force);
        benchmark::DoNotOptimize(model.points().data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(model.points().size()));
    state.SetLabel(model.label3() + " pixels");
}

void BM_ForcedFrameLagoon(benchmark::State &state)
{
    WaveScene scene(Variant::Lagoon);
    measureFrames(state, scene.model(), true);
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
    WaveScene scene(Variant::Shallows);
    measureFrames(state, scene.model(), true);
}

// Takes the points run by run as the window's canvas does, without drawing them.
class DiscardingSink : public FrameSink {
public:
    void drawCells(int, int, int, std::span<const FramePoint> points) override
    {
        benchmark::DoNotOptimize(points.data());
        benchmark::ClobberMemory();
    }
};

// Forced frames as the window computes them: each run of cells is handed on as it is done instead of being kept in
// the frame's array, which only the replay drivers need.
void streamedForcedFrames(benchmark::State &state, Variant variant)
{
    WaveScene scene(variant);
    Form1Model &model = scene.model();
    DiscardingSink sink;
    for (auto _ : state)
        model.drawMesh(true, &sink);
    state.SetItemsProcessed(state.iterations() * kMaxFramePoints);
    state.SetLabel(model.label3() + " pixels");
}

void BM_StreamedForcedFrameLagoon(benchmark::State &state)
{
    streamedForcedFrames(state, Variant::Lagoon);
}

void BM_StreamedForcedFrameShallows(benchmark::State &state)
{
    streamedForcedFrames(state, Variant::Shallows);
}

// The same frames through the kernels at width one, which run where the processor lacks AVX2.
void forcedScalarFrame(benchmark::State &state, Variant variant)
{
    WaveScene scene(variant);
    Form1Model &model = scene.model();
    FrameRenderer renderer(variant, PixelPath::Scalar);
    Mesh &mesh = model.water().mesh();
    std::int32_t pixels = 0;
    for (auto _ : state) {
        pixels = renderer.drawMesh(mesh, model.water().heightMap(), scene.planes(), model.distortion(), true);
        benchmark::DoNotOptimize(renderer.points().data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(renderer.points().size()));
    state.SetLabel(std::to_string(pixels) + " pixels");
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
    scene.model().drawMesh(false); // the first frame after start-up draws everything
    measureFrames(state, scene.model(), false);
}

BENCHMARK(BM_ForcedFrameLagoon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForcedFrameLagoonLiteral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForcedFrameShallows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamedForcedFrameLagoon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamedForcedFrameShallows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForcedFrameLagoonScalar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForcedFrameShallowsScalar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalmFrame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace waves

BENCHMARK_MAIN();
