#pragma once

#include <QObject>
#include <QSize>

class QWidget;

namespace waves {

/// Keeps a fixed-size top-level window at its size and in its normal state: a maximise or full-screen state
/// that a window manager or compositor puts it in is left again at once. On Wayland the configuration that
/// carries such a state is applied with the size it gives, as the protocol requires, until the state is left;
/// any other size a configuration gives is declined.
class FixedSizeKeeper : public QObject {
public:
    /// Watches window, whose fixed size must be set already; the keeper is a child of the window.
    explicit FixedSizeKeeper(QWidget &window);
    ~FixedSizeKeeper() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// Starts or stops watching every object's events for those that can apply a Wayland configuration.
    void watchWaylandConfigurations(bool watch);
    /// Whether handling the event can apply a configuration the compositor sent: see watchWaylandConfigurations.
    bool mayApplyConfiguration(const QObject *watched, const QEvent *event) const;
    /// Lifts the window's size limits until the event being handled is done; a queued call restores them.
    void liftLimitsForThisTurn();
    void restoreLimits();
    /// Asks, once, for a queued call of settle.
    void settleSoon();
    /// Leaves a maximised or full-screen state, or else declines a size other than the fixed one.
    void settle();

    QWidget &m_window;
    QSize m_size;
    bool m_onWayland;
    bool m_watchesWayland = false;
    bool m_limitsLifted = false;
    /// Whether the last configuration applied on Wayland holds the window maximised or full screen.
    bool m_compositorHoldsLarge = false;
    bool m_settlePending = false;
};

} // namespace waves
