// A graph box alone, in a real X server: what it holds of a plot and what it puts on screen.

#include "app/graph_box.h"
#include "tests/gui/window_fixture.h"

#include <QTest>

namespace waves {

namespace {

/// Clears the box and plots one pixel in each of its columns, on row y + (x % 3); returns how many of them lie
/// inside the box.
int plotRows(GraphBox &box, int y)
{
    box.clear();
    int inside = 0;
    for (int x = 0; x <= box.width(); ++x) {
        const int row = y + x % 3;
        box.setPixel(x, row);
        inside += x < box.width() && row >= 0 && row < box.height();
    }
    return inside;
}

/// The rows of the shown image, one per box row, that hold any black pixel.
QList<int> blackRows(const QImage &shown, const QWidget &box)
{
    const int ratio = qRound(box.devicePixelRatioF());
    QList<int> rows;
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x)
            if ((shown.pixel(x * ratio, y * ratio) & 0xffffff) == 0) {
                rows << y;
                break;
            }
    return rows;
}

} // namespace

class GraphBoxTest : public QObject {
    Q_OBJECT

private slots:
    // Each clear empties what the box keeps of a plot: however many plots there were, it holds the pixels of the
    // last one inside the box and nothing more.
    void plotHoldsOnlyThePixelsSinceTheClear()
    {
        GraphBox box(QStringLiteral("Picture2"), QSize(399, 50));
        for (int round = 0; round < 200; ++round) {
            const int inside = plotRows(box, round % 60 - 5);
            box.showPlot();
            QCOMPARE(box.plotSize(), static_cast<std::size_t>(inside));
        }
        box.clear();
        QCOMPARE(box.plotSize(), std::size_t{0});
    }

    // A new plot of as many pixels, in other places, reaches the screen: the box as the X server holds it shows
    // each plot in turn, and a plot shown again leaves it as it was.
    void everyChangedPlotReachesTheScreen()
    {
        GraphBox box(QStringLiteral("Picture2"), QSize(399, 50));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        for (int y : {10, 30, 20, 20, 10}) {
            QCOMPARE(plotRows(box, y), 399);
            box.showPlot();
            QCOMPARE(blackRows(shownOnScreen(box), box), (QList<int>{y, y + 1, y + 2}));
        }
    }
};

} // namespace waves

QTEST_MAIN(waves::GraphBoxTest)
#include "tst_graph_box.moc"
