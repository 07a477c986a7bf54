#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>

#include <string>

class QWidget;

namespace waves {

/// Ends the program when another program destroys its window on X11 (XDestroyWindow): the toolkit would go on with
/// no window and nothing to end it but a kill. The ending is said on standard error, in one line naming the
/// program, and the event loop left with status 1. Elsewhere nothing is watched.
class DestructionWatch : public QAbstractNativeEventFilter {
public:
    /// Watches window, which must outlive the watch, from the event loop of the running application.
    DestructionWatch(QWidget &window, std::string programName);
    ~DestructionWatch() override;
    DestructionWatch(const DestructionWatch &) = delete;
    DestructionWatch &operator=(const DestructionWatch &) = delete;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    QWidget &m_window;
    std::string m_programName;
    bool m_ended = false;
};

} // namespace waves
