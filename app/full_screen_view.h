#pragma once

#include <QPointF>
#include <QWidget>

namespace waves {

class Picture1View;

/// The view alone on a screen of its own: what the water view shows, scaled by the largest whole factor that fits
/// the screen, centred on black, with the pointer's positions mapped back to view pixels.
class FullScreenView : public QWidget {
    Q_OBJECT

public:
    /// A window showing view, which must outlive it; shown full screen by the caller.
    explicit FullScreenView(const Picture1View &view, QWidget *parent = nullptr);

    /// Device pixels a view pixel takes on each side: the largest whole number that fits the window, at least 1.
    int scale() const;
    /// Where view pixel (0, 0) begins, in the window's device pixels.
    QPoint origin() const;

signals:
    /// A button went down over the window, at a position in view pixels (outside 0..400 beside the view).
    void pointerPressed(QPointF position);
    /// The pointer moved, at a position in view pixels.
    void pointerMoved(QPointF position);
    /// A button was let go.
    void pointerReleased();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    /// The window position (logical pixels) in view pixels.
    QPointF viewPosition(QPointF position) const;
    /// View pixels as the window's logical pixels they are painted on.
    QRect windowRect(const QRect &viewPixels) const;

    const Picture1View &m_view;
};

} // namespace waves
