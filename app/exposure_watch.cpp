#include "app/exposure_watch.h"

#include "app/error_report.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <cstdlib>

namespace waves {

ExposureWatch::ExposureWatch(QWidget &window, std::chrono::milliseconds limit) : m_window(window)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(limit);
    connect(&m_timer, &QTimer::timeout, this, &ExposureWatch::check);
    if (QWindow *handle = window.windowHandle())
        handle->installEventFilter(this);
    // The time counts from the event loop's start: start-up before it (the OpenGL context, the first frame's
    // preparation) holds up every window system event, the window's appearance among them.
    QTimer::singleShot(0, &m_timer, qOverload<>(&QTimer::start));
}

bool ExposureWatch::eventFilter(QObject *watched, QEvent *event)
{
    // Later a window may be hidden again (on another workspace, under a screen saver) without anything wrong.
    if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
        m_appeared = true;
        m_timer.stop();
        watched->removeEventFilter(this);
    }
    return false;
}

void ExposureWatch::check()
{
    // An appearance that arrived while the loop was busy counts.
    QCoreApplication::processEvents();
    const QWindow *window = m_window.windowHandle();
    if (m_appeared || !window || window->isExposed() || !m_window.isVisible() || m_window.isMinimized())
        return;
    writeToStandardError(
        QStringLiteral("the window has not appeared on screen %1 seconds after it was shown: the window system took "
                       "it but shows nothing; the program ends: start it again inside a desktop session that shows "
                       "its windows")
            .arg(m_timer.interval() / 1000));
    QCoreApplication::exit(EXIT_FAILURE);
}

} // namespace waves
