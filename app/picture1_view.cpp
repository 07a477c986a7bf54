#include "app/picture1_view.h"

#include "render/image_planes.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace waves {

Picture1View::Picture1View(QWidget *parent) : QWidget(parent)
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
    for (int b = firstCell; b < endCell; ++b)
        m_canvas.drawCell(a, b, points.subspan(static_cast<std::size_t>(b - firstCell) * kCellArea).first<kCellArea>());
}

void Picture1View::endFrame()
{
    const QRect changed = m_canvas.endFrame();
    // The view's pixels are the grid's: only what the frame changed is painted again.
    if (!changed.isEmpty())
        update(changed);
    m_heapTop.afterFrame(!changed.isEmpty());
}

void Picture1View::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QImage &grid = m_canvas.image();
    if (grid.isNull()) {
        painter.fillRect(event->rect(), Qt::black);
        return;
    }
    // Without smoothing each grid pixel covers whole device pixels on a scaled screen: no gaps, no blending.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(event->rect(), grid, event->rect());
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
