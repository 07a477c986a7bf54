// The moving water on screen against the replay driver: one scripted session of pointer strokes (moves with the
// button held, inside the view and beyond it), rain, "Wall Toggle", "RESET" and both sliders, played in a real
// Form1 under Xvfb with Mesa's OpenGL and, line for line, by the driver's in-process session. After every tick
// the view as the X server shows it must be, pixel for pixel, the driver's view raster: every frame of the
// session, full, calm and partial alike. Nothing depends on wall-clock time: the clock stands still, the ticks
// are called with the timer stopped and rain comes from the values that the script queues.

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
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <bit>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

Q_DECLARE_METATYPE(waves::Variant)

namespace waves {

namespace {

/// A millisecond counter that never moves: the readout always says 0.
class StillClock final : public TickClock {
public:
    std::uint32_t milliseconds() override { return 0; }
};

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

QString pixelText(QPoint pixel)
{
    return QStringLiteral("(%1, %2)").arg(pixel.x()).arg(pixel.y());
}

/// The grid pixels where the shown view is not the raster: each grid pixel must fill its whole square of
/// ratio x ratio device pixels with the raster's colour.
QList<QPoint> differences(const QImage &shown, int ratio, const ViewRaster &expected)
{
    QList<QPoint> wrong;
    for (int y = 0; y < kViewSide; ++y) {
        for (int x = 0; x < kViewSide; ++x) {
            const ViewPixel pixel = expected.pixel(x, y);
            const QRgb colour = qRgb(pixel.red, pixel.green, pixel.blue);
            bool same = true;
            for (int dy = 0; dy < ratio && same; ++dy)
                for (int dx = 0; dx < ratio && same; ++dx)
                    same = (shown.pixel(x * ratio + dx, y * ratio + dy) & 0xffffff) == (colour & 0xffffff);
            if (!same)
                wrong << QPoint(x, y);
        }
    }
    return wrong;
}

/// The grid pixels where two rasters differ.
QList<QPoint> differences(const ViewRaster &a, const ViewRaster &b)
{
    QList<QPoint> wrong;
    for (int y = 0; y < kViewSide; ++y)
        for (int x = 0; x < kViewSide; ++x)
            if (!(a.pixel(x, y) == b.pixel(x, y)))
                wrong << QPoint(x, y);
    return wrong;
}

QString describe(const QList<QPoint> &pixels, const QImage &shown, int ratio, const ViewRaster &expected)
{
    QStringList lines;
    for (qsizetype i = 0; i < pixels.size() && i < 8; ++i) {
        const QPoint p = pixels[i];
        const ViewPixel e = expected.pixel(p.x(), p.y());
        lines << QStringLiteral("%1 shows %2, the driver has %3, %4, %5")
                     .arg(pixelText(p), QString::number(shown.pixel(p.x() * ratio, p.y() * ratio) & 0xffffff, 16))
                     .arg(e.red)
                     .arg(e.green)
                     .arg(e.blue);
    }
    return QStringLiteral("%1 grid pixels differ; first: %2").arg(pixels.size()).arg(lines.join(QStringLiteral("; ")));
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

    // Every frame of the session on screen is the driver's view, and the session has frames of every kind.
    void screenShowsTheDriversView()
    {
        QFETCH(Variant, variant);
        QFETCH(bool, longSession);
        QueuedRandomSource random;
        StillClock clock;
        auto form = m_pictures.startedForm(variant, random, clock, true);
        QVERIFY(form);
        std::ostringstream dumps;
        auto driver = m_pictures.startedDriver(variant, dumps);
        QWidget *view = form->findChild<QWidget *>(QStringLiteral("Picture1"));
        auto *label2 = form->findChild<QLabel *>(QStringLiteral("Label2"));
        auto *label3 = form->findChild<QLabel *>(QStringLiteral("Label3"));
        const int ratio = wholeRatio(*view);
        QVERIFY2(ratio > 0, "the screen's scale gives grid pixels parts of device pixels");

        int ticks = 0, full = 0, calm = 0, partial = 0;
        int lineNumber = 0;
        for (const SessionStep &step : makeSession(variant, longSession)) {
            const std::string line = scriptLine(step);
            ++lineNumber;
            playInWindow(step, *form, random);
            driver->execute(line);
            if (step.kind != SessionStep::Kind::Tick)
                continue;
            ++ticks;
            const QString where = QStringLiteral("tick %1 (script line %2)").arg(ticks).arg(lineNumber);
            const QString drawn = QString::fromStdString(driver->model().label3());
            QVERIFY2(label3->text() == drawn, qPrintable(where + QStringLiteral(": Label3 shows ") + label3->text() +
                                                          QStringLiteral(", the driver drew ") + drawn));
            QCOMPARE(label2->text(), QStringLiteral("D: 0\r\nS: 0"));
            full += drawn == QLatin1String("156025");
            calm += drawn == QLatin1String("3925");
            partial += drawn != QLatin1String("156025") && drawn != QLatin1String("3925");
            const QImage shown = viewOnScreen(*form, *view);
            QCOMPARE(shown.size(), QSize(kViewSide * ratio, kViewSide * ratio));
            const QList<QPoint> wrong = differences(shown, ratio, driver->view());
            QVERIFY2(wrong.isEmpty(), qPrintable(where + QStringLiteral(": ") + describe(wrong, shown, ratio, driver->view())));
        }
        QCOMPARE(random.size(), std::size_t{0});
        qInfo("%d ticks: %d full frames, %d calm, %d partial", ticks, full, calm, partial);
        QVERIFY(ticks >= (longSession ? 200 : 40));
        QVERIFY(full >= 2);
        QVERIFY(calm >= 5);
        QVERIFY(partial >= (longSession ? 100 : 20));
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
        QueuedRandomSource random;
        StillClock clock;
        auto form = m_pictures.startedForm(variant, random, clock, true);
        QVERIFY(form);
        std::ostringstream dumps;
        auto driver = m_pictures.startedDriver(variant, dumps);
        QWidget *view = form->findChild<QWidget *>(QStringLiteral("Picture1"));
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
        const QImage shown = viewOnScreen(*form, *view);
        QVERIFY(differences(shown, ratio, driver->view()).isEmpty());

        // The first point, from the middle of the frame on, that shows where it was moved to: no later point of the
        // frame covers it there, and its colour is not the one the pixel has anyway.
        int tried = 0;
        for (std::size_t i = frame.size() / 2; i < frame.size(); ++i, ++tried) {
            std::vector<FramePoint> perturbed(frame.begin(), frame.end());
            perturbed[i] = movedBy(perturbed[i], dx, dy);
            ViewRaster expected = before;
            expected.paint(perturbed);
            const QList<QPoint> changed = differences(expected, driver->view());
            int x = 0, y = 0;
            QVERIFY(pixelOfPoint(perturbed[i], x, y));
            if (!changed.contains(QPoint(x, y)))
                continue;
            QCOMPARE(differences(shown, ratio, expected), changed);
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
