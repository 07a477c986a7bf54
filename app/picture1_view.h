#pragma once

#include "form1_model.h"
#include "gl_point_canvas.h"

#include <QOpenGLWidget>
#include <QPointF>

namespace waves {

/// `Picture1`, the water view: the 400 x 400 pixel grid drawn with OpenGL into a persistent buffer,
/// presented pixel for pixel (scaled whole on a high-density screen), and the pointer events over it.
class Picture1View : public QOpenGLWidget, public FramePresenter {
    Q_OBJECT

public:
    explicit Picture1View(QWidget *parent = nullptr);
    ~Picture1View() override;

    /// Makes the view's context current with the point buffer ready; false when no usable context could be had.
    bool initGL();
    /// Frees the point buffer and lets go of the context; only the first call does anything.
    void closeGL();
    /// True between a successful initGL and closeGL.
    bool isReady() const { return m_canvas.isCreated() && !m_closed; }

    /// Draws a frame's points into the buffer, inside the caller's timing, and asks for the view to be repainted.
    void present(std::span<const FramePoint> points) override;
    /// The grid as drawn so far, 400 x 400, row 0 at the top; empty before initGL.
    QImage gridImage();

signals:
    /// A button went down over the view, at a position in view pixels.
    void pointerPressed(QPointF position);
    /// The pointer moved, over the view or, with a button held, anywhere; position in view pixels.
    void pointerMoved(QPointF position);
    /// A button was let go.
    void pointerReleased();

protected:
    void initializeGL() override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    GlPointCanvas m_canvas;
    bool m_closed = false;
};

} // namespace waves
