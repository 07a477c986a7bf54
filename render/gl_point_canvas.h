#pragma once

#include "frame_renderer.h"

#include <QImage>
#include <QRect>

#include <memory>
#include <span>

class QOpenGLContext;
class QOpenGLFramebufferObject;
class QOpenGLFunctions_1_1;

namespace waves {

/// The view's 400 x 400 pixel grid as an offscreen buffer that keeps its content from frame to frame:
/// each frame's points are drawn into it one to one, and the whole buffer is presented scaled to the view.
/// Every call needs the owning context to be current.
class GlPointCanvas {
public:
    GlPointCanvas();
    ~GlPointCanvas();
    GlPointCanvas(const GlPointCanvas &) = delete;
    GlPointCanvas &operator=(const GlPointCanvas &) = delete;

    /// Makes the buffer in the current context, cleared to black; false when the context cannot draw
    /// immediate-mode points (no compatibility profile) or has no framebuffer objects.
    bool create(QOpenGLContext &context);
    /// Frees the buffer; the canvas draws nothing afterwards.
    void destroy();
    bool isCreated() const { return m_buffer != nullptr; }

    /// Draws the points into the buffer, one glBegin/glEnd pair, colour before vertex, and waits until
    /// they are really drawn, so the caller's timing covers the drawing.
    void drawPoints(std::span<const FramePoint> points);
    /// Copies the whole buffer onto the target rectangle (device pixels) of the context's current
    /// framebuffer, each grid pixel widened to whole device pixels, so a scaled view shows no gaps.
    void present(const QRect &target);
    /// The buffer's content, row 0 at the top.
    QImage readBack() const;

private:
    QOpenGLFunctions_1_1 *m_gl = nullptr;
    std::unique_ptr<QOpenGLFramebufferObject> m_buffer;
};

} // namespace waves
