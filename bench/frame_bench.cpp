// The frame renderer's pixel logic: full forced frames of both programs through the fastest path the processor
// allows and through the scalar one, handed run by run to a sink that keeps nothing, as the window's canvas takes
// them without drawing; the forced frame recorded whole, as the replay drivers keep it; the calm frame; and the
// literal refraction rule over a full frame as the baseline to compare with.
#include "render/frame_recorder.h"
#include "tests/support/counting_frame_sink.h"
#include "tests/support/literal_frame.h"
#include "tests/support/wave_scene.h"

#include <benchmark/benchmark.h>

namespace waves {
namespace {

// Frames of the model's renderer, forced or of the marked cells only, into a sink that counts their points; items
// are the points of the last frame.
void measureFrames(benchmark::State &state, Form1Model &model, bool force)
{
    CountingFrameSink sink;
    for (auto _ : state) {
        model.drawMesh(force, sink);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(sink.points()));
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
    CountingFrameSink sink;
    for (auto _ : state) {
        drawLiteralFrame(Variant::Lagoon, model.water().mesh(), model.water().heightMap(), model.planes(),
                         model.distortion(), true, sink);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(sink.points()));
}

void BM_ForcedFrameShallows(benchmark::State &state)
{
    WaveScene scene(Variant::Shallows);
    measureFrames(state, scene.model(), true);
}

// The forced lagoon frame as the replay drivers take it: every point copied into the recorder's frame.
void BM_RecordedForcedFrameLagoon(benchmark::State &state)
{
    WaveScene scene(Variant::Lagoon);
    Form1Model &model = scene.model();
    FrameRecorder recorder;
    for (auto _ : state) {
        model.drawMesh(true, recorder);
        benchmark::DoNotOptimize(recorder.points().data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(recorder.points().size()));
    state.SetLabel(model.label3() + " pixels");
}

// The same frames through the kernels at width one, which run where the processor lacks AVX2.
void forcedScalarFrame(benchmark::State &state, Variant variant)
{
    WaveScene scene(variant);
    Form1Model &model = scene.model();
    FrameRenderer renderer(variant, PixelPath::Scalar);
    Mesh &mesh = model.water().mesh();
    CountingFrameSink sink;
    std::int32_t pixels = 0;
    for (auto _ : state) {
        pixels = renderer.drawMesh(mesh, model.water().heightMap(), model.planes(), model.distortion(), true, sink);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(sink.points()));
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
    CountingFrameSink sink;
    scene.model().drawMesh(false, sink); // the first frame after start-up draws everything
    measureFrames(state, scene.model(), false);
}

BENCHMARK(BM_ForcedFrameLagoon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForcedFrameLagoonLiteral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForcedFrameShallows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordedForcedFrameLagoon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForcedFrameLagoonScalar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForcedFrameShallowsScalar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalmFrame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace waves

BENCHMARK_MAIN();
