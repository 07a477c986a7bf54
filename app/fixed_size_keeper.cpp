#include "app/fixed_size_keeper.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace waves {

namespace {

constexpr Qt::WindowStates kLargeStates = Qt::WindowMaximized | Qt::WindowFullScreen;

} // namespace

FixedSizeKeeper::FixedSizeKeeper(QWidget &window)
    : QObject(&window), m_window(window), m_size(window.size()),
      m_onWayland(QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
{
    m_window.installEventFilter(this);
}

FixedSizeKeeper::~FixedSizeKeeper()
{
    watchWaylandConfigurations(false);
}

void FixedSizeKeeper::watchWaylandConfigurations(bool watch)
{
    // Qt's Wayland client applies a configuration the compositor sends, bounding the size it gives by the
    // window's limits, and acknowledges it; a maximised configuration acknowledged at another size than the one
    // it gives is a protocol error that ends the connection. Only an application-wide filter sees every event
    // that can apply one before it is handled. It watches only while the window is shown, so that it never
    // reaches a window being destroyed.
    if (!m_onWayland || watch == m_watchesWayland)
        return;
    if (watch)
        QCoreApplication::instance()->installEventFilter(this);
    else
        QCoreApplication::instance()->removeEventFilter(this);
    m_watchesWayland = watch;
}

bool FixedSizeKeeper::mayApplyConfiguration(const QObject *watched, const QEvent *event) const
{
    // A configuration is applied by a queued call of the platform window, unless the window is painting when
    // that call comes: then the end of the paint applies it, and so does the end of any paint that starts
    // before the call comes. A paint starts with the window's update request, expose or resize, or with the
    // widget's own update request.
    switch (event->type()) {
    case QEvent::MetaCall:
        return watched->inherits("QtWaylandClient::QWaylandWindow");
    case QEvent::UpdateRequest:
        return watched == &m_window || watched == m_window.windowHandle();
    case QEvent::Expose:
    case QEvent::Resize:
        return watched == m_window.windowHandle();
    default:
        return false;
    }
}

bool FixedSizeKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (m_watchesWayland && mayApplyConfiguration(watched, event))
        liftLimitsForThisTurn();
    if (watched == &m_window && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        watchWaylandConfigurations(event->type() == QEvent::Show);
    if (watched == &m_window && event->type() == QEvent::WindowStateChange && (m_window.windowState() & kLargeStates))
        QTimer::singleShot(0, this, &FixedSizeKeeper::leaveMaximisedOrFullScreen);
    // A new size reaches the window after the state it comes with. One without a maximised or full-screen state
    // (an interactive resize on Wayland) is a size the window may decline, and it does.
    if (watched == &m_window && event->type() == QEvent::Resize && !(m_window.windowState() & kLargeStates) &&
        m_window.size() != m_size)
        QTimer::singleShot(0, this, [this] { m_window.resize(m_size); });
    return false;
}

void FixedSizeKeeper::liftLimitsForThisTurn()
{
    QWindow *window = m_window.windowHandle();
    if (m_limitsLifted || !window)
        return;
    // The limits come back in a queued call of their own, never inside the handling of an event that may
    // apply a configuration, so every such event is handled with them lifted, however events interleave. Size
    // limits are double-buffered on Wayland, and each change of them is committed at once: between turns the
    // compositor holds the fixed size.
    window->setMinimumSize(QSize(0, 0));
    window->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    m_limitsLifted = true;
    QTimer::singleShot(0, this, &FixedSizeKeeper::restoreLimits);
}

void FixedSizeKeeper::restoreLimits()
{
    m_limitsLifted = false;
    if (QWindow *window = m_window.windowHandle()) {
        window->setMinimumSize(m_size);
        window->setMaximumSize(m_size);
    }
}

void FixedSizeKeeper::leaveMaximisedOrFullScreen()
{
    if (m_window.windowState() & kLargeStates)
        m_window.setWindowState(m_window.windowState() & ~kLargeStates);
}

} // namespace waves
