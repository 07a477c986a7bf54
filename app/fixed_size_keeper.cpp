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
    // Qt's Wayland client applies each configuration the compositor sends in a queued call of its platform
    // window, bounding the size by the window's limits, and acknowledges it; a maximised configuration
    // acknowledged at another size than the one it gives is a protocol error that ends the connection. Only an
    // application-wide filter sees that call before it runs. It watches only while the window is shown, so
    // that it never reaches a window being destroyed.
    if (!m_onWayland || watch == m_watchesWayland)
        return;
    if (watch)
        QCoreApplication::instance()->installEventFilter(this);
    else
        QCoreApplication::instance()->removeEventFilter(this);
    m_watchesWayland = watch;
}

bool FixedSizeKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (m_watchesWayland && event->type() == QEvent::MetaCall && watched->inherits("QtWaylandClient::QWaylandWindow")) {
        applyUnbounded(watched, event);
        return true;
    }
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

void FixedSizeKeeper::applyUnbounded(QObject *platformWindow, QEvent *event)
{
    QWindow *window = m_window.windowHandle();
    if (!window) {
        platformWindow->event(event);
        return;
    }
    // Size limits are double-buffered on Wayland: the compositor takes the ones standing at a commit. They are
    // back before this call returns, so at most the frame that the call itself may commit carries them lifted.
    window->setMinimumSize(QSize(0, 0));
    window->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    platformWindow->event(event);
    window->setMinimumSize(m_size);
    window->setMaximumSize(m_size);
}

void FixedSizeKeeper::leaveMaximisedOrFullScreen()
{
    if (m_window.windowState() & kLargeStates)
        m_window.setWindowState(m_window.windowState() & ~kLargeStates);
}

} // namespace waves
