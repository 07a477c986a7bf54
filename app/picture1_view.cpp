#include "app/picture1_view.h"

#include "render/image_planes.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace waves {

namespace {

// Light enough to leave the picture beneath readable, strong enough to be seen over a bright one.
const QColor kWallColour(255, 255, 255, 150);

// Asks the view to fault the heap's top in again, once the tick that asked for it has been painted.
QEvent::Type heapFaultInEvent()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// Hands a run of cells to the canvas cell by cell.
void drawRunOn(GlPointCanvas &canvas, int a, int firstCell, int endCell, std::span<const FramePoint> points)
{
    for (int b = firstCell; b < endCell; ++b)
        canvas.drawCell(a, b, points.subspan(static_cast<std::size_t>(b - firstCell) * kCellArea).first<kCellArea>());
}

// The view's canvas as the sink of a frame drawn ahead of its time.
class AheadSink : public FrameSink {
public:
    explicit AheadSink(GlPointCanvas &canvas) : m_canvas(canvas) {}
    void beginFrame() override { m_canvas.beginFrame(); }
    void drawRun(int a, int firstCell, int endCell, std::span<const FramePoint> points) override
    {
        drawRunOn(m_canvas, a, firstCell, endCell, points);
    }
    void endFrame() override { m_canvas.endFrameAhead(); }

private:
    GlPointCanvas &m_canvas;
};

} // namespace

Picture1View::Picture1View(QWidget *parent) : QWidget(parent), m_heapTop([this] { m_canvas.releaseFrameMemory(); })
{
    setObjectName(QStringLiteral("Picture1"));
    setFixedSize(kViewSide, kViewSide);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves without a button still reach the model: the graphs follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

Picture1View::~Picture1View()
{
    closeGL();
}

bool Picture1View::initGL()
{
    return m_canvas.create();
}

void Picture1View::closeGL()
{
    m_canvas.destroy();
}

void Picture1View::beginFrame()
{
    m_canvas.beginFrame();
}

void Picture1View::drawRun(int a, int firstCell, int endCell, std::span<const FramePoint> points)
{
    m_view.paint(points);
    drawRunOn(m_canvas, a, firstCell, endCell, points);
}

void Picture1View::drawFrameAhead(const std::function<void(FrameSink &)> &drawFrame)
{
    AheadSink sink(m_canvas);
    try {
        drawFrame(sink);
    } catch (const std::exception &) {
        // Only a guess at the next frame: that frame computes itself again and reports the error.
    }
}

void Picture1View::endFrame()
{
    const QRect changed = m_canvas.endFrame();
    // The view's pixels are the grid's: only what the frame changed is painted again.
    if (!changed.isEmpty()) {
        update(changed);
        emit viewChanged(changed);
    }
    // The fault-in takes milliseconds: after the tick's drawing and its painting, which an event of low priority
    // posted after the repaint asked for above follows, not inside the frame that the readouts time.
    if (m_heapTop.afterFrame(!changed.isEmpty()))
        QCoreApplication::postEvent(this, new QEvent(heapFaultInEvent()), Qt::LowEventPriority);
}

void Picture1View::showWalls(const Mesh *mesh)
{
    m_wallMesh = mesh;
    m_paintedWalls = mesh ? wallMap() : std::vector<std::uint8_t>();
    update();
    emit viewChanged(rect());
}

void Picture1View::wallsMayHaveChanged()
{
    if (!m_wallMesh)
        return;
    std::vector<std::uint8_t> walls = wallMap();
    if (walls == m_paintedWalls)
        return;
    m_paintedWalls = std::move(walls);
    update();
    emit viewChanged(rect());
}

std::vector<std::uint8_t> Picture1View::wallMap() const
{
    std::vector<std::uint8_t> walls;
    walls.reserve(static_cast<std::size_t>(Mesh::kSide) * Mesh::kSide);
    for (int i = Mesh::kFirst; i <= Mesh::kLast; ++i)
        for (int j = Mesh::kFirst; j <= Mesh::kLast; ++j)
            walls.push_back((*m_wallMesh)(i, j).wall ? 1 : 0);
    return walls;
}

void Picture1View::paintView(QPainter &painter, const QRect &viewPixels) const
{
    const QImage &grid = m_canvas.image();
    if (grid.isNull()) {
        painter.fillRect(viewPixels, Qt::black);
        return;
    }
    // Without smoothing each grid pixel covers whole device pixels on a scaled screen: no gaps, no blending.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(viewPixels, grid, viewPixels);
    if (!m_wallMesh)
        return;
    // Node (i, j) lies over pixel (5i, 5j): its wall is the cell-sized square centred there.
    painter.setClipRect(QRect(0, 0, kViewSide, kViewSide), Qt::IntersectClip);
    for (int i = 0; i <= Mesh::kLast; ++i)
        for (int j = 0; j <= Mesh::kLast; ++j)
            if ((*m_wallMesh)(i, j).wall)
                painter.fillRect(QRect(kCellPixels * i - 2, kCellPixels * j - 2, kCellPixels, kCellPixels), kWallColour);
}

bool Picture1View::event(QEvent *event)
{
    if (event->type() != heapFaultInEvent())
        return QWidget::event(event);
    faultInFullFrameHeap();
    return true;
}

void Picture1View::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    paintView(painter, event->rect());
}

void Picture1View::mousePressEvent(QMouseEvent *event)
{
    emit pointerPressed(event->position());
}

void Picture1View::mouseMoveEvent(QMouseEvent *event)
{
    emit pointerMoved(event->position());
}

void Picture1View::mouseReleaseEvent(QMouseEvent *)
{
    emit pointerReleased();
}

} // namespace waves
