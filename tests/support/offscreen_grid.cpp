/*
 * Draws points into a framebuffer object in a context of its own and reads them back as an image.
 * create must have returned true before draw or image is called, since both use the context, the
 * functions and the buffer unchecked. The buffer is cleared once, in create, so successive draws
 * add up.
 */
#include "tests/support/offscreen_grid.h"

#include "render/gl_view_format.h"
#include "sim/grid_sizes.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_1_1>
#include <QOpenGLVersionFunctionsFactory>

namespace waves {

OffscreenGrid::OffscreenGrid() = default;

OffscreenGrid::~OffscreenGrid()
{
    // Without a context create was never called, and there is no buffer to free.
    if (!m_context)
        return;
    // The buffer belongs to the context: it goes while the context is current.
    m_context->makeCurrent(m_surface.get());
    m_grid.reset();
    m_context->doneCurrent();
}

bool OffscreenGrid::create()
{
    m_context = std::make_unique<QOpenGLContext>();
    m_context->setFormat(viewSurfaceFormat());
    if (!m_context->create())
        return false;
    m_surface = std::make_unique<QOffscreenSurface>();
    // The surface takes the format the context really got, which may differ from the one asked
    // for, so that the two fit together.
    m_surface->setFormat(m_context->format());
    m_surface->create();
    if (!m_surface->isValid() || !m_context->makeCurrent(m_surface.get()))
        return false;
    m_gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_1_1>(m_context.get());
    if (!m_gl)
        return false;
    m_grid = std::make_unique<QOpenGLFramebufferObject>(kViewSide, kViewSide);
    if (!m_grid->isValid())
        return false;
    m_grid->bind();
    m_gl->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    m_gl->glClear(GL_COLOR_BUFFER_BIT);
    placePointsOnGridPixels(*m_gl);
    return true;
}

void OffscreenGrid::draw(std::span<const FramePoint> points, PointSubmission how)
{
    makeCurrent();
    submitPoints(*m_gl, points, how);
    m_gl->glFinish();
}

QImage OffscreenGrid::image()
{
    makeCurrent();
    return m_grid->toImage().convertToFormat(QImage::Format_RGB32);
}

// Several grids may live side by side: each call works on its own context and buffer.
void OffscreenGrid::makeCurrent()
{
    m_context->makeCurrent(m_surface.get());
    m_grid->bind();
}

} // namespace waves
