#pragma once

#include "render/frame_renderer.h"

#include <QImage>

#include <memory>
#include <span>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;
class QOpenGLFunctions_1_1;

namespace waves {

/// The view's OpenGL context and its 400 x 400 pixel grid, an offscreen buffer that keeps its content from
/// frame to frame: each frame's points are drawn into it one to one, and the whole grid is handed over as an
/// image to be shown.
class GlPointCanvas {
public:
    /// No context yet: create makes it.
    GlPointCanvas();
    /// Deletes the context if destroy has not.
    ~GlPointCanvas();
    GlPointCanvas(const GlPointCanvas &) = delete;
    GlPointCanvas &operator=(const GlPointCanvas &) = delete;

    /// Creates the context with the view's request and makes it current with the grid cleared to black.
    /// False, with nothing kept, when no context can be had or it cannot draw immediate-mode points.
    bool create();
    /// Lets go of the context and deletes it with the grid; the canvas draws nothing afterwards. Only the first
    /// call after create does anything.
    void destroy();

    /// Makes the context current and draws the points into the grid, one glBegin/glEnd pair, colour before
    /// vertex; returns once they are really drawn and the grid has been read back into image().
    void drawPoints(std::span<const FramePoint> points);
    /// The grid as drawn so far, 400 x 400, row 0 at the top; null before create and after destroy.
    const QImage &image() const { return m_image; }

private:
    void readBack();

    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLFramebufferObject> m_grid;
    QOpenGLFunctions_1_1 *m_gl = nullptr;
    QImage m_image;
};

} // namespace waves
