#pragma once

#include "gl/point_submission.h"
#include "gl/view_format.h"
#include "render/image_planes.h"

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_1_1>
#include <QOpenGLVersionFunctionsFactory>

#include <memory>
#include <span>

namespace waves {

/// A 400 x 400 offscreen grid in a context of the view's format, set up as the view draws: no clearing between
/// frames, the projection moved by half a pixel so that each point lands on its own pixel. For measuring the
/// submission of points and the read-back apart from each other; needs a display with OpenGL.
class OffscreenGrid {
public:
    /// False when no context or buffer can be had.
    bool create()
    {
        m_context = std::make_unique<QOpenGLContext>();
        m_context->setFormat(viewSurfaceFormat());
        if (!m_context->create())
            return false;
        m_surface = std::make_unique<QOffscreenSurface>();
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

    ~OffscreenGrid()
    {
        if (!m_context)
            return;
        // The buffer belongs to the context: it goes while the context is current.
        m_context->makeCurrent(m_surface.get());
        m_grid.reset();
        m_context->doneCurrent();
    }

    /// Draws the points and waits until they are in the grid.
    void draw(std::span<const FramePoint> points)
    {
        makeCurrent();
        submitPoints(*m_gl, points);
        m_gl->glFinish();
    }

    /// Reads rows firstRow..firstRow + rowCount - 1 of the grid as drawn so far into the same rows of the
    /// 400 x 400 RGB32 image, row 0 at the top.
    void readRows(QImage &image, int firstRow = 0, int rowCount = kViewSide)
    {
        makeCurrent();
        readGridRows(*m_gl, image, firstRow, rowCount);
    }

private:
    // Several grids may live side by side: each call works on its own context and buffer.
    void makeCurrent()
    {
        m_context->makeCurrent(m_surface.get());
        m_grid->bind();
    }

    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLFramebufferObject> m_grid;
    QOpenGLFunctions_1_1 *m_gl = nullptr;
};

} // namespace waves
