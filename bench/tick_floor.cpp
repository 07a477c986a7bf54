// The toolkit's and the driver's floor under lagoon's ticks: a window of lagoon's size and caption whose 50 ms
// timer draws, each tick, the points of a frame through the view's own canvas, and paints the rows the canvas
// reads back, and does nothing else: no pixel logic, no simulation, no readouts, no graphs. The whole process's
// processor time over a run (bench/idle_cpu_run.sh measures it for any program) is what lagoon's ticks cost at
// the least, with Mesa, its threads and the toolkit's event loop and painting as they are.
//   tick_floor calm          the 157 cells of the strip along the right and bottom edges that every frame of
//                            a calm surface redraws, in the same colours each tick: nothing changes, nothing is
//                            read back, as on lagoon's calm surface
//   tick_floor busy [CELLS]  CELLS cells (default all 6,241 a frame draws, in drawing order) in colours that change
//                            every tick, so each frame is read back and painted as a busy one is
// Needs a display with OpenGL; runs until it is closed.
#include "app/form1.h"
#include "app/heap_top.h"
#include "gl/point_canvas.h"
#include "gl/rasterizer_threads.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace waves {
namespace {

/// The cells a tick draws, in drawing order, and whether their colours change from tick to tick.
struct FloorFrames {
    std::vector<std::pair<int, int>> cells;
    bool changing = false;
};

std::optional<FloorFrames> floorFrames(int argc, char **argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    FloorFrames frames;
    if (mode == "calm" && argc == 2) {
        // The strip: cell column 78 whole, then the last cell of every other column, as a frame meets them.
        for (int a = 0; a < kDrawnCells; ++a)
            for (int b = 0; b < kDrawnCells; ++b)
                if (a == kDrawnCells - 1 || b == kDrawnCells - 1)
                    frames.cells.emplace_back(a, b);
        return frames;
    }
    if (mode == "busy" && argc <= 3) {
        const int all = kDrawnCells * kDrawnCells;
        const int count = argc == 3 ? std::atoi(argv[2]) : all;
        if (count < 1 || count > all)
            return std::nullopt;
        for (int k = 0; k < count; ++k)
            frames.cells.emplace_back(k / kDrawnCells, k % kDrawnCells);
        frames.changing = true;
        return frames;
    }
    return std::nullopt;
}

class TickFloor : public QWidget {
public:
    explicit TickFloor(FloorFrames frames) : m_frames(std::move(frames))
    {
        setWindowTitle(QStringLiteral("Waves"));
        setFixedSize(Form1::kClientWidth, Form1::clientHeight(Variant::Lagoon));
        setAttribute(Qt::WA_OpaquePaintEvent);
        m_timer.setInterval(Form1::kTimerInterval);
        connect(&m_timer, &QTimer::timeout, this, &TickFloor::tick);
    }

    bool initGL()
    {
        if (!m_canvas.create())
            return false;
        m_timer.start();
        // The first frame drawn ahead in the wait for the first tick, as the programs draw theirs.
        drawFrame(m_points[0]);
        m_canvas.endFrameAhead();
        return true;
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        const QImage &grid = m_canvas.image();
        if (grid.isNull())
            painter.fillRect(event->rect(), Qt::black);
        else
            painter.drawImage(event->rect(), grid, event->rect());
    }

private:
    void tick()
    {
        // The second grey on every other tick when the colours change.
        drawFrame(m_points[m_frames.changing ? m_ticks++ % 2 : 0]);
        const QRect changed = m_canvas.endFrame();
        if (!changed.isEmpty())
            update(QRect(0, changed.top(), kViewSide, changed.height()));
    }

    /// Begins a frame and draws the points of its cells, given in the cells' order.
    void drawFrame(const std::vector<FramePoint> &points)
    {
        m_canvas.beginFrame();
        for (std::size_t i = 0; i < m_frames.cells.size(); ++i) {
            const auto &[a, b] = m_frames.cells[i];
            m_canvas.drawCell(a, b, std::span<const FramePoint, kCellArea>(&points[i * kCellArea], kCellArea));
        }
    }

    /// The points of every cell the ticks draw, in one grey, made once: making them is the programs' work, not
    /// the floor's.
    static std::vector<FramePoint> pointsOf(const FloorFrames &frames, int grey)
    {
        std::vector<FramePoint> points;
        points.reserve(frames.cells.size() * kCellArea);
        for (const auto &[a, b] : frames.cells)
            for (int k = 0; k < kCellArea; ++k) {
                const int x = kCellPixels * a + k / kCellPixels;
                const int y = kCellPixels * b + k % kCellPixels;
                points.push_back(makeFramePoint(grey, grey, grey, static_cast<float>(2.0 * x / kViewSide - 1.0),
                                                static_cast<float>(1.0 - 2.0 * y / kViewSide)));
            }
        return points;
    }

    FloorFrames m_frames;
    std::vector<FramePoint> m_points[2]{pointsOf(m_frames, 160), pointsOf(m_frames, 96)};
    GlPointCanvas m_canvas;
    QTimer m_timer;
    int m_ticks = 0;
};

} // namespace
} // namespace waves

int main(int argc, char **argv)
{
    const std::optional<waves::FloorFrames> frames = waves::floorFrames(argc, argv);
    if (!frames) {
        std::fprintf(stderr, "usage: tick_floor calm | tick_floor busy [CELLS 1..6241]\n");
        return 2;
    }
    // OpenGL and the heap as the programs have them.
    waves::keepHeapTop();
    waves::chooseRasterizerThreads();
    QApplication application(argc, argv);
    waves::TickFloor window(*frames);
    window.show();
    if (!window.initGL()) {
        std::fprintf(stderr, "tick_floor: no OpenGL context of the view's kind\n");
        return EXIT_FAILURE;
    }
    return application.exec();
}
