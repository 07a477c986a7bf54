#include "app/picture_opening.h"
#include "picture/picture_loader.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace waves {
namespace {

// The event loop the window's would be.
QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "picture_opening_test";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Decodes held until let go, each into a surface whose top-left pixel says which path it was; "bad" is refused.
class HeldDecodes {
public:
    PictureSurface decode(const std::string &path)
    {
        std::unique_lock lock(m_guard);
        ++m_started;
        m_threads.push_back(QThread::currentThread());
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_released; });
        ++m_finished;
        if (path == "bad")
            throw PictureError(path, "it is bad");
        PictureSurface surface;
        surface.setColour(0, 0, static_cast<std::int32_t>(path.size()));
        return surface;
    }
    void release()
    {
        const std::lock_guard lock(m_guard);
        m_released = true;
        m_changed.notify_all();
    }
    int started()
    {
        const std::lock_guard lock(m_guard);
        return m_started;
    }
    int finished()
    {
        const std::lock_guard lock(m_guard);
        return m_finished;
    }
    std::vector<QThread *> threads()
    {
        const std::lock_guard lock(m_guard);
        return m_threads;
    }

private:
    std::mutex m_guard;
    std::condition_variable m_changed;
    bool m_released = false;
    int m_started = 0;
    int m_finished = 0;
    std::vector<QThread *> m_threads;
};

// Runs the event loop until done says so or the time, in milliseconds, passes.
template <typename Done>
bool runUntil(Done done, int milliseconds = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// The window's thread goes on while a picture decodes elsewhere; a second open replaces the first, whose picture
// never shows; the one asked for last comes to the window's thread.
TEST(PictureOpening, DecodesElsewhereWhileTheEventLoopGoesOnAndTheLastAskedForWins)
{
    application();
    HeldDecodes decodes;
    PictureOpening opening;
    const auto decode = [&](const std::string &path) { return decodes.decode(path); };
    std::vector<std::int32_t> shown;
    std::vector<QThread *> shownOn;
    QObject::connect(&opening, &PictureOpening::opened, [&](const PictureSurface &picture) {
        shown.push_back(picture.colourAt(0, 0));
        shownOn.push_back(QThread::currentThread());
    });
    opening.open("first", decode);
    opening.open("second!", decode);
    EXPECT_TRUE(opening.decoding());
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);
    ASSERT_TRUE(runUntil([&] { return decodes.started() == 2 && ticks >= 3; })) << "the event loop was held up";
    EXPECT_TRUE(shown.empty());
    for (QThread *thread : decodes.threads())
        EXPECT_NE(thread, QThread::currentThread()) << "decoded on the window's thread";
    decodes.release();
    ASSERT_TRUE(runUntil([&] { return !opening.decoding(); }));
    runUntil([] { return false; }, 200); // the replaced decode's end comes too, and must change nothing
    EXPECT_EQ(shown, std::vector<std::int32_t>{7}) << "only the picture asked for last is shown";
    EXPECT_EQ(shownOn, std::vector<QThread *>{QThread::currentThread()});
}

TEST(PictureOpening, ARefusalComesWithItsMessage)
{
    application();
    HeldDecodes decodes;
    decodes.release();
    PictureOpening opening;
    const auto decode = [&](const std::string &path) { return decodes.decode(path); };
    QString said;
    bool opened = false;
    QObject::connect(&opening, &PictureOpening::refused, [&](const QString &message) { said = message; });
    QObject::connect(&opening, &PictureOpening::opened, [&](const PictureSurface &) { opened = true; });
    opening.open("bad", decode);
    ASSERT_TRUE(runUntil([&] { return !said.isEmpty(); }));
    EXPECT_EQ(said, QStringLiteral("cannot load picture \"bad\": it is bad"));
    EXPECT_FALSE(opened);
    EXPECT_FALSE(opening.decoding());
}

// A decode still running at the limit is given up: the window is told so, once, and the picture in use stays, even
// when the decode ends after all with a picture; the next picture asked for shows as any other. The limit is long
// enough for a decode that is let go at once to end within it on a loaded machine.
TEST(PictureOpening, ADecodeStillRunningAtTheLimitIsGivenUpAndThePictureInUseStays)
{
    application();
    HeldDecodes slow;
    PictureOpening opening(std::chrono::milliseconds(300));
    // Let go however the test ends, before the opening waits for its threads.
    const struct Released {
        HeldDecodes &decodes;
        ~Released() { decodes.release(); }
    } released{slow};
    std::int32_t inUse = 1;
    std::vector<QString> said;
    QObject::connect(&opening, &PictureOpening::opened, [&](const PictureSurface &picture) { inUse = picture.colourAt(0, 0); });
    QObject::connect(&opening, &PictureOpening::refused, [&](const QString &message) { said.push_back(message); });
    opening.open("slow", [&](const std::string &path) { return slow.decode(path); });
    ASSERT_TRUE(runUntil([&] { return !said.empty(); }));
    EXPECT_EQ(said, std::vector<QString>{QStringLiteral(
                        "cannot load picture \"slow\": it took longer than 300 ms to decode, and was given up")});
    EXPECT_FALSE(opening.decoding());

    slow.release();
    ASSERT_TRUE(runUntil([&] { return slow.finished() == 1; }));
    runUntil([] { return false; }, 200); // the late picture's arrival, which must change nothing
    EXPECT_EQ(inUse, 1) << "the picture given up was shown when its decode ended";
    EXPECT_EQ(said.size(), 1u);

    HeldDecodes quick;
    quick.release();
    opening.open("next!", [&](const std::string &path) { return quick.decode(path); });
    ASSERT_TRUE(runUntil([&] { return !opening.decoding(); }));
    EXPECT_EQ(inUse, 5) << "the picture asked for after a give-up did not show";
    EXPECT_EQ(said.size(), 1u);
}

} // namespace
} // namespace waves
