#include "render/gl_point_canvas.h"

#include "render/gl_point_submission.h"
#include "render/gl_view_format.h"
#include "render/image_planes.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_1_1>
#include <QOpenGLVersionFunctionsFactory>

namespace waves {

GlPointCanvas::GlPointCanvas() = default;

GlPointCanvas::~GlPointCanvas()
{
    destroy();
}

bool GlPointCanvas::create()
{
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(viewSurfaceFormat());
    if (!context->create())
        return false;
    auto surface = std::make_unique<QOffscreenSurface>();
    surface->setFormat(context->format());
    surface->create();
    if (!surface->isValid() || !context->makeCurrent(surface.get()))
        return false;
    QOpenGLFunctions_1_1 *gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_1_1>(context.get());
    if (!gl || !QOpenGLFramebufferObject::hasOpenGLFramebufferObjects()) {
        context->doneCurrent();
        return false;
    }
    auto grid = std::make_unique<QOpenGLFramebufferObject>(kViewSide, kViewSide);
    if (!grid->isValid()) {
        context->doneCurrent();
        return false;
    }
    // Frames never clear anything; the grid starts black, so the never-drawn edge shows black.
    grid->bind();
    gl->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    m_context = std::move(context);
    m_surface = std::move(surface);
    m_grid = std::move(grid);
    m_gl = gl;
    readBack();
    return true;
}

void GlPointCanvas::destroy()
{
    if (!m_context)
        return;
    // The grid is a resource of the context: it goes while the context is still current.
    m_context->makeCurrent(m_surface.get());
    m_grid.reset();
    m_context->doneCurrent();
    m_context.reset();
    m_surface.reset();
    m_gl = nullptr;
    m_image = QImage();
}

void GlPointCanvas::drawPoints(std::span<const FramePoint> points)
{
    if (!m_context)
        return;
    m_context->makeCurrent(m_surface.get());
    m_grid->bind();
    placePointsOnGridPixels(*m_gl);
    submitPoints(*m_gl, points);
    readBack();
}

void GlPointCanvas::readBack()
{
    // Reading the grid back waits for the drawing to finish.
    m_image = m_grid->toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace waves
