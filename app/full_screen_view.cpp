/*
 * Shows the view enlarged and converts between its pixels and the window's. Scale and origin are
 * worked out in device pixels from the current window size and stored nowhere, so a resize needs
 * no bookkeeping. Painting and change notices go from view pixels to the window; mouse positions
 * take the opposite path and leave as signals.
 */
#include "app/full_screen_view.h"

#include "app/picture1_view.h"
#include "render/image_planes.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace waves {

FullScreenView::FullScreenView(const Picture1View &view, QWidget *parent) : QWidget(parent, Qt::Window), m_view(view)
{
    setObjectName(QStringLiteral("FullScreenView"));
    setWindowTitle(QStringLiteral("Waves"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    setCursor(view.cursor());
    connect(&view, &Picture1View::viewChanged, this, [this](const QRect &viewPixels) { update(windowRect(viewPixels)); });
}

int FullScreenView::scale() const
{
    const qreal ratio = devicePixelRatioF();
    const int side = static_cast<int>(std::floor(std::min(width(), height()) * ratio));
    // A 1920 x 1080 window at ratio 1 with a 400-pixel view gives 1080 / 400 = 2. A window smaller
    // than the view gives 0, raised to 1 so that viewPosition does not divide by zero.
    return std::max(1, side / kViewSide);
}

QPoint FullScreenView::origin() const
{
    const qreal ratio = devicePixelRatioF();
    const int shown = kViewSide * scale();
    return {(static_cast<int>(std::lround(width() * ratio)) - shown) / 2,
            (static_cast<int>(std::lround(height() * ratio)) - shown) / 2};
}

QPointF FullScreenView::viewPosition(QPointF position) const
{
    const qreal ratio = devicePixelRatioF();
    return (position * ratio - QPointF(origin())) / scale();
}

QRect FullScreenView::windowRect(const QRect &viewPixels) const
{
    const qreal ratio = devicePixelRatioF();
    const QRectF device(QPointF(origin()) + QPointF(viewPixels.topLeft()) * scale(), QSizeF(viewPixels.size()) * scale());
    const QRectF logical(device.topLeft() / ratio, device.size() / ratio);
    // Rounded outward: with a fractional ratio, rounding to nearest could leave a changed edge
    // unpainted.
    return logical.toAlignedRect();
}

void FullScreenView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // The widget is declared opaque, so Qt clears nothing: the surround is filled here, before the
    // view goes over it.
    painter.fillRect(event->rect(), Qt::black);
    const qreal ratio = devicePixelRatioF();
    painter.translate(QPointF(origin()) / ratio);
    painter.scale(scale() / ratio, scale() / ratio);
    m_view.paintView(painter, QRect(0, 0, kViewSide, kViewSide));
}

void FullScreenView::mousePressEvent(QMouseEvent *event)
{
    emit pointerPressed(viewPosition(event->position()));
}

void FullScreenView::mouseMoveEvent(QMouseEvent *event)
{
    emit pointerMoved(viewPosition(event->position()));
}

void FullScreenView::mouseReleaseEvent(QMouseEvent *)
{
    emit pointerReleased();
}

} // namespace waves
