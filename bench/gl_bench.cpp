// The frame put on screen: the OpenGL submission of a full frame of points, and the whole worst-case tick of the
// running window. Needs a display with OpenGL; run under Xvfb with Mesa (scripts/bench.sh does).
#include "app/graph_box.h"
#include "app/graph_plot.h"
#include "app/picture1_view.h"
#include "app/steady_clock.h"
#include "tests/support/offscreen_grid.h"
#include "tests/support/wave_scene.h"

#include <QApplication>
#include <QImage>
#include <QLabel>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace waves {
namespace {

// The points of a forced frame of the lagoon scene.
std::vector<FramePoint> forcedFramePoints()
{
    WaveScene scene(Variant::Lagoon);
    scene.model().drawMesh(true);
    const std::span<const FramePoint> points = scene.model().points();
    return {points.begin(), points.end()};
}

// Immediate mode, one glBegin/glEnd pair with a colour and a vertex per point, as every frame is drawn, and the
// read-back of the rows they drew, which waits until the points are really in the grid: the bare OpenGL work of
// a full frame.
void BM_GlSubmitForcedFrame(benchmark::State &state)
{
    const std::vector<FramePoint> points = forcedFramePoints();
    OffscreenGrid grid;
    if (!grid.create()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    QImage image(kViewSide, kViewSide, QImage::Format_RGB32);
    for (auto _ : state) {
        grid.draw(points);
        grid.readRows(image, 0, kDrawnCells * kCellPixels);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
    state.SetLabel("items are points");
}

// Submitting a forced frame in immediate mode and waiting until the points are drawn, without reading back.
void BM_GlImmediateForcedFrame(benchmark::State &state)
{
    const std::vector<FramePoint> points = forcedFramePoints();
    OffscreenGrid grid;
    if (!grid.create()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    for (auto _ : state)
        grid.draw(points);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
    state.SetLabel("items are points");
}

// Reading the grid back into an image, as the view does after every frame.
void BM_GlReadBack(benchmark::State &state)
{
    OffscreenGrid grid;
    if (!grid.create()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    QImage image(kViewSide, kViewSide, QImage::Format_RGB32);
    for (auto _ : state) {
        grid.readRows(image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kViewSide) * kViewSide);
    state.SetLabel("items are grid pixels");
}

// The window's frame cycle, as Form1 runs it, on the window's own view, graph boxes and readout labels, shown
// on screen, with "Rain" checked and every node marked before each tick so that every cell is redrawn: draw and
// present with OpenGL, simulate, readouts, graphs, rain; then the repaints the tick asked for.
void BM_WorstCaseTickInWindow(benchmark::State &state)
{
    WaveScene scene(Variant::Lagoon);
    Form1Model &model = scene.model();
    QWidget window;
    window.setFixedSize(485, 549);
    auto *view = new Picture1View(&window);
    view->move(16, 16);
    auto *rowBox = new GraphBox(QStringLiteral("Picture2"), QSize(399, 50), &window);
    rowBox->move(16, 424);
    auto *columnBox = new GraphBox(QStringLiteral("Picture3"), QSize(50, 399), &window);
    columnBox->move(424, 16);
    auto *label2 = new QLabel(&window);
    label2->setGeometry(416, 424, 73, 33);
    auto *label3 = new QLabel(&window);
    label3->setGeometry(416, 456, 89, 17);
    GraphPlot graphs(*rowBox, *columnBox);
    window.show();
    if (!view->initGL()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    SteadyClock clock;
    model.setRainChecked(true);
    model.pointerMoved(200.0f, 200.0f);
    const Mesh stirred = scene.water().mesh();
    std::int64_t ticks = 0;
    for (auto _ : state) {
        scene.flagEveryNode();
        model.tick(&clock, view, graphs);
        label3->setText(QString::fromStdString(model.label3()));
        label2->setText(QString::fromStdString(model.label2()));
        graphs.show();
        QCoreApplication::processEvents();
        if (++ticks % 256 == 0) {
            state.PauseTiming();
            scene.water().mesh() = stirred;
            state.ResumeTiming();
        }
    }
    view->closeGL();
    state.SetItemsProcessed(state.iterations() * kMaxFramePoints);
    state.SetLabel("items are drawn pixels; last readout " + model.label2().substr(0, model.label2().find('\r')));
}

BENCHMARK(BM_GlSubmitForcedFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlImmediateForcedFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlReadBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorstCaseTickInWindow)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace waves

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
