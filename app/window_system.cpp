#include "app/window_system.h"

#include "quoting/quoted_word.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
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

/// What the one message handler works with for the rest of the process. A message handler is a plain function
/// that any thread may call, so this is reached through a pointer, set once, and guarded by a mutex.
struct ToolkitWatch {
    std::string programName;
    QtMessageHandler passOn = nullptr;
    std::mutex guard;
    bool starting = true;
    std::vector<HeldMessage> held;
};
ToolkitWatch *activeWatch = nullptr;

// The toolkit's words on one line, quoted as every message quotes.
QString toolkitWords(const QString &text)
{
    return QString::fromStdString(quotedText(text.simplified().toStdString()));
}

[[noreturn]] void endWith(const QString &text)
{
    std::fprintf(stderr, "%s: %s\n", activeWatch->programName.c_str(), qPrintable(text));
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

// Why no window system could be started, in the toolkit's words: what each platform it tried said went wrong,
// or else the fatal message itself. Its own long closing words ("no Qt platform plugin could be initialized",
// "reinstalling the application may fix this problem") say nothing more, and the second is no help.
QString noWindowSystemReport(const std::vector<HeldMessage> &held, const QString &fatalText)
{
    QStringList reasons;
    for (const HeldMessage &message : held) {
        const bool problem = message.type == QtWarningMsg || message.type == QtCriticalMsg;
        // Uncategorised warnings of the start (where the runtime folder is, say) concern no platform.
        const bool platform = !message.category || std::strcmp(message.category, "default") != 0;
        if (problem && platform && !reasons.contains(toolkitWords(message.text)))
            reasons << toolkitWords(message.text);
    }
    if (reasons.isEmpty())
        reasons << toolkitWords(fatalText.section(QLatin1Char('\n'), 0, 0));
    return QStringLiteral("cannot open a window, as Qt says: %1; run it inside a desktop session")
        .arg(reasons.join(QStringLiteral(", ")));
}

bool isThreadCreationFailure(const QString &text)
{
    return text.startsWith(QLatin1String("QThread::start: Thread creation error"));
}

void watchMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    std::unique_lock lock(activeWatch->guard);
    if (type == QtFatalMsg && activeWatch->starting)
        endWith(noWindowSystemReport(activeWatch->held, text));
    if (type == QtFatalMsg)
        endWith(QStringLiteral("Qt cannot go on, as it says: %1; the program ends: start it again inside a working "
                               "desktop session, with the memory it needs")
                    .arg(toolkitWords(text.section(QLatin1Char('\n'), 0, 0))));
    // Whatever was to run on that thread would be waited for for ever.
    if (isThreadCreationFailure(text))
        endWith(QStringLiteral("cannot start a thread, as Qt says: %1; the program ends: let it start more threads "
                               "(ulimit -u) or use more memory (ulimit -v), and start it again")
                    .arg(toolkitWords(text)));
    if (activeWatch->starting) {
        activeWatch->held.push_back({type, context.file, context.line, context.function, context.category, text});
        return;
    }
    lock.unlock();
    activeWatch->passOn(type, context, text);
}

} // namespace

std::unique_ptr<QApplication> startWindowSystem(int &argc, char **argv, std::string_view programName)
{
    static ToolkitWatch watch;
    watch.programName = std::string(programName);
    activeWatch = &watch;
    watch.passOn = qInstallMessageHandler(watchMessage);
    auto application = std::make_unique<QApplication>(argc, argv);
    std::vector<HeldMessage> held;
    {
        const std::lock_guard lock(watch.guard);
        watch.starting = false;
        held.swap(watch.held);
    }
    for (const HeldMessage &message : held) {
        const QMessageLogContext context(message.file, message.line, message.function, message.category);
        watch.passOn(message.type, context, message.text);
    }
    return application;
}

} // namespace waves
