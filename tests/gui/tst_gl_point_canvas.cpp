// The view's OpenGL canvas in a real X server with Mesa: where each point lands in the 400 x 400 grid, and that
// the grid keeps what earlier frames drew. The context request and the rasterizer's thread count need no display:
// tests/unit/gl tests them.

#include "gl/point_canvas.h"
#include "render/view_raster.h"
#include "tests/gui/window_fixture.h"
#include "tests/support/address_sanitizer.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QTest>

#include <array>
#include <malloc.h>
#include <vector>

namespace waves {

namespace {

// The renderer's mapping of a pixel to OpenGL's normalised coordinates: x to the right, y turned upwards.
FramePoint pointAt(int x, int y, std::int16_t red, std::int16_t green, std::int16_t blue)
{
    return makeFramePoint(red, green, blue, static_cast<float>(2.0 * x / 400.0 - 1.0),
                          static_cast<float>(1.0 - 2.0 * y / 400.0));
}

/// A cell of the grid and the 25 points drawn in it.
struct Cell {
    int a;
    int b;
    std::array<FramePoint, kCellArea> points;
};

// The cell holding pixel (x, y), that pixel in the colour given and the others black.
Cell cellLighting(int x, int y, std::int16_t red, std::int16_t green, std::int16_t blue)
{
    Cell cell{x / 5, y / 5, {}};
    for (int i = 0; i < kCellArea; ++i) {
        const int px = 5 * cell.a + i / 5;
        const int py = 5 * cell.b + i % 5;
        cell.points[i] = px == x && py == y ? pointAt(px, py, red, green, blue) : pointAt(px, py, 0, 0, 0);
    }
    return cell;
}

// One frame of the cells, in order; returns what the frame says it changed.
QRect drawFrame(GlPointCanvas &canvas, const std::vector<Cell> &cells)
{
    canvas.beginFrame();
    for (const Cell &cell : cells)
        canvas.drawCell(cell.a, cell.b, cell.points);
    return canvas.endFrame();
}

} // namespace

class GlPointCanvasTest : public QObject {
    Q_OBJECT

private slots:
    void createMakesTheContextCurrentOnABlackGrid()
    {
        GlPointCanvas canvas;
        QVERIFY(canvas.create());
        QOpenGLContext *current = QOpenGLContext::currentContext();
        QVERIFY(current);
        QVERIFY(current->format().profile() != QSurfaceFormat::CoreProfile);
        QCOMPARE(canvas.image().size(), QSize(400, 400));
        QCOMPARE(litPixels(canvas.image()), 0);
    }

    void pointLandsOnItsPixel_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::newRow("top left") << 0 << 0;
        QTest::newRow("top right of the drawn range") << 394 << 0;
        QTest::newRow("bottom left of the drawn range") << 0 << 394;
        QTest::newRow("bottom right of the drawn range") << 394 << 394;
        QTest::newRow("1, 1") << 1 << 1;
        QTest::newRow("inside") << 200 << 137;
        QTest::newRow("never drawn by frames, still one to one") << 399 << 399;
    }

    void pointLandsOnItsPixel()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        GlPointCanvas canvas;
        QVERIFY(canvas.create());
        drawFrame(canvas, {cellLighting(x, y, 200, 100, 50)});
        const QImage &grid = canvas.image();
        const QRgb seen = grid.pixel(x, y);
        QVERIFY2(channelMatches(qRed(seen), 200) && channelMatches(qGreen(seen), 100) && channelMatches(qBlue(seen), 50),
                 qPrintable(QString::number(seen, 16)));
        QCOMPARE(litPixels(grid), 1);
    }

    void colourOutsideTheRangeIsClamped()
    {
        GlPointCanvas canvas;
        QVERIFY(canvas.create());
        drawFrame(canvas, {cellLighting(10, 10, 345, -1, 128)});
        const QRgb seen = canvas.image().pixel(10, 10);
        QCOMPARE(qRed(seen), 255);
        QCOMPARE(qGreen(seen), 0);
        QVERIFY(channelMatches(qBlue(seen), 128));
    }

    void gridKeepsEarlierFrames()
    {
        GlPointCanvas canvas;
        QVERIFY(canvas.create());
        drawFrame(canvas, {cellLighting(5, 6, 255, 0, 0)});
        drawFrame(canvas, {cellLighting(17, 28, 0, 255, 0)});
        drawFrame(canvas, {});
        QVERIFY(qRed(canvas.image().pixel(5, 6)) > 250);
        QVERIFY(qGreen(canvas.image().pixel(17, 28)) > 250);
        QCOMPARE(litPixels(canvas.image()), 2);
    }

    // A frame that draws every pixel in the colour it has changes nothing: nothing is read back and the frame
    // says so; a frame that changes one pixel names that pixel's cell.
    void framesNameTheCellsTheyChange()
    {
        GlPointCanvas canvas;
        QVERIFY(canvas.create());
        const std::vector<Cell> first = {cellLighting(5, 6, 255, 0, 0), cellLighting(300, 200, 0, 0, 255)};
        QCOMPARE(drawFrame(canvas, first), QRect(QPoint(5, 5), QPoint(304, 204)));
        QCOMPARE(drawFrame(canvas, first), QRect());
        const std::vector<Cell> second = {cellLighting(5, 6, 255, 0, 0), cellLighting(300, 200, 0, 255, 0)};
        QCOMPARE(drawFrame(canvas, second), QRect(300, 200, 5, 5));
        QVERIFY(qRed(canvas.image().pixel(5, 6)) > 250);
        QVERIFY(qGreen(canvas.image().pixel(300, 200)) > 250);
        QCOMPARE(qBlue(canvas.image().pixel(300, 200)), 0);
        QCOMPARE(litPixels(canvas.image()), 2);
        // The first colour of a pixel counts as a change even when it is black.
        QCOMPARE(drawFrame(canvas, {cellLighting(100, 100, 0, 0, 0)}), QRect(100, 100, 5, 5));
    }

    void cellsLandOnTheirPixels_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::newRow("first") << 0 << 0;
        QTest::newRow("inside") << 31 << 57;
        QTest::newRow("last that frames draw") << 78 << 78;
        QTest::newRow("last of the grid") << 79 << 79;
    }

    void cellsLandOnTheirPixels()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        GlPointCanvas canvas;
        QVERIFY(canvas.create());
        std::array<FramePoint, kCellArea> cell{};
        for (int i = 0; i < kCellArea; ++i)
            cell[i] = pointAt(5 * a + i / 5, 5 * b + i % 5, static_cast<std::int16_t>(10 * i), 200, 7);
        canvas.beginFrame();
        canvas.drawCell(a, b, cell);
        QCOMPARE(canvas.endFrame(), QRect(5 * a, 5 * b, 5, 5));
        for (int i = 0; i < kCellArea; ++i) {
            const QRgb seen = canvas.image().pixel(5 * a + i / 5, 5 * b + i % 5);
            QVERIFY2(channelMatches(qRed(seen), 10 * i) && channelMatches(qGreen(seen), 200), qPrintable(QString::number(i)));
        }
        QCOMPARE(litPixels(canvas.image()), kCellArea);
        canvas.beginFrame();
        canvas.drawCell(a, b, cell);
        QCOMPARE(canvas.endFrame(), QRect());
    }

    // What the grid shows after every frame of a sequence, pixel for pixel against the view painted from every
    // point handed to the canvas, and that the rows a frame reports take in every pixel it changed: full frames in
    // changing and in unchanged colours, frames of one cell, a cell given back a colour it had before.
    void gridShowsEveryPointHandedToIt()
    {
        GlPointCanvas canvas;
        QVERIFY(canvas.create());
        ViewRaster expected;
        const auto cellOf = [](int a, int b, std::int16_t red, std::int16_t green) {
            Cell cell{a, b, {}};
            for (int i = 0; i < kCellArea; ++i)
                cell.points[i] = pointAt(5 * a + i / 5, 5 * b + i % 5, red, static_cast<std::int16_t>(green + i), 50);
            return cell;
        };
        const auto fullFrame = [&](std::int16_t red) {
            std::vector<Cell> cells;
            for (int a = 0; a < kDrawnCells; ++a)
                for (int b = 0; b < kDrawnCells; ++b)
                    cells.push_back(cellOf(a, b, red, 100));
            return cells;
        };
        const std::vector<std::vector<Cell>> frames = {
            fullFrame(200),
            fullFrame(40),
            fullFrame(40),
            {cellOf(78, 78, 40, 100)},
            {cellOf(78, 78, 40, 100)},
            {cellOf(78, 78, 41, 100), cellOf(3, 4, 40, 10)},
            fullFrame(200),
            {cellOf(78, 78, 41, 100)},
            {cellOf(0, 0, 40, 100), cellOf(78, 78, 40, 100)},
        };
        int frameNumber = 0;
        for (const std::vector<Cell> &cells : frames) {
            ++frameNumber;
            const QImage before = canvas.image().copy();
            const QRect reported = drawFrame(canvas, cells);
            for (const Cell &cell : cells)
                expected.paint(cell.points);
            const QImage &shown = canvas.image();
            int wrong = 0;
            int unreported = 0;
            for (int y = 0; y < kViewSide; ++y)
                for (int x = 0; x < kViewSide; ++x) {
                    const std::uint8_t *rgb = &expected.rgbRows()[static_cast<std::size_t>(y) * ViewRaster::kRowBytes +
                                                                  static_cast<std::size_t>(x) * 3];
                    const QRgb seen = shown.pixel(x, y);
                    wrong += qRed(seen) != rgb[0] || qGreen(seen) != rgb[1] || qBlue(seen) != rgb[2];
                    unreported += seen != before.pixel(x, y) && !reported.contains(x, y);
                }
            QVERIFY2(wrong == 0, qPrintable(QStringLiteral("frame %1: %2 pixels wrong").arg(frameNumber).arg(wrong)));
            QVERIFY2(unreported == 0,
                     qPrintable(QStringLiteral("frame %1: %2 changed pixels not reported").arg(frameNumber).arg(unreported)));
        }
    }

    // A frame drawn ahead puts its points in the grid but shows none of them; the next frame shows them with its
    // own and leaves out those it draws in the same colours, and the frame after it has nothing left to show.
    void framesDrawnAheadAreShownByTheNextFrame()
    {
        GlPointCanvas canvas;
        QVERIFY(canvas.create());
        canvas.beginFrame();
        canvas.drawCell(1, 1, cellLighting(5, 6, 255, 0, 0).points);
        canvas.drawCell(60, 40, cellLighting(300, 200, 0, 0, 255).points);
        canvas.endFrameAhead();
        QCOMPARE(litPixels(canvas.image()), 0);
        // The first cell again as it was drawn ahead, and a cell on the last row.
        QCOMPARE(drawFrame(canvas, {cellLighting(5, 6, 255, 0, 0), cellLighting(399, 399, 0, 255, 0)}),
                 QRect(QPoint(5, 5), QPoint(399, 399)));
        QCOMPARE(litPixels(canvas.image()), 3);
        QVERIFY(qRed(canvas.image().pixel(5, 6)) > 250);
        QVERIFY(qBlue(canvas.image().pixel(300, 200)) > 250);
        QVERIFY(qGreen(canvas.image().pixel(399, 399)) > 250);
        QCOMPARE(drawFrame(canvas, {cellLighting(5, 6, 255, 0, 0)}), QRect());
        // Shown by a frame that draws nothing, too.
        canvas.beginFrame();
        canvas.drawCell(10, 10, cellLighting(50, 50, 0, 255, 0).points);
        canvas.endFrameAhead();
        QCOMPARE(drawFrame(canvas, {}), QRect(50, 50, 5, 5));
        QVERIFY(qGreen(canvas.image().pixel(50, 50)) > 250);
        QCOMPARE(litPixels(canvas.image()), 4);
    }

    // The driver keeps a frame's memory until the next frame begins: a calm view, which draws nothing, would hold a
    // full frame's for as long as it stays calm. Released, the memory in use comes back to what it was before the
    // frame, and the grid keeps every pixel, the one drawn again to make the driver let go among them.
    void releaseFrameMemoryFreesTheLastFrameAndLeavesTheGridAlone()
    {
        GlPointCanvas canvas;
        canvas.releaseFrameMemory();
        QVERIFY(canvas.create());
        canvas.releaseFrameMemory();
        std::vector<Cell> cells;
        for (int a = 0; a < kDrawnCells; ++a)
            for (int b = 0; b < kDrawnCells; ++b)
                cells.push_back(
                    cellLighting(5 * a + 2, 5 * b + 3, static_cast<std::int16_t>(a), static_cast<std::int16_t>(b), 99));
        cells.front() = cellLighting(0, 0, 200, 100, 50);
        drawFrame(canvas, {cellLighting(1, 1, 7, 7, 7)});
        const std::size_t inUseBefore = mallinfo2().uordblks;
        drawFrame(canvas, cells);
        const QImage drawn = canvas.image().copy();
        canvas.releaseFrameMemory();
        const std::size_t inUseAfter = mallinfo2().uordblks;
        if (!testing::underAddressSanitizer())
            QVERIFY2(inUseAfter < inUseBefore + (std::size_t{2} << 20),
                     qPrintable(QStringLiteral("%1 kB in use before the frame, %2 kB after it was released")
                                    .arg(inUseBefore >> 10).arg(inUseAfter >> 10)));
        // A pixel changed in the first cell and one in the last make the whole grid be read back.
        cells.erase(cells.begin() + 1, cells.end() - 1);
        cells.front().points[kCellArea - 1] = pointAt(4, 4, 1, 2, 3);
        cells.back().points[kCellArea - 1] = pointAt(394, 394, 1, 2, 3);
        QCOMPARE(drawFrame(canvas, cells), QRect(0, 0, 395, 395));
        QImage expected = drawn;
        expected.setPixel(4, 4, canvas.image().pixel(4, 4));
        expected.setPixel(394, 394, canvas.image().pixel(394, 394));
        QVERIFY(expected.pixel(4, 4) != drawn.pixel(4, 4));
        QCOMPARE(canvas.image(), expected);
        canvas.destroy();
        canvas.releaseFrameMemory();
    }

    void destroyLetsGoOfTheContext()
    {
        GlPointCanvas canvas;
        QVERIFY(canvas.create());
        canvas.destroy();
        QVERIFY(canvas.image().isNull());
        QVERIFY(!QOpenGLContext::currentContext());
        QCOMPARE(drawFrame(canvas, {cellLighting(5, 6, 255, 0, 0)}), QRect());
        QVERIFY(canvas.image().isNull());
    }
};

} // namespace waves

QTEST_MAIN(waves::GlPointCanvasTest)
#include "tst_gl_point_canvas.moc"
