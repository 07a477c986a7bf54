// The frame renderer's pixel logic. BM_Streamed*: frames handed run by run to a sink that keeps nothing, as the
// window's canvas takes them without drawing: forced frames of both programs through the fastest path the
// processor allows and through the scalar one (*Scalar), and the calm frame. BM_RecordedForcedFrameLagoon: the
// forced frame kept whole, as the replay drivers keep it. BM_ForcedFrameLagoonLiteral: the literal refraction rule
// over a full frame, the baseline to compare with. A benchmark that comes to measure something else takes a new
// name (bench/former_names.txt).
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

void BM_StreamedForcedFrameLagoon(benchmark::State &state)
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

void BM_StreamedForcedFrameShallows(benchmark::State &state)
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

void BM_StreamedForcedFrameLagoonScalar(benchmark::State &state)
{
    forcedScalarFrame(state, Variant::Lagoon);
}

void BM_StreamedForcedFrameShallowsScalar(benchmark::State &state)
{
    forcedScalarFrame(state, Variant::Shallows);
}

// A calm surface draws only the 157 cells of the last column and row, whose far corners are never counted down.
void BM_StreamedCalmFrame(benchmark::State &state)
{
    WaveScene scene(Variant::Lagoon, {.rounds = 0, .flagEveryNode = false});
    CountingFrameSink sink;
    scene.model().drawMesh(false, sink); // the first frame after start-up draws everything
    measureFrames(state, scene.model(), false);
}

BENCHMARK(BM_StreamedForcedFrameLagoon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForcedFrameLagoonLiteral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamedForcedFrameShallows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordedForcedFrameLagoon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamedForcedFrameLagoonScalar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamedForcedFrameShallowsScalar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamedCalmFrame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace waves

BENCHMARK_MAIN();
