// The frame put on screen: the OpenGL submission of a full frame of points, and the whole worst-case tick of the
// running window. Needs a display with OpenGL; run under Xvfb with Mesa (scripts/bench.sh does).
#include "app/form1.h"
#include "render/gl_point_canvas.h"
#include "tests/support/offscreen_grid.h"
#include "tests/support/scene_picture.h"
#include "tests/support/wave_scene.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace waves {
namespace {

// The points of a forced frame of the lagoon scene.
std::vector<FramePoint> forcedFramePoints()
{
    WaveScene scene(Variant::Lagoon);
    scene.model().drawMesh(true);
    const std::span<const FramePoint> points = scene.model().renderer().points();
    return {points.begin(), points.end()};
}

// Immediate mode, one glBegin/glEnd pair with a colour and a vertex per point, as every frame is drawn, and the
// read-back that waits until the points are really in the grid.
void BM_GlSubmitForcedFrame(benchmark::State &state)
{
    const std::vector<FramePoint> points = forcedFramePoints();
    GlPointCanvas canvas;
    if (!canvas.create()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    for (auto _ : state) {
        canvas.drawPoints(points);
        benchmark::DoNotOptimize(canvas.image().constBits());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
    state.SetLabel("items are points");
}

// The two ways of submitting a forced frame, each waiting until the points are drawn, without reading back.
void glSubmission(benchmark::State &state, PointSubmission how)
{
    const std::vector<FramePoint> points = forcedFramePoints();
    OffscreenGrid grid;
    if (!grid.create()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    for (auto _ : state)
        grid.draw(points, how);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
    state.SetLabel("items are points");
}

void BM_GlImmediateForcedFrame(benchmark::State &state)
{
    glSubmission(state, PointSubmission::Immediate);
}

void BM_GlVertexArrayForcedFrame(benchmark::State &state)
{
    glSubmission(state, PointSubmission::VertexArray);
}

// Reading the grid back into an image, as the view does after every frame.
void BM_GlReadBack(benchmark::State &state)
{
    OffscreenGrid grid;
    if (!grid.create()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    for (auto _ : state) {
        const QImage image = grid.image();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kViewSide) * kViewSide);
    state.SetLabel("items are grid pixels");
}

// The window's own frame cycle with "Rain" checked, every node marked before each tick so that every cell is
// redrawn: draw and present with OpenGL, simulate, readouts, graphs, rain; then the repaints the tick asked for.
void BM_WorstCaseTickInWindow(benchmark::State &state)
{
    const QTemporaryDir folder;
    if (!folder.isValid() || !writeScenePicture(folder.filePath(QStringLiteral("tmp400.bmp")).toStdString())) {
        state.SkipWithError("cannot write tmp400.bmp into a temporary folder");
        return;
    }
    // Start-up reads tmp400.bmp from the current folder.
    const QString previousFolder = QDir::currentPath();
    QDir::setCurrent(folder.path());
    Form1 form(Variant::Lagoon);
    const bool loaded = form.load();
    QDir::setCurrent(previousFolder);
    if (!loaded) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    form.timer1().stop(); // the benchmark drives the ticks itself
    if (QCheckBox *rain = form.findChild<QCheckBox *>(QStringLiteral("Check1")))
        rain->setChecked(true);
    WaterModel &water = form.model().water();
    water.pointerMove(200.0f, 200.0f);
    // Stir the water as a scene does, then keep it stirred: left alone, the waves die out.
    for (int i = 0; i < 50; ++i) {
        water.drawLine(static_cast<std::int16_t>(8 * i), 0, static_cast<std::int16_t>(399 - 8 * i), 399);
        form.tick();
    }
    const Mesh stirred = water.mesh();
    std::int64_t ticks = 0;
    for (auto _ : state) {
        flagEveryNode(water.mesh());
        form.tick();
        QCoreApplication::processEvents();
        if (++ticks % 256 == 0) {
            state.PauseTiming();
            water.mesh() = stirred;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * kMaxFramePoints);
    state.SetLabel("items are drawn pixels; last readout " + form.model().label2().substr(0, form.model().label2().find('\r')));
}

BENCHMARK(BM_GlSubmitForcedFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlImmediateForcedFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlVertexArrayForcedFrame)->Unit(benchmark::kMillisecond);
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
