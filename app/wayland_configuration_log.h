#pragma once

#include <QSize>
#include <Qt>

#include <functional>

namespace waves {

/// What Qt's Wayland client says of the configurations a compositor sends a top-level window: each one as it
/// is received, before anything can apply it, and again once it has been applied. Qt says so only in the debug
/// messages of its category qt.qpa.wayland: while a log exists, that category's debug messages are turned on
/// and read, and kept from standard error unless the logging rules (QT_LOGGING_RULES) asked for them. One log at
/// a time; it must be made and destroyed on the application's thread.
class WaylandConfigurationLog {
public:
    /// One configuration as Qt reports it.
    struct Configuration {
        /// False when it has just been received, true when it has been applied.
        bool applied = false;
        /// The size it gives the window's frame in the compositor's pixels; empty when the window chooses.
        QSize size;
        /// The states it holds (maximised, full screen, active).
        Qt::WindowStates states;
    };
    using Listener = std::function<void(const Configuration &)>;

    /// Starts reading; listener is called on the application's thread, from inside Qt's handling of the
    /// compositor's events: what it calls must log nothing of that category, which would go to standard error.
    explicit WaylandConfigurationLog(Listener listener);
    ~WaylandConfigurationLog();
    WaylandConfigurationLog(const WaylandConfigurationLog &) = delete;
    WaylandConfigurationLog &operator=(const WaylandConfigurationLog &) = delete;

    /// Whether any configuration has been reported: a Qt that words its messages otherwise reports none.
    bool heardAny() const { return m_heardAny; }

private:
    friend struct WaylandConfigurationLogHooks;
    Listener m_listener;
    bool m_heardAny = false;
};

} // namespace waves
