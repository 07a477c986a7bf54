// A long run of the real window: rain falling and the pointer dragged across the view, tick after tick, with
// every frame painted. Memory must stay flat once the first few hundred ticks have warmed up the toolkit and the
// driver, and the graphs' plots must keep a bounded size.

// Mouse events go through the window as the X server's would: the widget under the pointer, the implicit grab.
#define QTEST_QPA_MOUSE_HANDLING

#include "app/form1.h"
#include "app/graph_box.h"
#include "app/steady_clock.h"
#include "bitmap/bitmap_file.h"
#include "render/view_raster.h"
#include "sim/random_source.h"
#include "tests/support/address_sanitizer.h"

#include <QCheckBox>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <fstream>
#include <unistd.h>

namespace waves {

namespace {

constexpr int kWarmUpTicks = 300;
constexpr int kTicks = 2000;
// Under AddressSanitizer, which makes every tick several times slower, memory is not judged (see below): a shorter
// run checks the plots and the sanitizer's findings alone.
constexpr int kSanitizedTicks = 400;
// Resident memory may wander by this much after the warm-up: the allocator's and the driver's caches.
constexpr long kAllowedGrowthKiB = 4 * 1024;

long residentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

} // namespace

class WindowMemoryTest : public QObject {
    Q_OBJECT

private slots:
    void rainAndDragsKeepMemoryFlat()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const RgbPicture picture = makeRgbPicture(kViewSide, kViewSide, [](int x, int y) { return (x * 5) | (y * 3) << 8; });
        QVERIFY(writeBitmap24(folder.filePath(QStringLiteral("tmp400.bmp")).toStdString(), picture));
        const QString startDir = QDir::currentPath();
        QDir::setCurrent(folder.path());
        DefaultRandomSource random;
        SteadyClock clock;
        Form1 form(Variant::Lagoon, random, clock);
        QVERIFY(form.load());
        QDir::setCurrent(startDir);
        // The test runs the ticks itself, each painted before the next.
        form.timer1().stop();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.findChild<QCheckBox *>(QStringLiteral("Check1"))->setChecked(true);
        auto *view = form.findChild<QWidget *>(QStringLiteral("Picture1"));
        const GraphBox *graphs[] = {form.findChild<GraphBox *>(QStringLiteral("Picture2")),
                                    form.findChild<GraphBox *>(QStringLiteral("Picture3"))};

        long warmedUp = 0;
        long highest = 0;
        std::size_t largestPlot = 0;
        std::size_t largestCapacity = 0;
        const int ticks = testing::underAddressSanitizer() ? kSanitizedTicks : kTicks;
        for (int tick = 0; tick < ticks; ++tick) {
            // A stroke of 25 ticks round a circle, then the button let go for 5.
            const int phase = tick % 30;
            const double angle = tick * 0.25;
            const QPoint at(200 + static_cast<int>(150 * std::cos(angle)), 200 + static_cast<int>(150 * std::sin(angle)));
            if (phase == 0)
                QTest::mousePress(view, Qt::LeftButton, {}, at);
            else if (phase < 25)
                QTest::mouseMove(view, at);
            else if (phase == 25)
                QTest::mouseRelease(view, Qt::LeftButton, {}, at);
            form.tick();
            QCoreApplication::processEvents();
            for (const GraphBox *box : graphs) {
                largestPlot = std::max(largestPlot, box->plotSize());
                largestCapacity = std::max(largestCapacity, box->plotCapacity());
            }
            if (tick == kWarmUpTicks)
                warmedUp = residentKiB();
            if (tick > kWarmUpTicks)
                highest = std::max(highest, residentKiB());
        }
        // One plotted pixel per sample of the 399 at most, kept twice (plotted and shown).
        QVERIFY2(largestPlot <= kViewLast, qPrintable(QStringLiteral("a plot held %1 pixels").arg(largestPlot)));
        QVERIFY2(largestCapacity <= 4 * kViewLast, qPrintable(QStringLiteral("the plots kept room for %1").arg(largestCapacity)));
        qInfo("resident memory after %d ticks: %ld KiB; highest after: %ld KiB", kWarmUpTicks, warmedUp, highest);
        if (testing::underAddressSanitizer())
            QSKIP("AddressSanitizer holds freed memory back in its quarantine: resident memory grows by design");
        QVERIFY2(highest - warmedUp <= kAllowedGrowthKiB,
                 qPrintable(QStringLiteral("resident memory grew by %1 KiB after the warm-up").arg(highest - warmedUp)));
    }
};

} // namespace waves

QTEST_MAIN(waves::WindowMemoryTest)
#include "tst_window_memory.moc"
