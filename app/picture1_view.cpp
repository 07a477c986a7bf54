#include "app/picture1_view.h"

#include "render/image_planes.h"

#include <QMouseEvent>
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
    m_canvas.drawPoints(points);
    update();
}

void Picture1View::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QImage &grid = m_canvas.image();
    if (grid.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // Without smoothing each grid pixel covers whole device pixels on a scaled screen: no gaps, no blending.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect(), grid);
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
