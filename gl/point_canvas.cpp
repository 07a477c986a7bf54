#include "gl/point_canvas.h"

#include "gl/point_submission.h"
#include "gl/view_format.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_1_1>
#include <QOpenGLVersionFunctionsFactory>

#include <bit>
#include <utility>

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
    placePointsOnGridPixels(*gl);
    m_context = std::move(context);
    m_surface = std::move(surface);
    m_grid = std::move(grid);
    m_gl = gl;
    // The grid as cleared, without reading it back: the first read-back would wait here for the driver to draw
    // the clear, where the warm-up does it in the wait for the first tick.
    m_image = QImage(kViewSide, kViewSide, QImage::Format_RGB32);
    m_image.fill(QColor(Qt::black));
    m_drawn.assign(static_cast<std::size_t>(kViewSide) * kViewSide, kNoColour);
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
    m_drawn.clear();
    m_pointsOpen = false;
    m_unshown = QRect();
}

GlPointCanvas::DrawnColour GlPointCanvas::drawnColour(const FramePoint &point)
{
    return {std::bit_cast<std::uint32_t>(point.red), std::bit_cast<std::uint32_t>(point.green),
            std::bit_cast<std::uint32_t>(point.blue)};
}

void GlPointCanvas::beginFrame()
{
    m_changed = QRect();
    m_pointsOpen = false;
}

void GlPointCanvas::bindGrid()
{
    m_context->makeCurrent(m_surface.get());
    m_grid->bind();
}

void GlPointCanvas::openPoints()
{
    bindGrid();
    placePointsOnGridPixels(*m_gl);
    m_gl->glBegin(GL_POINTS);
    m_pointsOpen = true;
}

void GlPointCanvas::drawCell(int a, int b, std::span<const FramePoint, kCellArea> points)
{
    if (!m_context)
        return;
    const int left = kCellPixels * a;
    const int top = kCellPixels * b;
    bool changed = false;
    const FramePoint *point = points.data();
    for (int x = left; x < left + kCellPixels; ++x) {
        DrawnColour *drawn = &drawnAt(x, top);
        for (int dy = 0; dy < kCellPixels; ++dy, ++point) {
            const DrawnColour colour = drawnColour(*point);
            if (drawn[dy] == colour)
                continue;
            if (!m_pointsOpen)
                openPoints();
            submitPoint(*m_gl, *point);
            drawn[dy] = colour;
            changed = true;
        }
    }
    if (changed)
        m_changed |= QRect(left, top, kCellPixels, kCellPixels);
}

QRect GlPointCanvas::endFrame()
{
    m_changed |= std::exchange(m_unshown, QRect());
    if (m_pointsOpen) {
        m_gl->glEnd();
        m_pointsOpen = false;
    } else if (m_changed.isEmpty()) {
        return {};
    } else {
        bindGrid();
    }
    // Every point drawn, in this frame or ahead, changed its pixel; reading the band back waits for the drawing.
    readGridRows(*m_gl, m_image, m_changed.top(), m_changed.height());
    return m_changed;
}

void GlPointCanvas::endFrameAhead()
{
    if (!m_pointsOpen)
        return;
    m_gl->glEnd();
    m_pointsOpen = false;
    QImage rows(kViewSide, kViewSide, QImage::Format_RGB32);
    readGridRows(*m_gl, rows, m_changed.top(), m_changed.height());
    m_unshown |= std::exchange(m_changed, QRect());
}

void GlPointCanvas::releaseFrameMemory()
{
    if (!m_context || m_pointsOpen)
        return;
    const DrawnColour colour = drawnAt(0, 0);
    if (colour == kNoColour)
        return;
    bindGrid();
    placePointsOnGridPixels(*m_gl);
    // The colour arguments as they were last drawn there, bit for bit: the pixel gets the value it has.
    const FramePoint point{std::bit_cast<float>(colour.red), std::bit_cast<float>(colour.green),
                           std::bit_cast<float>(colour.blue), -1.0f, 1.0f};
    submitPoints(*m_gl, std::span(&point, 1));
    m_gl->glFinish();
}

} // namespace waves
