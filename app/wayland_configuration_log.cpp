#include "app/wayland_configuration_log.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QString>
#include <QThread>

#include <cstring>

namespace waves {

namespace {

constexpr char kCategory[] = "qt.qpa.wayland";

} // namespace

/// The message handler and the category filter are plain functions of the whole process: they reach the one log
/// through this.
struct WaylandConfigurationLogHooks {
    static inline WaylandConfigurationLog *active = nullptr;
    static inline QtMessageHandler previousHandler = nullptr;
    static inline QLoggingCategory::CategoryFilter previousFilter = nullptr;
    /// Whether the logging rules themselves turn on the category's debug messages.
    static inline bool rulesAskForDebug = false;

    static void filter(QLoggingCategory *category)
    {
        if (previousFilter)
            previousFilter(category);
        if (std::strcmp(category->categoryName(), kCategory) == 0) {
            rulesAskForDebug = category->isDebugEnabled();
            category->setEnabled(QtDebugMsg, true);
        }
    }

    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        const bool ours = type == QtDebugMsg && context.category && std::strcmp(context.category, kCategory) == 0;
        if (ours && active && QCoreApplication::instance() &&
            QThread::currentThread() == QCoreApplication::instance()->thread())
            read(text);
        if (!ours || rulesAskForDebug)
            previousHandler(type, context, text);
    }

    // "Received xdg_toplevel.configure with QSize(1000, 708) and QFlags<Qt::WindowState>(WindowMaximized)", and
    // "Applied pending xdg_toplevel configure event: QSize(...) QFlags<...>(...)" once it is applied.
    static void read(const QString &text)
    {
        static const QRegularExpression configuration(
            QStringLiteral("^(Received xdg_toplevel\\.configure with|Applied pending xdg_toplevel configure event:) "
                           "QSize\\((-?\\d+), (-?\\d+)\\)(.*)$"));
        const QRegularExpressionMatch match = configuration.match(text);
        if (!match.hasMatch())
            return;
        WaylandConfigurationLog::Configuration reported;
        reported.applied = match.captured(1).startsWith(QLatin1String("Applied"));
        reported.size = QSize(match.captured(2).toInt(), match.captured(3).toInt());
        const QString states = match.captured(4);
        if (states.contains(QLatin1String("WindowMaximized")))
            reported.states |= Qt::WindowMaximized;
        if (states.contains(QLatin1String("WindowFullScreen")))
            reported.states |= Qt::WindowFullScreen;
        if (states.contains(QLatin1String("WindowActive")))
            reported.states |= Qt::WindowActive;
        active->m_heardAny = true;
        active->m_listener(reported);
    }
};

WaylandConfigurationLog::WaylandConfigurationLog(Listener listener) : m_listener(std::move(listener))
{
    using Hooks = WaylandConfigurationLogHooks;
    Hooks::active = this;
    Hooks::previousHandler = qInstallMessageHandler(&Hooks::handle);
    Hooks::previousFilter = QLoggingCategory::installFilter(&Hooks::filter);
}

WaylandConfigurationLog::~WaylandConfigurationLog()
{
    using Hooks = WaylandConfigurationLogHooks;
    // The previous filter, put back, turns the category's debug messages off again as the rules say.
    QLoggingCategory::installFilter(Hooks::previousFilter);
    qInstallMessageHandler(Hooks::previousHandler);
    Hooks::active = nullptr;
}

} // namespace waves
