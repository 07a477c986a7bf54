#include "app/window_system.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace waves {

namespace {

/// A message of the toolkit's start, kept until the start is known to have worked. The context's texts are
/// string literals and category names that live as long as the program.
struct HeldMessage {
    QtMsgType type;
    const char *file;
    int line;
    const char *function;
    const char *category;
    QString text;
};

/// What the one message handler of the start works with; a message handler is a plain function, so this is
/// reached through a pointer that is set only while the application object is being made.
struct StartWatch {
    std::string programName;
    std::vector<HeldMessage> held;
};
StartWatch *activeStartWatch = nullptr;

// True when the ;-separated list of platforms that QT_QPA_PLATFORM holds names the platform.
bool namesPlatform(const QString &platforms, const char *platform)
{
    for (const QString &entry : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (entry.startsWith(QLatin1String(platform)))
            return true;
    return false;
}

// Why no window system could be started, and what to do about it, from what the environment names.
QString noWindowSystemReport()
{
    const QString platforms = qEnvironmentVariable("QT_QPA_PLATFORM");
    const QString display = qEnvironmentVariable("DISPLAY");
    const QString waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    const bool wantsX = platforms.isEmpty() || namesPlatform(platforms, "xcb");
    const bool wantsWayland = namesPlatform(platforms, "wayland");
    const QString inADesktop = QStringLiteral("run it inside a desktop session");
    QString reason;
    if (wantsX && !display.isEmpty()) {
        reason = QStringLiteral("the display \"%1\" named by DISPLAY cannot be reached; %2, or set DISPLAY to a "
                                "display that is running")
                     .arg(display, inADesktop);
    } else if (wantsWayland && !waylandDisplay.isEmpty()) {
        reason = QStringLiteral("the Wayland display \"%1\" named by WAYLAND_DISPLAY cannot be used; %2")
                     .arg(waylandDisplay, inADesktop);
    } else if (wantsX || wantsWayland) {
        const char *unset = wantsX && wantsWayland ? "neither DISPLAY nor WAYLAND_DISPLAY is set"
                            : wantsX               ? "DISPLAY is not set"
                                                   : "WAYLAND_DISPLAY is not set";
        reason = QStringLiteral("no display (%1); %2").arg(QLatin1String(unset), inADesktop);
    } else {
        reason = QStringLiteral("the window system \"%1\" named by QT_QPA_PLATFORM cannot be started; %2, or unset "
                                "QT_QPA_PLATFORM")
                     .arg(platforms, inADesktop);
    }
    return QStringLiteral("cannot open a window: ") + reason;
}

void holdStartMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        // The toolkit found no window system it could start and would abort right after this message.
        std::fprintf(stderr, "%s: %s\n", activeStartWatch->programName.c_str(), qPrintable(noWindowSystemReport()));
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    activeStartWatch->held.push_back({type, context.file, context.line, context.function, context.category, text});
}

} // namespace

std::unique_ptr<QApplication> startWindowSystem(int &argc, char **argv, std::string_view programName)
{
    StartWatch watch{std::string(programName), {}};
    activeStartWatch = &watch;
    const QtMessageHandler previous = qInstallMessageHandler(holdStartMessage);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    activeStartWatch = nullptr;
    for (const HeldMessage &message : watch.held) {
        const QMessageLogContext context(message.file, message.line, message.function, message.category);
        qt_message_output(message.type, context, message.text);
    }
    return application;
}

} // namespace waves
