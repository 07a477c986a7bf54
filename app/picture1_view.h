#pragma once

#include "app/heap_top.h"
#include "gl/point_canvas.h"
#include "render/frame_sink.h"
#include "sim/water_model.h"
#include "render/view_raster.h"

#include <QWidget>
#include <QPointF>

#include <cstdint>
#include <functional>
#include <vector>

class QPainter;

namespace waves {

/// `Picture1`, the water view: the 400 x 400 pixel grid drawn with OpenGL into a persistent offscreen buffer,
/// shown pixel for pixel (each grid pixel widened to whole device pixels on a scaled screen), and the pointer
/// events over it.
class Picture1View : public QWidget, public FrameSink {
    Q_OBJECT

public:
    /// A 400 x 400 view with mouse tracking on, showing black until initGL.
    explicit Picture1View(QWidget *parent = nullptr);
    ~Picture1View() override;

    /// Creates the view's OpenGL context and makes it current; false when no usable context can be had.
    bool initGL();
    /// Draws the frame that drawFrame hands to its sink ahead of its time, into the grid but not onto the screen: the
    /// next frame shows it (GlPointCanvas::endFrameAhead). A frame that fails part way is left to the frame after
    /// it, which meets the same state.
    void drawFrameAhead(const std::function<void(FrameSink &)> &drawFrame);
    /// Lets go of the context and deletes it; the view shows black from then on. Only the first call does
    /// anything, and no OpenGL call follows it.
    void closeGL();

    /// A frame's drawing into the grid, inside the caller's timing, as the renderer computes it: the frame begins,
    /// its cells are drawn as they come, and at its end the pixels it changed are asked to be repainted; the heap's
    /// top is given back after a second of frames that changed nothing. Nothing drawn without a context.
    void beginFrame() override;
    void drawRun(int a, int firstCell, int endCell, std::span<const FramePoint> points) override;
    void endFrame() override;

    /// Shows the walls of mesh as a light overlay over the view's pixels, never in them; nullptr hides them. The
    /// mesh must outlive the overlay.
    void showWalls(const Mesh *mesh);
    /// The mesh whose walls are shown, or nullptr.
    const Mesh *shownWalls() const { return m_wallMesh; }
    /// Repaints the overlay where the walls have changed since it was last painted; nothing while it is hidden.
    void wallsMayHaveChanged();
    /// Paints the grid with the wall overlay, if shown, in view pixels: what the view shows, for every widget that
    /// shows it.
    void paintView(QPainter &painter, const QRect &viewPixels) const;
    /// The view as every frame so far has left it, painted as the drivers paint theirs: the bytes of their
    /// `dump png` at the same point of the same session.
    const ViewRaster &view() const { return m_view; }

signals:
    /// A button went down over the view, at a position in view pixels.
    void pointerPressed(QPointF position);
    /// The pointer moved, over the view or, with a button held, anywhere; position in view pixels.
    void pointerMoved(QPointF position);
    /// A button was let go.
    void pointerReleased();
    /// What the view shows changed within these view pixels.
    void viewChanged(const QRect &viewPixels);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    /// One byte a mesh node, 1 for a wall: what the overlay was last painted from.
    std::vector<std::uint8_t> wallMap() const;

    GlPointCanvas m_canvas;
    const Mesh *m_wallMesh = nullptr;
    std::vector<std::uint8_t> m_paintedWalls;
    ViewRaster m_view;
    /// The rasterizer takes its memory for the points the view draws, so the view's frames say when it is needed.
    HeapTopKeeper m_heapTop;
};

} // namespace waves
