#pragma once

#include "render/frame_renderer.h"
#include "render/gl_point_submission.h"

#include <QImage>

#include <memory>
#include <span>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;
class QOpenGLFunctions_1_1;

namespace waves {

/// A 400 x 400 offscreen grid in a context of the view's format, set up as the view draws: no clearing between
/// frames, the projection moved by half a pixel so that each point lands on its own pixel. For measuring and
/// comparing the ways of submitting points; needs a display with OpenGL.
class OffscreenGrid {
public:
    OffscreenGrid();
    /// Frees the grid inside its own context.
    ~OffscreenGrid();
    OffscreenGrid(const OffscreenGrid &) = delete;
    OffscreenGrid &operator=(const OffscreenGrid &) = delete;

    /// Makes the context and the grid, cleared to black; false when no context or buffer can be had.
    bool create();

    /// Draws the points and waits until they are in the grid.
    void draw(std::span<const FramePoint> points, PointSubmission how);

    /// The grid as drawn so far, row 0 at the top.
    QImage image();

private:
    void makeCurrent();

    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLFramebufferObject> m_grid;
    QOpenGLFunctions_1_1 *m_gl = nullptr;
};

} // namespace waves
