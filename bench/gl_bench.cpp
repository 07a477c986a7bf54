// The frame put on screen: the OpenGL submission of a full frame of points, and the whole worst-case tick of the
// running window. Needs a display with OpenGL; run under Xvfb with Mesa (scripts/bench.sh does).
#include "app/form1.h"
#include "app/heap_top.h"
#include "app/steady_clock.h"
#include "bench/offscreen_grid.h"
#include "gl/rasterizer_threads.h"
#include "render/frame_recorder.h"
#include "tests/support/page_faults.h"
#include "tests/support/scene_picture.h"
#include "tests/support/seeded_random_source.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/wave_scene.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>

#include <benchmark/benchmark.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

namespace waves {
namespace {

// Processor time of the calling thread so far.
double mainThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Holds glibc's trimming threshold at its starting 128 KiB, as a program that frees no large block keeps it.
void pinStartingHeapThresholds()
{
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
#endif
}


// The points of a forced frame of the lagoon scene.
std::vector<FramePoint> forcedFramePoints()
{
    WaveScene scene(Variant::Lagoon);
    FrameRecorder frame;
    scene.model().drawMesh(true, frame);
    return {frame.points().begin(), frame.points().end()};
}

// Creates a benchmark's bare grid; false, with the benchmark skipped, where no OpenGL context can be had.
bool createGrid(OffscreenGrid &grid, benchmark::State &state)
{
    if (grid.create())
        return true;
    state.SkipWithError("no OpenGL context");
    return false;
}

// Immediate mode, one glBegin/glEnd pair with a colour and a vertex per point, as every frame is drawn, and the
// read-back of the rows they drew, which waits until the points are really in the grid: the bare OpenGL work of
// a full frame.
void BM_GlSubmitForcedFrame(benchmark::State &state)
{
    const std::vector<FramePoint> points = forcedFramePoints();
    OffscreenGrid grid;
    if (!createGrid(grid, state))
        return;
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
    if (!createGrid(grid, state))
        return;
    for (auto _ : state)
        grid.draw(points);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
    state.SetLabel("items are points");
}

// Reading the grid back into an image, as the view does after every frame.
void BM_GlReadBack(benchmark::State &state)
{
    OffscreenGrid grid;
    if (!createGrid(grid, state))
        return;
    QImage image(kViewSide, kViewSide, QImage::Format_RGB32);
    for (auto _ : state) {
        grid.readRows(image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kViewSide) * kViewSide);
    state.SetLabel("items are grid pixels");
}

// The window's frame cycle in the program's own window, Form1, loaded from the scene picture and shown on screen,
// with "Rain" checked, the water of the stirred lagoon scene and every node marked before each tick so that
// every cell is redrawn: draw and present with OpenGL, simulate, readouts, graphs, rain; then the repaints the
// tick asked for. The time is the tick's. After each tick, outside its time, the forced frame of the same scene
// (as many points) is submitted bare and read back in a grid of its own, as BM_GlSubmitForcedFrame does:
// "bare_ms" is that, and "own_ms", the tick less it, is the window's own work, both measured side by side in the
// same conditions; "paint_ms" is the part of the tick spent in the repaints. "own_cpu_ms" is the same difference
// in processor time of the window's thread alone, which waits for no other thread and is less moved by the load
// of a shared machine; "bare_cpu_ms" is the bare submission's processor time, the floor under the tick's, and
// "paint_cpu_ms" the repaints' part of the tick's. "faults" counts the minor page faults of the whole process in
// a tick: memory freed to the system and taken back, tick after tick, shows there.
void BM_WorstCaseTickInWindow(benchmark::State &state)
{
    WaveScene scene(Variant::Lagoon);
    const std::vector<FramePoint> forced = forcedFramePoints();
    const TemporaryFolder folder("waves-bench");
    if (!writeScenePicture(folder.path() / Form1::kPictureFile)) {
        state.SkipWithError("cannot write the scene picture");
        return;
    }
    const QString startFolder = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(folder.path().string()));
    SeededRandomSource random(1);
    SteadyClock clock;
    Form1 form(Variant::Lagoon, random, clock);
    const bool loaded = form.load();
    QDir::setCurrent(startFolder);
    OffscreenGrid bare;
    if (!loaded || !bare.create()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    // The window's own timer would run ticks of its own in the repaints.
    form.timer1().stop();
    auto *rain = form.findChild<QCheckBox *>(QStringLiteral("Check1"));
    if (!rain) {
        state.SkipWithError("no \"Rain\" check box");
        return;
    }
    rain->setChecked(true);
    QCoreApplication::processEvents();
    WaterModel &water = form.model().water();
    water = scene.water();
    water.pointerMove(200.0f, 200.0f);
    const WaterModel stirred = water;
    QImage bareImage(kViewSide, kViewSide, QImage::Format_RGB32);
    using Clock = std::chrono::steady_clock;
    double tickCpuSeconds = 0.0;
    double bareCpuSeconds = 0.0;
    double tickSeconds = 0.0;
    double bareSeconds = 0.0;
    double paintSeconds = 0.0;
    std::int64_t faults = 0;
    double paintCpuSeconds = 0.0;
    std::int64_t ticks = 0;
    for (auto _ : state) {
        flagEveryNode(water.mesh());
        const std::int64_t startFaults = testing::minorPageFaults();
        const double startCpu = mainThreadCpuSeconds();
        const Clock::time_point start = Clock::now();
        form.tick();
        const double midCpu = mainThreadCpuSeconds();
        const Clock::time_point mid = Clock::now();
        QCoreApplication::processEvents();
        const Clock::time_point ticked = Clock::now();
        const double tickedCpu = mainThreadCpuSeconds();
        faults += testing::minorPageFaults() - startFaults;
        paintCpuSeconds += tickedCpu - midCpu;
        paintSeconds += std::chrono::duration<double>(ticked - mid).count();
        bare.draw(forced);
        bare.readRows(bareImage, 0, kDrawnCells * kCellPixels);
        benchmark::DoNotOptimize(bareImage.constBits());
        const Clock::time_point bareDone = Clock::now();
        const double bareDoneCpu = mainThreadCpuSeconds();
        tickCpuSeconds += tickedCpu - startCpu;
        bareCpuSeconds += bareDoneCpu - tickedCpu;
        const double tick = std::chrono::duration<double>(ticked - start).count();
        state.SetIterationTime(tick);
        tickSeconds += tick;
        bareSeconds += std::chrono::duration<double>(bareDone - ticked).count();
        if (++ticks % 256 == 0)
            water = stirred;
    }
    state.SetItemsProcessed(state.iterations() * kMaxFramePoints);
    const double perTick = ticks > 0 ? 1000.0 / static_cast<double>(ticks) : 0.0;
    state.counters["bare_ms"] = bareSeconds * perTick;
    state.counters["paint_ms"] = paintSeconds * perTick;
    state.counters["own_ms"] = (tickSeconds - bareSeconds) * perTick;
    state.counters["own_cpu_ms"] = (tickCpuSeconds - bareCpuSeconds) * perTick;
    state.counters["paint_cpu_ms"] = paintCpuSeconds * perTick;
    state.counters["bare_cpu_ms"] = bareCpuSeconds * perTick;
    state.counters["faults"] = static_cast<double>(faults) / static_cast<double>(std::max<std::int64_t>(ticks, 1));
    const std::string readout = form.model().label2();
    state.SetLabel("items are drawn pixels; last readout " + readout.substr(0, readout.find('\r')));
}

BENCHMARK(BM_GlSubmitForcedFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlImmediateForcedFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlReadBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorstCaseTickInWindow)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace waves

// gl_bench [--heap=glibc] [GOOGLE BENCHMARK OPTIONS]: with --heap=glibc, the heap keeps the C library's own settings
// instead of the programs' kept top, so that scripts/bench.sh can tell whether keeping it still pays.
int main(int argc, char **argv)
{
    const bool ownHeapSettings = argc > 1 && std::string(argv[1]) == "--heap=glibc";
    if (ownHeapSettings) {
        for (int i = 1; i + 1 < argc; ++i)
            argv[i] = argv[i + 1];
        argv[--argc] = nullptr;
    }
    // The heap as a program starts with it, glibc's trimming threshold held where it starts: the benchmarks' own
    // large blocks, freed before any tick, would otherwise raise it past what a frame frees and hide what the
    // program's setting does. Then the heap and OpenGL as the programs have them.
    waves::pinStartingHeapThresholds();
    if (!ownHeapSettings)
        waves::keepHeapTop();
    waves::chooseRasterizerThreads();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
