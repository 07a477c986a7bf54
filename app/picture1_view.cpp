#include "picture1_view.h"

#include "gl_view_format.h"
#include "image_planes.h"

#include <QMouseEvent>
#include <QOpenGLContext>

namespace waves {

Picture1View::Picture1View(QWidget *parent) : QOpenGLWidget(parent)
{
    setObjectName(QStringLiteral("Picture1"));
    setFormat(viewSurfaceFormat());
    setFixedSize(kViewSide, kViewSide);
    // Moves without a button still reach the model: the graphs follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

Picture1View::~Picture1View()
{
    closeGL();
}

void Picture1View::initializeGL()
{
    QOpenGLContext *glContext = context();
    if (!glContext || !glContext->isValid() || !m_canvas.create(*glContext))
        return;
    // The buffer belongs to this context; it must go before the context does, whoever ends it.
    connect(glContext, &QOpenGLContext::aboutToBeDestroyed, this, &Picture1View::closeGL, Qt::DirectConnection);
}

bool Picture1View::initGL()
{
    // Showing the view created its context and ran initializeGL; what is checked here is its outcome.
    if (!context() || !context()->isValid() || !m_canvas.isCreated())
        return false;
    makeCurrent();
    return true;
}

void Picture1View::closeGL()
{
    if (m_closed)
        return;
    m_closed = true;
    if (!m_canvas.isCreated())
        return;
    makeCurrent();
    m_canvas.destroy();
    doneCurrent();
}

void Picture1View::present(std::span<const FramePoint> points)
{
    if (!isReady())
        return;
    makeCurrent();
    m_canvas.drawPoints(points);
    update();
}

QImage Picture1View::gridImage()
{
    if (!isReady())
        return {};
    makeCurrent();
    return m_canvas.readBack();
}

void Picture1View::paintGL()
{
    if (!isReady())
        return;
    const qreal ratio = devicePixelRatioF();
    m_canvas.present(QRect(0, 0, qRound(width() * ratio), qRound(height() * ratio)));
}

void Picture1View::mousePressEvent(QMouseEvent *event)
{
    emit pointerPressed(event->position());
}

void Picture1View::mouseMoveEvent(QMouseEvent *event)
{
    emit pointerMoved(event->position());
}

void Picture1View::mouseReleaseEvent(QMouseEvent *)
{
    emit pointerReleased();
}

} // namespace waves
