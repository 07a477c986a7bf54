#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

class QWidget;

namespace waves {

/// Ends the program when its window has not appeared on screen within a few seconds of the event loop's start:
/// a window system that takes the window but never shows it (a window manager that does not map it, a window
/// too small to show) would otherwise leave the program running unseen for ever. Once the window has appeared,
/// or while it is minimised, nothing is done. The ending is said on standard error only, as no box would be seen either, and the event loop left
/// with status 1.
class ExposureWatch : public QObject {
    Q_OBJECT

public:
    /// How long a window may take to appear: far longer than any window system takes on a busy machine.
    static constexpr std::chrono::milliseconds kLimit{8000};

    /// Watches window, which must outlive the watch and be shown by the time the event loop runs.
    explicit ExposureWatch(QWidget &window, std::chrono::milliseconds limit = kLimit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void check();

    QWidget &m_window;
    QTimer m_timer;
    bool m_appeared = false;
};

} // namespace waves
