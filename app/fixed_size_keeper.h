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
    /// Starts or stops watching every object's events for the Wayland platform window's queued calls.
    void watchWaylandConfigurations(bool watch);
    /// Runs a queued call of the Wayland platform window with the window's size limits lifted.
    void applyUnbounded(QObject *platformWindow, QEvent *event);
    void leaveMaximisedOrFullScreen();

    QWidget &m_window;
    QSize m_size;
    bool m_onWayland;
    bool m_watchesWayland = false;
};

} // namespace waves
