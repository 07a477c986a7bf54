#include "app/wayland_configuration_log.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDebug>
#include <QLoggingCategory>
#include <QSize>
#include <QString>
#include <QStringList>

#include <thread>
#include <vector>

namespace waves {
namespace {

// The category Qt's Wayland client logs under, written to as it writes, with QDebug's own spelling of sizes and
// states.
Q_LOGGING_CATEGORY(waylandClient, "qt.qpa.wayland")

QStringList passedOn;

void keepPassedOn(QtMsgType, const QMessageLogContext &, const QString &text)
{
    passedOn << text;
}

// The log over a message handler of the test's own, which keeps what the log passes on.
struct LogFixture : ::testing::Test {
    LogFixture()
    {
        static int argc = 1;
        static char name[] = "wayland_configuration_log_test";
        static char *argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv);
        passedOn.clear();
        previous = qInstallMessageHandler(keepPassedOn);
    }
    ~LogFixture() override { qInstallMessageHandler(previous); }

    QtMessageHandler previous = nullptr;
    std::vector<WaylandConfigurationLog::Configuration> heard;
};

TEST_F(LogFixture, ReadsEachConfigurationAsQtWordsIt)
{
    struct Case {
        const char *name;
        bool applied;
        QSize size;
        Qt::WindowStates states;
    };
    const Case cases[] = {
        {"received maximised and active", false, QSize(1000, 708), Qt::WindowMaximized | Qt::WindowActive},
        {"received with no size or state", false, QSize(0, 0), Qt::WindowNoState},
        {"applied full screen", true, QSize(1000, 740), Qt::WindowFullScreen},
        {"applied, active only", true, QSize(491, 559), Qt::WindowActive},
    };
    WaylandConfigurationLog log([this](const WaylandConfigurationLog::Configuration &c) { heard.push_back(c); });
    EXPECT_FALSE(log.heardAny());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        if (c.applied)
            qCDebug(waylandClient) << "Applied pending xdg_toplevel configure event:" << c.size << c.states;
        else
            qCDebug(waylandClient) << "Received xdg_toplevel.configure with" << c.size << "and" << c.states;
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].applied, c.applied);
        EXPECT_EQ(heard[0].size, c.size);
        EXPECT_EQ(heard[0].states, c.states);
    }
    EXPECT_TRUE(log.heardAny());
    // The category's debug messages were turned on for the log alone: none reached standard error's handler.
    EXPECT_TRUE(passedOn.isEmpty()) << passedOn.join(QLatin1Char('\n')).toStdString();
}

TEST_F(LogFixture, PassesOnEverythingElseAndHearsNothingOfIt)
{
    WaylandConfigurationLog log([this](const WaylandConfigurationLog::Configuration &c) { heard.push_back(c); });
    qCWarning(waylandClient) << "Received xdg_toplevel.configure with" << QSize(1, 1) << "and" << Qt::WindowNoState;
    qWarning() << "a warning of no category";
    qCDebug(waylandClient) << "Using the 'xdg-shell' shell integration";
    // From another thread, where the window's configurations never come from.
    std::thread([] {
        qCDebug(waylandClient) << "Received xdg_toplevel.configure with" << QSize(2, 2) << "and" << Qt::WindowNoState;
    }).join();
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(log.heardAny());
    ASSERT_EQ(passedOn.size(), 2);
    EXPECT_TRUE(passedOn[0].startsWith(QLatin1String("Received")));
    EXPECT_EQ(passedOn[1], QStringLiteral("a warning of no category"));
}

TEST_F(LogFixture, DebugMessagesTheRulesAskForStillReachTheirHandler)
{
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.wayland.debug=true"));
    {
        WaylandConfigurationLog log([this](const WaylandConfigurationLog::Configuration &c) { heard.push_back(c); });
        qCDebug(waylandClient) << "Received xdg_toplevel.configure with" << QSize(3, 3) << "and" << Qt::WindowNoState;
        EXPECT_EQ(heard.size(), 1u);
        EXPECT_EQ(passedOn.size(), 1);
    }
    QLoggingCategory::setFilterRules(QString());
    // Without a log, the category's debug messages are off again, as the rules now say.
    qCDebug(waylandClient) << "after the log";
    EXPECT_EQ(passedOn.size(), 1);
}

} // namespace
} // namespace waves
