// The toolkit's own first frame, the floor under the programs' one: a window of lagoon's size and caption, an
// OpenGL context of the view's format with its offscreen grid, the 50 ms timer started once the context is there,
// and on the first tick one point drawn, read back and painted. bench/first_frame_run.sh starts it beside lagoon
// and times both from outside, by the same kind of probes: initGL, tick and paintEvent here stand for the view's.
// Needs a display with OpenGL; runs until it is closed.
#include "app/form1.h"
#include "bench/offscreen_grid.h"
#include "gl/rasterizer_threads.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdlib>

namespace waves {

// The probed functions are defined apart and never inlined, so that each call runs through its probes.
class FirstFrameFloor : public QWidget {
public:
    FirstFrameFloor();
    // The context and its grid; the timer starts once they are there, as the programs' does.
    [[gnu::noinline]] bool initGL();
    // One point at the view's top left corner, read back and painted; the ticks after it do nothing.
    [[gnu::noinline]] void tick();

protected:
    [[gnu::noinline]] void paintEvent(QPaintEvent *event) override;

private:
    OffscreenGrid m_grid;
    QImage m_image{kViewSide, kViewSide, QImage::Format_RGB32};
    QTimer m_timer;
    bool m_drawn = false;
};

FirstFrameFloor::FirstFrameFloor()
{
    setWindowTitle(QStringLiteral("Waves"));
    setFixedSize(Form1::kClientWidth, Form1::clientHeight(Variant::Lagoon));
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_timer.setInterval(Form1::kTimerInterval);
    connect(&m_timer, &QTimer::timeout, this, &FirstFrameFloor::tick);
}

bool FirstFrameFloor::initGL()
{
    if (!m_grid.create())
        return false;
    m_timer.start();
    return true;
}

void FirstFrameFloor::tick()
{
    if (m_drawn)
        return;
    m_drawn = true;
    const std::array<FramePoint, 1> point{makeFramePoint(200, 100, 50, -1.0f, 1.0f)};
    m_grid.draw(point);
    m_grid.readRows(m_image, 0, 1);
    update(QRect(0, 0, 1, 1));
}

void FirstFrameFloor::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
    if (m_drawn)
        painter.drawImage(QPoint(0, 0), m_image, QRect(0, 0, 1, 1));
}

} // namespace waves

int main(int argc, char **argv)
{
    // OpenGL as the programs have it.
    waves::chooseRasterizerThreads();
    QApplication application(argc, argv);
    waves::FirstFrameFloor window;
    window.show();
    if (!window.initGL())
        return EXIT_FAILURE;
    return application.exec();
}
