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
    // reaches a window being destroyed, and meanwhile stands in for the window's own filter, which would see
    // the window's events a second time.
    if (!m_onWayland || watch == m_watchesWayland)
        return;
    if (watch) {
        m_window.removeEventFilter(this);
        QCoreApplication::instance()->installEventFilter(this);
    } else {
        QCoreApplication::instance()->removeEventFilter(this);
        m_window.installEventFilter(this);
    }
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
    // The platform window reports to its window, and to nothing else, the state of each configuration applied.
    if (m_watchesWayland && watched == m_window.windowHandle() && event->type() == QEvent::WindowStateChange) {
        m_compositorHoldsLarge = bool(m_window.windowHandle()->windowStates() & kLargeStates);
        if (!m_compositorHoldsLarge)
            settleSoon();
    }
    if (watched != &m_window)
        return false;
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        watchWaylandConfigurations(event->type() == QEvent::Show);
    if ((event->type() == QEvent::WindowStateChange && (m_window.windowState() & kLargeStates)) ||
        (event->type() == QEvent::Resize && m_window.size() != m_size))
        settleSoon();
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

void FixedSizeKeeper::settleSoon()
{
    if (!m_settlePending)
        QTimer::singleShot(0, this, &FixedSizeKeeper::settle);
    m_settlePending = true;
}

void FixedSizeKeeper::settle()
{
    m_settlePending = false;
    if (m_window.windowState() & kLargeStates) {
        m_window.setWindowState(m_window.windowState() & ~kLargeStates);
        return;
    }
    // A size comes to the window after the state it comes with, so a size without a maximised or full-screen
    // state (an interactive resize on Wayland) is one the window may decline, and it does. On Wayland not while
    // the compositor still holds the window maximised, where a window of another size is a protocol error, nor
    // while the size the platform window was last given has yet to reach the widget: the state that came with
    // it may not have either. The configuration that ends the state, or the size reaching the widget, settles
    // again.
    const QWindow *window = m_window.windowHandle();
    if (m_compositorHoldsLarge || (m_onWayland && window && window->size() != m_window.size()))
        return;
    if (m_window.size() != m_size)
        m_window.resize(m_size);
}

} // namespace waves
