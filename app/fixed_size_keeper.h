#pragma once

#include "app/wayland_configuration_log.h"

#include <QObject>
#include <QSize>
#include <QTimer>

#include <memory>

class QWidget;

namespace waves {

/// Keeps a fixed-size top-level window at its size and in its normal state: a maximise or full-screen state
/// that a window manager or compositor puts it in is left again at once, and any other size it is given is
/// declined. The window's equal smallest and largest sizes tell the desktop that it cannot be resized; on
/// Wayland they are lifted only while a maximised configuration is applied at the size it gives, as the
/// protocol requires, and said again once the window is back in its normal state at its size.
class FixedSizeKeeper : public QObject {
public:
    /// Watches window, whose fixed size must be set already; the keeper is a child of the window.
    explicit FixedSizeKeeper(QWidget &window);
    ~FixedSizeKeeper() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// Starts or stops watching every object's events, for the platform window's.
    void watchEveryEvent(bool watch);
    /// Takes in a configuration that Qt's Wayland client has received or applied.
    void noteConfiguration(const WaylandConfigurationLog::Configuration &configuration);
    void liftLimits();
    /// Says the limits again once no configuration that needs them lifted is pending or held.
    void restoreLimitsWhenNormal();
    /// Asks, once, for a queued call of settle.
    void settleSoon();
    /// Leaves a maximised or full-screen state, or else declines a size other than the fixed one.
    void settle();

    QWidget &m_window;
    QSize m_size;
    std::unique_ptr<WaylandConfigurationLog> m_configurations;
    bool m_watchesEveryEvent = false;
    bool m_limitsLifted = false;
    /// Qt tells nothing of the configurations it receives: the limits stay lifted.
    bool m_deafToConfigurations = false;
    /// Received configurations not yet applied.
    bool m_configurationPending = false;
    /// Whether the last configuration applied on Wayland holds the window maximised or full screen.
    bool m_compositorHoldsLarge = false;
    bool m_settlePending = false;
    /// On X11: a size given without a large state is declined when this runs out...
    QTimer m_declineTimer;
    /// ...and meanwhile the size has stood.
    bool m_sizeHasStood = false;
    /// On Wayland: a large state is to be left once the window has been painted in it...
    bool m_leaveAfterPaint = false;
    /// ...and it has been.
    bool m_largeStatePresented = false;
};

} // namespace waves
