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
/// How long a size that an X11 window manager gives without a large state stands before it is declined, in
/// milliseconds: long enough for the state that explains it to follow.
constexpr int kUnexplainedSizeWait = 250;

} // namespace

FixedSizeKeeper::FixedSizeKeeper(QWidget &window) : QObject(&window), m_window(window), m_size(window.size())
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        m_configurations = std::make_unique<WaylandConfigurationLog>(
            [this](const WaylandConfigurationLog::Configuration &configuration) { noteConfiguration(configuration); });
    m_declineTimer.setSingleShot(true);
    m_declineTimer.setInterval(kUnexplainedSizeWait);
    connect(&m_declineTimer, &QTimer::timeout, this, [this] {
        m_sizeHasStood = true;
        settle();
        m_sizeHasStood = false;
    });
    m_window.installEventFilter(this);
}

FixedSizeKeeper::~FixedSizeKeeper()
{
    watchEveryEvent(false);
}

void FixedSizeKeeper::watchEveryEvent(bool watch)
{
    // The platform window's events tell the state of each configuration applied, and its update requests start
    // the paints that a large state is left after: only an application-wide filter sees them. It watches only
    // while the window is shown, so that it never reaches a window being destroyed, and meanwhile stands in for
    // the window's own filter, which would see the window's events a second time.
    if (!m_configurations || watch == m_watchesEveryEvent)
        return;
    if (watch) {
        m_window.removeEventFilter(this);
        QCoreApplication::instance()->installEventFilter(this);
    } else {
        QCoreApplication::instance()->removeEventFilter(this);
        m_window.installEventFilter(this);
    }
    m_watchesEveryEvent = watch;
}

void FixedSizeKeeper::noteConfiguration(const WaylandConfigurationLog::Configuration &configuration)
{
    // Called from inside Qt's handling of the compositor's events. Qt's Wayland client applies a configuration,
    // bounding the size it gives by the window's limits, in a queued call of the platform window, or at the end
    // of a paint under way or due; a maximised configuration acknowledged at another size than the one it gives
    // is a protocol error that ends the connection. So the limits are lifted here and now, before anything can
    // apply it; they come back in a queued call, once the window is back in its normal state at its size.
    if (!configuration.applied) {
        m_configurationPending = true;
        if (configuration.states & Qt::WindowMaximized)
            liftLimits();
        return;
    }
    m_configurationPending = false;
    m_compositorHoldsLarge = bool(configuration.states & kLargeStates);
    if (m_limitsLifted)
        QTimer::singleShot(0, this, &FixedSizeKeeper::restoreLimitsWhenNormal);
}

bool FixedSizeKeeper::eventFilter(QObject *watched, QEvent *event)
{
    QWindow *handle = m_window.windowHandle();
    // The paint of this update request ends with a commit; the queued call comes after it.
    if (m_leaveAfterPaint && event->type() == QEvent::UpdateRequest && (watched == &m_window || watched == handle)) {
        m_leaveAfterPaint = false;
        m_largeStatePresented = true;
        settleSoon();
    }
    if (m_watchesEveryEvent && watched == handle) {
        // The platform window reports to its window, and to nothing else, the state of each configuration applied.
        if (event->type() == QEvent::WindowStateChange) {
            m_compositorHoldsLarge = bool(handle->windowStates() & kLargeStates);
            if (!m_compositorHoldsLarge)
                settleSoon();
        }
        // A Qt that tells nothing of the configurations it receives has applied the first one unheard by the
        // time the window is exposed: the limits are then lifted for good, so that no configuration is bounded.
        if (event->type() == QEvent::Expose && !m_configurations->heardAny() && !m_limitsLifted) {
            m_deafToConfigurations = true;
            liftLimits();
        }
    }
    if (watched != &m_window)
        return false;
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        watchEveryEvent(event->type() == QEvent::Show);
    if ((event->type() == QEvent::WindowStateChange && (m_window.windowState() & kLargeStates)) ||
        (event->type() == QEvent::Resize && m_window.size() != m_size))
        settleSoon();
    return false;
}

void FixedSizeKeeper::liftLimits()
{
    QWindow *window = m_window.windowHandle();
    if (m_limitsLifted || !window)
        return;
    m_limitsLifted = true;
    window->setMinimumSize(QSize(0, 0));
    window->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

void FixedSizeKeeper::restoreLimitsWhenNormal()
{
    QWindow *window = m_window.windowHandle();
    if (!m_limitsLifted || m_deafToConfigurations || m_configurationPending ||
        m_compositorHoldsLarge || !window || (m_window.windowState() & kLargeStates) || window->size() != m_size ||
        m_window.size() != m_size)
        return;
    m_limitsLifted = false;
    window->setMinimumSize(m_size);
    window->setMaximumSize(m_size);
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
        // A compositor holds a state as its own from the window's first commit after the state's configuration
        // was acknowledged; a request to leave it that comes before that commit is taken as already met (weston)
        // and the state then stays. So on Wayland the window is painted in the state first.
        if (m_configurations && !m_largeStatePresented) {
            m_leaveAfterPaint = true;
            m_window.update();
            return;
        }
        m_largeStatePresented = false;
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
    if (m_compositorHoldsLarge || (m_configurations && window && window->size() != m_window.size()))
        return;
    if (m_window.size() == m_size) {
        restoreLimitsWhenNormal();
        return;
    }
    // An X11 window manager may give a large size before the state that explains it (icewm does, when asked to
    // leave a full screen it is still entering). Declined at once, the size would go out with the large state's
    // place, where the manager then puts the window, its frame off the screen; so on X11 a size is declined only
    // once it has stood unexplained for a moment.
    if (!m_configurations && !m_sizeHasStood) {
        if (!m_declineTimer.isActive())
            m_declineTimer.start();
        return;
    }
    m_window.resize(m_size);
}

} // namespace waves
