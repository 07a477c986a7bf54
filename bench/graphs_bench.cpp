// The two cross-section graphs into a sink that only keeps a checksum, and the whole tick of the model.
#include "tests/support/counting_frame_sink.h"
#include "tests/support/wave_scene.h"

#include "render/graphs.h"

#include <benchmark/benchmark.h>

namespace waves {
namespace {

/// Keeps nothing but a running sum, so that no plotted position can be optimised away.
class DiscardingGraphSink final : public GraphPixelSink {
public:
    void clearGraphs() override { ++m_sum; }
    void setRowPixel(int x, int y) override { m_sum += static_cast<std::uint32_t>(x + 3 * y); }
    void setColumnPixel(int x, int y) override { m_sum += static_cast<std::uint32_t>(5 * x + y); }
    std::uint32_t sum() const { return m_sum; }

private:
    std::uint32_t m_sum = 0;
};

void BM_Drawgraph(benchmark::State &state)
{
    WaveScene scene(Variant::Lagoon);
    scene.model().pointerMoved(123.0f, 271.0f); // plot a row and a column through the waves
    const WaterModel &water = scene.water();
    DiscardingGraphSink sink;
    for (auto _ : state) {
        drawgraph(water.heightMap(), water.curX(), water.curY(), sink);
        benchmark::DoNotOptimize(sink.sum());
    }
    state.SetItemsProcessed(state.iterations() * 2 * kViewSide);
    state.SetLabel("items are plotted samples");
}

// One frame cycle of the model without a screen: draw with every cell dirty, simulate, graphs and rain.
// The marks are set again before each tick so that every tick is the worst case.
void BM_WorstCaseTickWithoutScreen(benchmark::State &state)
{
    WaveScene scene(Variant::Lagoon);
    Form1Model &model = scene.model();
    model.setRainChecked(true);
    model.pointerMoved(200.0f, 200.0f);
    const Mesh stirred = model.water().mesh();
    CountingFrameSink frames;
    DiscardingGraphSink sink;
    std::int64_t ticks = 0;
    for (auto _ : state) {
        scene.flagEveryNode();
        model.tick(nullptr, frames, sink);
        benchmark::DoNotOptimize(frames.points());
        benchmark::ClobberMemory();
        if (++ticks % 256 == 0) {
            state.PauseTiming();
            model.water().mesh() = stirred;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * kMaxFramePoints);
    state.SetLabel("items are drawn pixels");
}

BENCHMARK(BM_Drawgraph)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorstCaseTickWithoutScreen)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace waves

BENCHMARK_MAIN();
