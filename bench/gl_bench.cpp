// The frame put on screen: the OpenGL submission of a full frame of points, and the whole worst-case tick of the
// running window. Needs a display with OpenGL; run under Xvfb with Mesa (scripts/bench.sh does).
#include "bench/scene_picture_file.h"

#include "app/form1.h"
#include "render/gl_point_canvas.h"
#include "bench/offscreen_grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace waves {
namespace {

// Immediate mode, one glBegin/glEnd pair with a colour and a vertex per point, as every frame is drawn, and the
// read-back that waits until the points are really in the grid.
void BM_GlSubmitForcedFrame(benchmark::State &state)
{
    WaveScene scene(Variant::Lagoon);
    scene.model().drawMesh(true);
    const std::span<const FramePoint> points = scene.model().renderer().points();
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
    WaveScene scene(Variant::Lagoon);
    scene.model().drawMesh(true);
    const std::span<const FramePoint> points = scene.model().renderer().points();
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

/// A folder of its own holding the scene picture as "tmp400.bmp", made the current folder while it lives.
class PictureFolder {
public:
    PictureFolder()
        : m_previous(std::filesystem::current_path()),
          m_folder(std::filesystem::temp_directory_path() / ("waves_gl_bench_" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(m_folder);
        m_ready = saveScenePicture(m_folder / "tmp400.bmp");
        std::filesystem::current_path(m_folder);
    }
    ~PictureFolder()
    {
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_folder);
    }
    PictureFolder(const PictureFolder &) = delete;
    PictureFolder &operator=(const PictureFolder &) = delete;

    bool ready() const { return m_ready; }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_folder;
    bool m_ready = false;
};

// The window's own frame cycle with "Rain" checked, every node marked before each tick so that every cell is
// redrawn: draw and present with OpenGL, simulate, readouts, graphs, rain; then the repaints the tick asked for.
void BM_WorstCaseTickInWindow(benchmark::State &state)
{
    const PictureFolder folder;
    if (!folder.ready()) {
        state.SkipWithError("cannot write tmp400.bmp");
        return;
    }
    Form1 form(Variant::Lagoon);
    if (!form.load()) {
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
        for (int i = 0; i <= 79; ++i)
            for (int j = 0; j <= 79; ++j)
                water.mesh()(i, j).refresh = 1;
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
