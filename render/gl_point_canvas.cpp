#include "gl_point_canvas.h"

#include "image_planes.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_1_1>
#include <QOpenGLVersionFunctionsFactory>

namespace waves {

GlPointCanvas::GlPointCanvas() = default;
GlPointCanvas::~GlPointCanvas() = default;

bool GlPointCanvas::create(QOpenGLContext &context)
{
    if (!QOpenGLFramebufferObject::hasOpenGLFramebufferObjects() || !QOpenGLFramebufferObject::hasOpenGLFramebufferBlit())
        return false;
    m_gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_1_1>(&context);
    if (!m_gl)
        return false;
    m_buffer = std::make_unique<QOpenGLFramebufferObject>(kViewSide, kViewSide);
    if (!m_buffer->isValid()) {
        m_buffer.reset();
        return false;
    }
    // The frames never clear anything; the buffer starts black so the never-drawn edge shows black.
    m_buffer->bind();
    m_gl->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    m_gl->glClear(GL_COLOR_BUFFER_BIT);
    m_buffer->release();
    return true;
}

void GlPointCanvas::destroy()
{
    m_buffer.reset();
    m_gl = nullptr;
}

void GlPointCanvas::drawPoints(std::span<const FramePoint> points)
{
    if (!m_buffer)
        return;
    m_buffer->bind();
    m_gl->glViewport(0, 0, kViewSide, kViewSide);
    // A vertex at 2x/400 - 1 lies on the corner between grid pixels, and OpenGL gives a one-pixel point the
    // pixel whose lower-left corner it is: column x, but the row above the intended one, so row 0 fell off the
    // top. Shifting by half a pixel puts every point on its pixel's centre, where rounding cannot move it.
    m_gl->glMatrixMode(GL_PROJECTION);
    m_gl->glLoadIdentity();
    m_gl->glTranslated(1.0 / kViewSide, -1.0 / kViewSide, 0.0);
    m_gl->glMatrixMode(GL_MODELVIEW);
    m_gl->glLoadIdentity();

    m_gl->glBegin(GL_POINTS);
    for (const FramePoint &point : points) {
        m_gl->glColor3f(point.red, point.green, point.blue);
        m_gl->glVertex2f(point.x, point.y);
    }
    m_gl->glEnd();
    m_gl->glFinish();
    m_buffer->release();
}

void GlPointCanvas::present(const QRect &target)
{
    if (!m_buffer)
        return;
    // Nearest filtering repeats each grid pixel over whole device pixels; nothing is blended or left out.
    QOpenGLFramebufferObject::blitFramebuffer(nullptr, target, m_buffer.get(), QRect(0, 0, kViewSide, kViewSide),
                                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

QImage GlPointCanvas::readBack() const
{
    if (!m_buffer)
        return {};
    return m_buffer->toImage();
}

} // namespace waves
