#pragma once

#include <QApplication>

#include <memory>
#include <string_view>

namespace waves {

/// Starts the toolkit's application object on the window system that the environment names (QT_QPA_PLATFORM,
/// DISPLAY, WAYLAND_DISPLAY). When no window system can be started, for want of a display say, it writes one
/// line on standard error, after programName, saying what is missing and what to do, and ends the process
/// with status 1 instead of the toolkit's abort. The toolkit's messages from its start are held back and
/// passed on only when it started. argc and argv must outlive the application object.
std::unique_ptr<QApplication> startWindowSystem(int &argc, char **argv, std::string_view programName);

} // namespace waves
