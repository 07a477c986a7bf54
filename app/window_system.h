#pragma once

#include <QApplication>

#include <memory>
#include <string_view>

namespace waves {

/// Starts the toolkit's application object on the window system that the environment names (QT_QPA_PLATFORM,
/// DISPLAY, WAYLAND_DISPLAY) and watches the toolkit's messages from then on, for the rest of the process.
/// When no window system can be started it writes one line on standard error, after programName: that no window
/// can be opened, the toolkit's own reasons, and what to do; and ends the process with status 1 instead of the
/// toolkit's abort. The toolkit's messages from its start are held back and passed on only when it started.
/// Later, a fatal message of the toolkit, or a thread it cannot start (something would wait for it for ever),
/// ends the process the same way, with status 1 and one line naming the toolkit's reason. argc and argv must
/// outlive the application object.
std::unique_ptr<QApplication> startWindowSystem(int &argc, char **argv, std::string_view programName);

} // namespace waves
