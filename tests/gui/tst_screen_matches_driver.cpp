// The moving water on screen against the replay driver: scripted sessions of pointer strokes (moves with the
// button held, inside the view and beyond it), rain, "Wall Toggle", "RESET" and both sliders, played in a real
// Form1 under Xvfb with Mesa's OpenGL and, line for line, by the driver's in-process session. After every tick
// the view as the X server shows it must be, pixel for pixel, the driver's view raster, and both graph boxes what
// the driver's `dump graphs` plots: every frame of the session, full, calm and partial alike. Nothing depends on
// wall-clock time: the clock stands still, the ticks are called with the timer stopped and rain comes from the
// values that the script queues.

// Mouse events go through the window as the X server's would: the widget under the pointer, the implicit grab.
#define QTEST_QPA_MOUSE_HANDLING

#include "app/form1.h"
#include "replay/replay_session.h"
#include "tests/support/scene_picture.h"
#include "tests/gui/window_fixture.h"
#include "tests/support/seeded_random_source.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <bit>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

Q_DECLARE_METATYPE(waves::Variant)

namespace waves {

namespace {

/// One thing the user or the timer does in the session.
struct SessionStep {
    enum class Kind { Move, Press, Release, Tick, Rain, Viscosity, Distortion, WallToggle, Reset, Random };
    Kind kind = Kind::Tick;
    QPoint position;                    ///< Move, Press and Release, in view pixels
    int value = 0;                      ///< Rain (0 or 1), Viscosity, Distortion
    std::vector<std::uint32_t> randoms; ///< Random: bit patterns of the values queued for rain
};

/// The step as a line of a replay script.
std::string scriptLine(const SessionStep &step)
{
    using Kind = SessionStep::Kind;
    const auto position = [&] { return std::to_string(step.position.x()) + ' ' + std::to_string(step.position.y()); };
    switch (step.kind) {
    case Kind::Move: return "move " + position();
    case Kind::Press: return "press " + position();
    case Kind::Release: return "release";
    case Kind::Tick: return "tick";
    case Kind::Rain: return step.value ? "rain on" : "rain off";
    case Kind::Viscosity: return "viscosity " + std::to_string(step.value);
    case Kind::Distortion: return "distortion " + std::to_string(step.value);
    case Kind::WallToggle: return "wall";
    case Kind::Reset: return "reset";
    case Kind::Random: {
        std::string line = "random";
        for (std::uint32_t bits : step.randoms) {
            char word[12];
            std::snprintf(word, sizeof word, " 0x%08x", bits);
            line += word;
        }
        return line;
    }
    }
    return {};
}

/// Writes a session step by step. The pointer never goes to where it already is, and presses and releases come
/// where it is: the window system would otherwise add or drop moves that the script does not have.
class SessionBuilder {
public:
    explicit SessionBuilder(Variant variant, std::uint32_t seed) : m_variant(variant), m_rainSource(seed) {}

    void moveTo(QPoint position)
    {
        if (position == m_pointer)
            position += QPoint(1, 0);
        add(SessionStep::Kind::Move, position);
        m_pointer = position;
    }
    void press(QPoint position)
    {
        moveTo(position);
        add(SessionStep::Kind::Press, m_pointer);
    }
    void release() { add(SessionStep::Kind::Release, m_pointer); }

    /// Frame cycles; with "Rain" checked each one has its eight random values queued first.
    void ticks(int count)
    {
        for (int i = 0; i < count; ++i) {
            if (m_rain) {
                SessionStep &random = add(SessionStep::Kind::Random);
                for (int k = 0; k < 8; ++k)
                    random.randoms.push_back(std::bit_cast<std::uint32_t>(m_rainSource.next()));
            }
            add(SessionStep::Kind::Tick);
        }
    }

    /// A drag along the path with the button held, movesPerTick moves between frame cycles, then the release.
    void stroke(const std::vector<QPoint> &path, int movesPerTick)
    {
        press(path.front());
        for (std::size_t i = 1; i < path.size(); ++i) {
            moveTo(path[i]);
            if (i % static_cast<std::size_t>(movesPerTick) == 0)
                ticks(1);
        }
        release();
    }

    void rain(bool on)
    {
        add(SessionStep::Kind::Rain, {}, on ? 1 : 0);
        m_rain = on;
    }
    void viscosity(int value) { add(SessionStep::Kind::Viscosity, {}, value); }
    /// The "Distortion:" slider; nothing in the program without it.
    void distortion(int value)
    {
        if (hasDistortion(m_variant))
            add(SessionStep::Kind::Distortion, {}, value);
    }
    void wallToggle() { add(SessionStep::Kind::WallToggle); }
    void reset() { add(SessionStep::Kind::Reset); }

    std::vector<SessionStep> steps() && { return std::move(m_steps); }

private:
    SessionStep &add(SessionStep::Kind kind, QPoint position = {}, int value = 0)
    {
        SessionStep &step = m_steps.emplace_back();
        step.kind = kind;
        step.position = position;
        step.value = value;
        return step;
    }

    Variant m_variant;
    SeededRandomSource m_rainSource;
    std::vector<SessionStep> m_steps;
    QPoint m_pointer{-1000, -1000};
    bool m_rain = false;
};

// pointsPerLeg points evenly along each leg of the polyline through the corners, the first corner before them.
std::vector<QPoint> path(const std::vector<QPoint> &corners, int pointsPerLeg)
{
    std::vector<QPoint> points{corners.front()};
    for (std::size_t leg = 1; leg < corners.size(); ++leg)
        for (int k = 1; k <= pointsPerLeg; ++k)
            points.push_back(corners[leg - 1] + (corners[leg] - corners[leg - 1]) * k / pointsPerLeg);
    return points;
}

/// The session: the start-up frame, calm frames with the pointer wandering, strokes that leave the view with the
/// button held, slider changes, rain, walls, "RESET" and calm again. The long one has well over 200 frame cycles,
/// the short one some 40.
std::vector<SessionStep> makeSession(Variant variant, bool longSession)
{
    const int scale = longSession ? 1 : 0;
    SessionBuilder session(variant, 20240611);
    session.ticks(1);
    session.moveTo({123, 45});
    session.ticks(2 + scale);
    session.moveTo({300, 310});
    session.ticks(1 + 2 * scale);
    // Out of the view on every side with the button held; the release comes outside it too.
    session.stroke(path({{60, 80}, {150, 160}, {-30, 200}, {200, 440}, {430, -15}, {-5, -5}}, 2 + 3 * scale), 2);
    session.ticks(4 + 16 * scale);
    session.viscosity(20);
    session.distortion(7);
    session.ticks(2 + 8 * scale);
    session.rain(true);
    session.ticks(4 + 26 * scale);
    session.stroke(path({{250, 250}, {330, 190}, {394, 394}}, 3 + 2 * scale), 1);
    session.ticks(2 + 8 * scale);
    session.rain(false);
    session.wallToggle();
    session.stroke(path({{100, 300}, {300, 300}}, 4), 1);
    session.wallToggle();
    session.stroke(path({{200, 380}, {200, 220}}, 3 + 7 * scale), 1);
    session.ticks(2 + 18 * scale);
    session.reset();
    session.ticks(4 + 3 * scale);
    if (longSession) {
        session.viscosity(60);
        session.distortion(50);
        session.rain(true);
        session.stroke(path({{20, 20}, {380, 30}, {30, 380}, {390, 390}}, 10), 1);
        session.ticks(20);
        session.rain(false);
        session.ticks(30);
        session.viscosity(1);
        session.reset();
        session.ticks(6);
    }
    return std::move(session).steps();
}

/// Does the step in the window, with the pointer, the controls and the window's random source.
void playInWindow(const SessionStep &step, Form1 &form, QueuedRandomSource &random)
{
    using Kind = SessionStep::Kind;
    QWidget *view = form.findChild<QWidget *>(QStringLiteral("Picture1"));
    switch (step.kind) {
    case Kind::Move: QTest::mouseMove(view, step.position); break;
    case Kind::Press: QTest::mousePress(view, Qt::LeftButton, {}, step.position); break;
    case Kind::Release: QTest::mouseRelease(view, Qt::LeftButton, {}, step.position); break;
    case Kind::Tick: form.tick(); break;
    case Kind::Rain: form.findChild<QCheckBox *>(QStringLiteral("Check1"))->setChecked(step.value != 0); break;
    case Kind::Viscosity: form.findChild<QScrollBar *>(QStringLiteral("HScroll1"))->setValue(step.value); break;
    case Kind::Distortion: form.findChild<QScrollBar *>(QStringLiteral("HScroll2"))->setValue(step.value); break;
    case Kind::WallToggle: QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("Command2")), Qt::LeftButton); break;
    case Kind::Reset: QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton); break;
    case Kind::Random:
        for (std::uint32_t bits : step.randoms)
            random.append(std::bit_cast<float>(bits));
        break;
    }
}

/// The raster as an image, one image pixel per grid pixel.
QImage imageOf(const ViewRaster &raster)
{
    return QImage(raster.rgbRows().data(), kViewSide, kViewSide, ViewRaster::kRowBytes, QImage::Format_RGB888)
        .convertToFormat(QImage::Format_RGB32);
}

QString pixelText(QPoint pixel)
{
    return QStringLiteral("(%1, %2)").arg(pixel.x()).arg(pixel.y());
}

/// The pixels where the shown image is not the expected one, which it must be ratio times as large as: each
/// expected pixel fills its whole square of ratio x ratio shown pixels with its colour.
QList<QPoint> differences(const QImage &shown, int ratio, const QImage &expected)
{
    QList<QPoint> wrong;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb colour = expected.pixel(x, y) & 0xffffff;
            bool same = true;
            for (int dy = 0; dy < ratio && same; ++dy)
                for (int dx = 0; dx < ratio && same; ++dx)
                    same = (shown.pixel(x * ratio + dx, y * ratio + dy) & 0xffffff) == colour;
            if (!same)
                wrong << QPoint(x, y);
        }
    }
    return wrong;
}

QString describe(const QList<QPoint> &pixels, const QImage &shown, int ratio, const QImage &expected)
{
    QStringList lines;
    for (qsizetype i = 0; i < pixels.size() && i < 8; ++i) {
        const QPoint p = pixels[i];
        lines << QStringLiteral("%1 shows %2, the driver has %3")
                     .arg(pixelText(p), QString::number(shown.pixel(p.x() * ratio, p.y() * ratio) & 0xffffff, 16),
                          QString::number(expected.pixel(p) & 0xffffff, 16));
    }
    return QStringLiteral("%1 pixels differ; first: %2").arg(pixels.size()).arg(lines.join(QStringLiteral("; ")));
}

/// The plotted positions of both graphs, in plotting order.
struct PlottedGraphs {
    std::vector<int> row;
    std::vector<int> column;
};

/// The positions on a line of a graphs dump after its first word; none when the line starts with another word or
/// holds anything but integers after it.
std::optional<std::vector<int>> positionsOn(const std::string &line, const std::string &word)
{
    std::istringstream words(line);
    std::string first;
    if (!(words >> first) || first != word)
        return std::nullopt;
    std::vector<int> positions;
    for (int v = 0; words >> v;)
        positions.push_back(v);
    if (!words.eof())
        return std::nullopt;
    return positions;
}

/// The driver's graphs as its `dump graphs` writes them to dumps, which are emptied first; none when what it wrote
/// is not a graphs dump.
std::optional<PlottedGraphs> dumpedGraphs(ReplaySession &driver, std::ostringstream &dumps)
{
    dumps.str({});
    driver.execute("dump graphs");
    std::istringstream text(dumps.str());
    std::string heading, rowLine, columnLine;
    if (!std::getline(text, heading) || heading != "graphs" || !std::getline(text, rowLine) ||
        !std::getline(text, columnLine))
        return std::nullopt;
    std::optional<std::vector<int>> row = positionsOn(rowLine, "row");
    std::optional<std::vector<int>> column = positionsOn(columnLine, "column");
    if (!row || !column)
        return std::nullopt;
    return PlottedGraphs{std::move(*row), std::move(*column)};
}

/// What a graph box shows for its plotted positions: its background, and black on the pixel of each sample that
/// lies inside it. The row graph puts sample i on (i, v), the column graph on (v, i).
QImage plottedBox(const QWidget &box, const std::vector<int> &positions, Qt::Orientation along)
{
    QImage image(box.size(), QImage::Format_RGB32);
    image.fill(box.palette().color(QPalette::Window).rgb());
    for (int i = 0; i < static_cast<int>(positions.size()); ++i) {
        const QPoint pixel = along == Qt::Horizontal ? QPoint(i, positions[i]) : QPoint(positions[i], i);
        if (image.rect().contains(pixel))
            image.setPixel(pixel, qRgb(0, 0, 0));
    }
    return image;
}

/// The point moved by dx, dy grid pixels, its position computed as the renderer computes one.
FramePoint movedBy(FramePoint point, int dx, int dy)
{
    int x = 0, y = 0;
    pixelOfPoint(point, x, y);
    point.x = static_cast<float>(2.0 * (x + dx) / kViewSide - 1.0);
    point.y = static_cast<float>(1.0 - 2.0 * (y + dy) / kViewSide);
    return point;
}

/// Side of one grid pixel in device pixels; 0 when the screen's scale does not give every grid pixel whole ones.
int wholeRatio(const QWidget &view)
{
    const qreal ratio = view.devicePixelRatioF();
    return ratio >= 1.0 && ratio == qreal(int(ratio)) ? int(ratio) : 0;
}

} // namespace

class ScreenMatchesDriverTest : public QObject {
    Q_OBJECT

private:
    StartUpFolder m_pictures{scenePicture()};

    /// A window and a replay driver started side by side on the scene picture: rain for both from one queue that the
    /// session fills, the clock standing still, the driver's dumps kept.
    struct SideBySide {
        QueuedRandomSource random;
        StillClock clock;
        std::ostringstream dumps;
        std::unique_ptr<Form1> form;
        std::unique_ptr<ReplaySession> driver;
        QWidget *view = nullptr;
    };

    /// Both started, the window on screen; form is null when the window could not start or show.
    std::unique_ptr<SideBySide> startedSideBySide(Variant variant) const
    {
        auto both = std::make_unique<SideBySide>();
        both->form = m_pictures.startedForm(variant, both->random, both->clock, true);
        if (both->form) {
            both->driver = m_pictures.startedDriver(variant, both->dumps);
            both->view = both->form->findChild<QWidget *>(QStringLiteral("Picture1"));
        }
        return both;
    }

    /// How many frames of each kind a session drew.
    struct FrameCounts {
        int ticks = 0;
        int full = 0;
        int calm = 0;
        int partial = 0;
    };

    /// Plays the session in a window and in the driver, and after every tick compares the readouts, the view and
    /// both graph boxes as the X server shows them with the driver's label, view raster and `dump graphs`.
    void playComparingEveryTick(Variant variant, const std::vector<SessionStep> &steps, FrameCounts &counts)
    {
        const std::unique_ptr<SideBySide> both = startedSideBySide(variant);
        QVERIFY(both->form);
        auto &[random, clock, dumps, form, driver, view] = *both;
        QWidget *rowGraph = form->findChild<QWidget *>(QStringLiteral("Picture2"));
        QWidget *columnGraph = form->findChild<QWidget *>(QStringLiteral("Picture3"));
        auto *label2 = form->findChild<QLabel *>(QStringLiteral("Label2"));
        auto *label3 = form->findChild<QLabel *>(QStringLiteral("Label3"));
        const int ratio = wholeRatio(*view);
        QVERIFY2(ratio > 0, "the screen's scale gives grid pixels parts of device pixels");
        const auto matches = [&](const QString &where, QWidget &widget, const QImage &expected) {
            const QImage shown = shownOnScreen(widget);
            if (shown.size() != expected.size() * ratio)
                return where + QStringLiteral(": %1 is %2 x %3 device pixels on screen")
                                   .arg(widget.objectName())
                                   .arg(shown.width())
                                   .arg(shown.height());
            const QList<QPoint> wrong = differences(shown, ratio, expected);
            if (wrong.isEmpty())
                return QString();
            return where + QStringLiteral(", ") + widget.objectName() + QStringLiteral(": ") +
                   describe(wrong, shown, ratio, expected);
        };

        int lineNumber = 0;
        for (const SessionStep &step : steps) {
            const std::string line = scriptLine(step);
            ++lineNumber;
            playInWindow(step, *form, random);
            driver->execute(line);
            if (step.kind != SessionStep::Kind::Tick)
                continue;
            ++counts.ticks;
            const QString where = QStringLiteral("tick %1 (script line %2)").arg(counts.ticks).arg(lineNumber);
            const QString drawn = QString::fromStdString(driver->model().label3());
            QVERIFY2(label3->text() == drawn, qPrintable(where + QStringLiteral(": Label3 shows ") + label3->text() +
                                                          QStringLiteral(", the driver drew ") + drawn));
            QCOMPARE(label2->text(), QStringLiteral("D: 0\r\nS: 0"));
            counts.full += drawn == QLatin1String("156025");
            counts.calm += drawn == QLatin1String("3925");
            counts.partial += drawn != QLatin1String("156025") && drawn != QLatin1String("3925");
            const QString viewWrong = matches(where, *view, imageOf(driver->view()));
            QVERIFY2(viewWrong.isEmpty(), qPrintable(viewWrong));
            const std::optional<PlottedGraphs> graphs = dumpedGraphs(*driver, dumps);
            QVERIFY2(graphs, qPrintable(where + QStringLiteral(": the driver's graphs dump reads ") +
                                        QString::fromStdString(dumps.str())));
            QCOMPARE(graphs->row.size(), std::size_t{kViewSide});
            QCOMPARE(graphs->column.size(), std::size_t{kViewSide});
            const QString rowWrong = matches(where, *rowGraph, plottedBox(*rowGraph, graphs->row, Qt::Horizontal));
            QVERIFY2(rowWrong.isEmpty(), qPrintable(rowWrong));
            const QString columnWrong =
                matches(where, *columnGraph, plottedBox(*columnGraph, graphs->column, Qt::Vertical));
            QVERIFY2(columnWrong.isEmpty(), qPrintable(columnWrong));
        }
        QCOMPARE(random.size(), std::size_t{0});
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_pictures.isValid());
    }

    void screenShowsTheDriversView_data()
    {
        QTest::addColumn<Variant>("variant");
        QTest::addColumn<bool>("longSession");
        for (bool longSession : {true, false})
            for (Variant variant : kVariants)
                QTest::newRow(qPrintable(QString::fromLatin1(variantName(variant).data()) +
                                         (longSession ? QString() : QStringLiteral(" short"))))
                    << variant << longSession;
    }

    // Every frame of the session on screen, with both graphs, is the driver's, and the session has frames of every
    // kind.
    void screenShowsTheDriversView()
    {
        QFETCH(Variant, variant);
        QFETCH(bool, longSession);
        FrameCounts counts;
        playComparingEveryTick(variant, makeSession(variant, longSession), counts);
        if (QTest::currentTestFailed())
            return;
        qInfo("%d ticks: %d full frames, %d calm, %d partial", counts.ticks, counts.full, counts.calm, counts.partial);
        QVERIFY(counts.ticks >= (longSession ? 200 : 40));
        QVERIFY(counts.full >= 2);
        QVERIFY(counts.calm >= 5);
        QVERIFY(counts.partial >= (longSession ? 100 : 20));
    }

    // A frame that draws more cells than the view's canvas compares draws the last ones without knowing their
    // colours: a cell shown in one colour, drawn past the limit in another, then drawn in the first colour again
    // must show the first. Cell column 78 is drawn in every frame and last: a dent there, frozen by the highest
    // viscosity, is compared in a frame of few cells once the height map holds it, drawn past the limit under a
    // stronger distortion in the frame of a zig-zag over the rest of the view, then drawn in its first colours
    // again in calm frames once the distortion is back, with no other cell near it changing.
    void cellsPastTheComparedLimitAreNotLeftStale()
    {
        SessionBuilder session(Variant::Lagoon, 1);
        session.ticks(1);
        session.press({392, 202});
        session.release();
        session.viscosity(100);
        session.ticks(2);
        session.distortion(50);
        // Ten legs from side to side, clear of the dent: some 2800 cells in one frame.
        std::vector<QPoint> zigZag;
        for (int corner = 0; corner <= 10; ++corner)
            zigZag.emplace_back(corner % 2 == 0 ? 20 : 360, 20 + 37 * corner);
        const int noTickDuringTheStroke = 1000;
        session.stroke(path(zigZag, 40), noTickDuringTheStroke);
        session.ticks(1);
        session.distortion(20);
        session.ticks(3);
        FrameCounts counts;
        playComparingEveryTick(Variant::Lagoon, std::move(session).steps(), counts);
    }

    // The comparison sees a single point moved by one pixel: against a driver view whose frame had one point
    // moved, exactly the pixels that the move changes are reported, and nothing else.
    void onePointMovedByOnePixelIsSeen_data()
    {
        QTest::addColumn<Variant>("variant");
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        for (Variant variant : kVariants) {
            const QString name = QString::fromLatin1(variantName(variant).data());
            QTest::newRow(qPrintable(name + QStringLiteral(" left"))) << variant << -1 << 0;
            QTest::newRow(qPrintable(name + QStringLiteral(" down"))) << variant << 0 << 1;
        }
    }

    void onePointMovedByOnePixelIsSeen()
    {
        QFETCH(Variant, variant);
        QFETCH(int, dx);
        QFETCH(int, dy);
        const std::unique_ptr<SideBySide> both = startedSideBySide(variant);
        QVERIFY(both->form);
        auto &[random, clock, dumps, form, driver, view] = *both;
        const int ratio = wholeRatio(*view);
        QVERIFY(ratio > 0);

        // The start-up frame, then a partial frame of a stroke's waves.
        std::vector<SessionStep> steps;
        {
            SessionBuilder session(variant, 7);
            session.ticks(1);
            session.stroke(path({{90, 120}, {240, 200}}, 6), 3);
            session.ticks(3);
            steps = std::move(session).steps();
        }
        ViewRaster before;
        for (const SessionStep &step : steps) {
            if (step.kind == SessionStep::Kind::Tick)
                before = driver->view();
            playInWindow(step, *form, random);
            driver->execute(scriptLine(step));
        }
        const std::span<const FramePoint> frame = driver->frame();
        QVERIFY(frame.size() > 3925u && frame.size() < 156025u);
        const QImage shown = shownOnScreen(*view);
        const QImage driverView = imageOf(driver->view());
        QVERIFY(differences(shown, ratio, driverView).isEmpty());

        // The first point, from the middle of the frame on, that shows where it was moved to: no later point of the
        // frame covers it there, and its colour is not the one the pixel has anyway.
        int tried = 0;
        for (std::size_t i = frame.size() / 2; i < frame.size(); ++i, ++tried) {
            std::vector<FramePoint> perturbed(frame.begin(), frame.end());
            perturbed[i] = movedBy(perturbed[i], dx, dy);
            ViewRaster expected = before;
            expected.paint(perturbed);
            const QImage expectedImage = imageOf(expected);
            const QList<QPoint> changed = differences(expectedImage, 1, driverView);
            int x = 0, y = 0;
            QVERIFY(pixelOfPoint(perturbed[i], x, y));
            if (!changed.contains(QPoint(x, y)))
                continue;
            QCOMPARE(differences(shown, ratio, expectedImage), changed);
            qInfo("point %zu of %zu moved to %s: %lld pixels reported", i, frame.size(), qPrintable(pixelText(QPoint(x, y))),
                  static_cast<long long>(changed.size()));
            return;
        }
        QFAIL(qPrintable(QStringLiteral("no point of the frame shows where it was moved to; %1 tried").arg(tried)));
    }
};

} // namespace waves

QTEST_MAIN(waves::ScreenMatchesDriverTest)
#include "tst_screen_matches_driver.moc"
