#include "app/picture1_view.h"

#include "render/image_planes.h"
#include "render/view_raster.h"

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

void Picture1View::present(std::span<const FramePoint> points)
{
    m_canvas.beginFrame();
    // The renderer draws whole cells, 25 points each, the first on the cell's first pixel.
    for (std::size_t first = 0; first + kCellArea <= points.size(); first += kCellArea) {
        int x = 0, y = 0;
        pixelOfPoint(points[first], x, y);
        m_canvas.drawCell(x / kCellPixels, y / kCellPixels, points.subspan(first).first<kCellArea>());
    }
    const QRect changed = m_canvas.endFrame();
    // The view's pixels are the grid's: only what the frame changed is painted again.
    if (!changed.isEmpty())
        update(changed);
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
