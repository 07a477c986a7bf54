// Window tests of Form1 in a real X server with real OpenGL: geometry and settings of every control, the
// handlers, the frame cycle's readouts, the pointer events over the view, the focus order, start-up and
// shutdown, and the drawn frame read back from the screen buffers.

// Mouse events go through the window as the X server's would: the widget under the pointer, the implicit grab.
#define QTEST_QPA_MOUSE_HANDLING

#include "app/error_report.h"
#include "app/form1.h"
#include "app/graph_box.h"
#include "app/keeping.h"
#include "app/key_help.h"
#include "app/picture1_view.h"
#include "app/program.h"
#include "app/steady_clock.h"
#include "bitmap/bitmap_file.h"
#include "picture/picture_loader.h"
#include "sim/random_source.h"
#include "tests/gui/window_fixture.h"
#include "tests/support/counting_random_source.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QProcess>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>
#include <stdexcept>

// Lets a Variant travel as a column of a QtTest data table and come back through QFETCH. The macro
// specialises a Qt template, so it has to stand at global scope, outside namespace waves.
Q_DECLARE_METATYPE(waves::Variant)

namespace waves {

namespace {

// Columns and rows 0..394 of the view carry the picture. The 80 mesh nodes of an axis stand 5
// pixels apart and so enclose 79 cells, and 79 * 5 = 395.
constexpr int kDrawn = 395;

// A picture in which neighbouring pixels differ strongly in red and green, so a frame shifted by one pixel
// anywhere cannot pass for the right one.
QRgb patternAt(int x, int y)
{
    // Red steps by 37 a column and green by 53 a row, both modulo 256, while blue switches between
    // 30 and 230 from one 5-pixel block to the next. Pixel (7, 5) gives red 259 % 256 = 3, green
    // 265 % 256 = 9 and, as 1 + 1 is even, blue 30.
    return qRgb((x * 37) % 256, (y * 53) % 256, ((x / 5 + y / 5) % 2) * 200 + 30);
}

RgbPicture patternPicture()
{
    // The loader's pixels hold red in the lowest byte, the reverse of QRgb, so the colour is
    // repacked rather than passed on. Pixel (1, 1), with red 37, green 53 and blue 30, becomes
    // 0x1E3525.
    return makeRgbPicture(kViewSide, kViewSide, [](int x, int y) {
        const QRgb colour = patternAt(x, y);
        return qRed(colour) | qGreen(colour) << 8 | qBlue(colour) << 16;
    });
}

bool pixelMatches(QRgb seen, QRgb source)
{
    // Leaves the tolerance to channelMatches, channel by channel, and ignores alpha. A pixel that
    // is right in two channels and wrong in the third does not match.
    return channelMatches(qRed(seen), qRed(source)) && channelMatches(qGreen(seen), qGreen(source)) &&
           channelMatches(qBlue(seen), qBlue(source));
}

QRect geometryInForm(const QWidget &form, const QWidget &control)
{
    // mapTo goes through whatever parents lie between the control and the form, so a control
    // nested in a border frame still gets its place in the form. Its own geometry() would be
    // relative to its direct parent.
    return QRect(control.mapTo(&form, QPoint(0, 0)), control.size());
}

float heightAt(const Form1Model &model, int x, int y)
{
    // x and y are mesh nodes, 0..79, not view pixels: pixel (100, 200) belongs to node (20, 40).
    return model.water().mesh()(x, y).height;
}

// What a widget shows on screen, one image pixel per device pixel.
QImage shown(QWidget &widget)
{
    // grab() makes the widget paint itself afresh, so this shows what it would draw now, not what
    // the X server holds; shownOnScreen serves for that. RGB32 makes the pixels opaque, so they
    // compare equal to qRgb values.
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The colour that a shown image gives widget pixel (x, y): the device pixel at its centre.
QRgb pixelOf(const QImage &image, const QWidget &widget, int x, int y)
{
    // The half pixel aims at the centre, so rounding down stays inside the wanted pixel at
    // fractional scales too. At a ratio of 1.5, widget pixel 10 gives 10.5 * 1.5 = 15.75, hence
    // device pixel 15.
    const qreal ratio = widget.devicePixelRatioF();
    return image.pixel(int((x + 0.5) * ratio), int((y + 0.5) * ratio));
}

/// A frame clock that cannot be read: every reading raises a run-time error.
class BrokenClock final : public TickClock {
public:
    // Serves runTimeErrorEndsTheProgram, where the first frame tick to read the clock throws from
    // inside a timer event.
    std::uint32_t milliseconds() override { throw std::runtime_error("the millisecond counter cannot be read"); }
};

/// Keeps every message the toolkit writes while it lives, and passes each one on.
class MessageWatch {
public:
    // Only one watch may live at a time, because the state is static. A second one would store
    // keep itself as the previous handler, and keep would then call itself without end.
    MessageWatch()
    {
        // Emptied before the handler goes in, so that messages kept by an earlier watch do not
        // count for this one.
        s_messages.clear();
        s_previous = qInstallMessageHandler(&MessageWatch::keep);
    }
    // Puts back the handler found at construction; the messages stay in the static list until the
    // next watch clears it.
    ~MessageWatch() { qInstallMessageHandler(s_previous); }
    // A copy would put the old handler back when it died, while the first watch still counted on
    // its own.
    MessageWatch(const MessageWatch &) = delete;
    MessageWatch &operator=(const MessageWatch &) = delete;

    /// The messages so far, one per entry.
    const QStringList &messages() const { return s_messages; }

private:
    static void keep(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        s_messages << text;
        // Handing the message on keeps the test's normal log complete. s_previous can be called
        // here because qInstallMessageHandler gives back the default handler when no other was
        // installed.
        s_previous(type, context, text);
    }

    // A message handler is a plain function: what it works with is static.
    static inline QtMessageHandler s_previous = nullptr;
    // Static inline members need no definition outside the class.
    static inline QStringList s_messages;
};

/// Answers the next save dialog with path, as a user typing it in and pressing Save would. The flag it gives says
/// whether a save dialog was there to answer.
std::shared_ptr<bool> answerSaveDialogWith(const QString &path)
{
    // Shared between the caller and the timer's function, which runs later and may outlive this
    // call. The caller reads it once the dialog has closed.
    auto answered = std::make_shared<bool>(false);
    // Must be called before the dialog is opened: a timer of zero fires as soon as an event loop
    // runs, and that is the dialog's own nested loop, while the caller is blocked inside it.
    QTimer::singleShot(0, [path, answered] {
        // The cast gives null both when no modal window is up and when it is some other kind, such
        // as a message box; the flag then stays false.
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->selectFile(path);
        // Save, as the dialog's own button presses it: QFileDialog keeps its accept() protected.
        static_cast<QDialog *>(dialog)->accept();
        *answered = true;
    });
    return answered;
}

/// The names in folder.
QStringList namesIn(const QString &folder)
{
    // Hidden files are included so that a temporary whose name starts with a dot is seen as well.
    // Subfolders are left out.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Looks for exact zeros, with no tolerance: a single node moved by the smallest amount makes the
// answer false.
bool meshIsFlat(const Form1Model &model)
{
    for (int x = 0; x < 80; ++x)
        for (int y = 0; y < 80; ++y)
            if (heightAt(model, x, y) != 0.0f)
                return false;
    return true;
}

} // namespace

// Each test starts a form of its own, so no slider, wall or water state passes from one test to
// the next; what they share is the picture folder, the empty folder, the random source and the
// clock. Slots ending in _data fill the table for the slot of the same name, which QtTest then
// runs once a row.
class Form1Test : public QObject {
    Q_OBJECT

private:
    // Holds the pattern picture under the name the program looks for. Its startedForm runs the
    // start-up there and gives back a form whose timer is stopped, so that frames come only from
    // explicit tick() calls.
    StartUpFolder m_pictures{patternPicture()};
    // Stays empty, so that start-up there finds no tmp400.bmp.
    QTemporaryDir m_emptyDir;
    // The forms work with this source and with the clock below it while they live, so both belong
    // to the test object and outlast the forms made in the tests.
    DefaultRandomSource m_random;
    SteadyClock m_clock;

    // A form through start-up in the folder with the pattern picture, its timer stopped.
    std::unique_ptr<Form1> loadedForm(Variant variant) { return m_pictures.startedForm(variant, m_random, m_clock); }

    template <typename T>
    static T *control(Form1 &form, const char *name)
    {
        // Finds a control by its object name at any depth below the form. The result is null if
        // the name is missing or belongs to a widget that is not a T.
        return form.findChild<T *>(QString::fromLatin1(name));
    }

    // The table for tests that must hold alike in every variant: one row for each entry of
    // kVariants.
    static void addVariantRows()
    {
        QTest::addColumn<Variant>("variant");
        for (Variant variant : kVariants)
            QTest::newRow(variantName(variant).data()) << variant;
    }

private slots:
    // QtTest runs this first and skips the other tests if it fails, so they need not check the
    // folders again.
    void initTestCase()
    {
        QVERIFY(m_pictures.isValid());
        QVERIFY(m_emptyDir.isValid());
    }

    void windowFrame_data()
    {
        QTest::addColumn<Variant>("variant");
        QTest::addColumn<QSize>("clientSize");
        // Lagoon is 23 pixels taller, which makes room for the distortion slider and its label:
        // HScroll2 ends at 528 + 17 = 545, below the 526 pixels of Shallows.
        QTest::newRow(variantName(Variant::Lagoon).data()) << Variant::Lagoon << QSize(485, 549);
        QTest::newRow(variantName(Variant::Shallows).data()) << Variant::Shallows << QSize(485, 526);
    }

    void windowFrame()
    {
        QFETCH(Variant, variant);
        QFETCH(QSize, clientSize);
        auto form = loadedForm(variant);
        QVERIFY(form);
        QCOMPARE(form->size(), clientSize);
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(form->minimumSize(), clientSize);
        QCOMPARE(form->maximumSize(), clientSize);
        QCOMPARE(form->windowTitle(), QStringLiteral("Waves"));
        const Qt::WindowFlags flags = form->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        // With this hint the window takes the title bar buttons from the other flags instead of
        // the toolkit's defaults, so the absent minimise and maximise hints below really mean no
        // such buttons.
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(form->isVisible());
    }

    void controlGeometry_data()
    {
        QTest::addColumn<Variant>("variant");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QString>("caption");
        for (Variant variant : {Variant::Lagoon, Variant::Shallows}) {
            // Put in front of the control's name, so that the same control gets a different row
            // name in each variant and a failure says which one broke.
            const QString prefix = applicationName(variant) + QLatin1Char(' ');
            // Adds one row; the rectangles are x, y, width, height in form coordinates, as
            // geometryInForm returns them.
            auto row = [&](const char *name, QRect rect, const char *caption) {
                QTest::newRow(qPrintable(prefix + QLatin1String(name)))
                    << variant << QString::fromLatin1(name) << rect << QString::fromLatin1(caption);
            };
            row("Picture1", {16, 16, 400, 400}, "");
            row("Picture2", {16, 424, 399, 50}, "");
            row("Picture3", {424, 16, 50, 399}, "");
            row("HScroll1", {16, 496, 169, 17}, "");
            row("Check1", {192, 504, 121, 17}, "Rain");
            row("Check2", {192, 488, 121, 17}, "Optimisations");
            row("Command1", {408, 488, 65, 33}, "RESET");
            row("Command2", {328, 488, 73, 33}, "Wall Toggle");
            row("Label1", {16, 480, 73, 17}, "Viscosity:");
            row("Label2", {416, 424, 73, 33}, "");
            row("Label3", {416, 456, 89, 17}, "");
            // The two rows exist only where the variant has the control; that it is missing
            // elsewhere is checked by shallowsHasNoDistortionControl.
            if (hasDistortion(variant)) {
                row("HScroll2", {16, 528, 169, 17}, "");
                row("Label4", {16, 512, 73, 17}, "Distortion:");
            }
        }
    }

    void controlGeometry()
    {
        QFETCH(Variant, variant);
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        QFETCH(QString, caption);
        auto form = loadedForm(variant);
        QVERIFY(form);
        // Looked up as a plain QWidget, so that one test serves labels, buttons, scroll bars and
        // picture boxes alike.
        QWidget *widget = form->findChild<QWidget *>(name);
        QVERIFY2(widget, qPrintable(name));
        QVERIFY(widget->isVisible());
        QCOMPARE(geometryInForm(*form, *widget), rect);
        // Only labels and buttons have a text, and QAbstractButton covers check boxes and push
        // buttons together. For any other widget the table must give no caption, so a caption
        // entered for one fails instead of being passed over.
        if (auto *label = qobject_cast<QLabel *>(widget))
            QCOMPARE(label->text(), caption);
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            QCOMPARE(button->text(), caption);
        else
            QVERIFY(caption.isEmpty());
    }

    void pictureBordersLieOutside_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Picture1") << QStringLiteral("Picture1");
        QTest::newRow("Picture2") << QStringLiteral("Picture2");
        QTest::newRow("Picture3") << QStringLiteral("Picture3");
    }

    void pictureBordersLieOutside()
    {
        QFETCH(QString, name);
        auto form = loadedForm(Variant::Lagoon);
        QVERIFY(form);
        auto *box = form->findChild<QWidget *>(name);
        // The border is a frame of its own, named after its box: "Picture1" goes with
        // "Picture1Border".
        auto *border = form->findChild<QFrame *>(name + QStringLiteral("Border"));
        QVERIFY(box && border);
        QCOMPARE(border->frameShadow(), QFrame::Sunken);
        // Without this, a frame of no width would pass the comparison below while showing no
        // border at all.
        QVERIFY(border->frameWidth() > 0);
        // The drawing area keeps the box's full size; the border surrounds it.
        QCOMPARE(QRect(border->mapTo(form.get(), border->contentsRect().topLeft()), border->contentsRect().size()),
                 geometryInForm(*form, *box));
    }

    void shallowsHasNoDistortionControl()
    {
        auto form = loadedForm(Variant::Shallows);
        QVERIFY(form);
        QVERIFY(!form->findChild<QWidget *>(QStringLiteral("HScroll2")));
        QVERIFY(!form->findChild<QWidget *>(QStringLiteral("Label4")));
        // With no slider to set it the distortion is 0, a value Lagoon's slider cannot reach,
        // since its range starts at 2.
        QCOMPARE(form->model().distortion(), 0);
    }

    void sliderSettings_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        QTest::newRow("HScroll1") << QStringLiteral("HScroll1") << 1 << 100 << 1;
        QTest::newRow("HScroll2") << QStringLiteral("HScroll2") << 2 << 100 << 20;
    }

    void sliderSettings()
    {
        QFETCH(QString, name);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, value);
        auto form = loadedForm(Variant::Lagoon);
        QVERIFY(form);
        auto *slider = form->findChild<QScrollBar *>(name);
        QVERIFY(slider);
        QCOMPARE(slider->orientation(), Qt::Horizontal);
        QCOMPARE(slider->minimum(), minimum);
        QCOMPARE(slider->maximum(), maximum);
        QCOMPARE(slider->value(), value);
        QCOMPARE(slider->singleStep(), 1);
        // A page step of 1 makes a click in the trough move the value no further than an arrow
        // does.
        QCOMPARE(slider->pageStep(), 1);
        // With tracking off, a drag moves only the slider position; the value, and with it the
        // model, follows on release. The two drag tests below depend on this.
        QVERIFY(!slider->hasTracking());
    }

    void checkBoxStates()
    {
        auto form = loadedForm(Variant::Lagoon);
        QVERIFY(form);
        auto *rain = control<QCheckBox>(*form, "Check1");
        auto *optimisations = control<QCheckBox>(*form, "Check2");
        QVERIFY(rain && optimisations);
        QVERIFY(!rain->isChecked());
        QVERIFY(rain->isEnabled());
        QVERIFY(optimisations->isChecked());
        QVERIFY(!optimisations->isEnabled());
        // The box is disabled, so the click must not untick it.
        QTest::mouseClick(optimisations, Qt::LeftButton);
        QVERIFY(optimisations->isChecked());
    }

    void viscositySlider_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<float>("damping");
        // The damping is 1 - value / 100: 1 gives 0.99, 37 gives 0.63 and 100 gives 0.
        QTest::newRow("left end") << 1 << 0.99f;
        QTest::newRow("37") << 37 << 0.63f;
        QTest::newRow("right end") << 100 << 0.0f;
    }

    void viscositySlider()
    {
        QFETCH(int, value);
        QFETCH(float, damping);
        auto form = loadedForm(Variant::Lagoon);
        QVERIFY(form);
        auto *slider = control<QScrollBar>(*form, "HScroll1");
        // A scroll bar reports only a change of value, and this one starts at 1. For the row with
        // 1 it is first moved to 50, so that going back to 1 is a real change that the form has to
        // handle.
        slider->setValue(value == 1 ? 50 : 1);
        slider->setValue(value);
        // QCOMPARE allows floats a small relative difference, but for an expected 0.0f nothing but
        // zero passes.
        QCOMPARE(form->model().water().damping(), damping);
    }

    void draggedThumbChangesNothingUntilReleased()
    {
        auto form = loadedForm(Variant::Lagoon);
        QVERIFY(form);
        auto *slider = control<QScrollBar>(*form, "HScroll1");
        // Stands for the thumb being held: from here on position and value can differ, until
        // setSliderDown(false) takes the position over as the value. Position 60 then gives a
        // damping of 1 - 0.6 = 0.4.
        slider->setSliderDown(true);
        slider->setSliderPosition(60);
        QCOMPARE(form->model().water().damping(), 0.99f);
        slider->setSliderDown(false);
        QCOMPARE(slider->value(), 60);
        QCOMPARE(form->model().water().damping(), 0.4f);
    }

    void draggingTheThumbWithThePointer()
    {
        auto form = loadedForm(Variant::Lagoon);
        QVERIFY(form);
        auto *slider = control<QScrollBar>(*form, "HScroll2");
        // Filled in by hand because the scroll bar's own way of doing it, initStyleOption, is
        // protected. The style needs range, position and steps to work out where it draws the
        // thumb.
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = Qt::Horizontal;
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->sliderPosition();
        option.sliderValue = slider->value();
        option.singleStep = slider->singleStep();
        option.pageStep = slider->pageStep();
        option.subControls = QStyle::SC_All;
        const QPoint thumb =
            slider->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, slider).center();
        QTest::mousePress(slider, Qt::LeftButton, {}, thumb);
        // How many values 40 pixels amount to depends on the style's trough length, so the checks
        // ask only for more than 20, the starting value.
        QTest::mouseMove(slider, thumb + QPoint(40, 0));
        QVERIFY(slider->isSliderDown());
        QVERIFY(slider->sliderPosition() > 20);
        // Still the old value while the button is held, although the thumb has already moved.
        QCOMPARE(slider->value(), 20);
        QCOMPARE(form->model().distortion(), 20);
        QTest::mouseRelease(slider, Qt::LeftButton, {}, thumb + QPoint(40, 0));
        QVERIFY(slider->value() > 20);
        QCOMPARE(form->model().distortion(), slider->value());
    }

    void sliderArrowAndKeySteps()
    {
        auto form = loadedForm(Variant::Lagoon);
        QVERIFY(form);
        auto *slider = control<QScrollBar>(*form, "HScroll2");
        // The first two steps go straight to the slider's actions, arrow then trough: 20, 21, 22.
        // The keys after them take the real focus and key path: 21, then 23.
        slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(slider->value(), 21);
        slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(slider->value(), 22);
        QCOMPARE(form->model().distortion(), 22);
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_Left);
        QCOMPARE(slider->value(), 21);
        QCOMPARE(form->model().distortion(), 21);
        QTest::keyClick(slider, Qt::Key_Right);
        QTest::keyClick(slider, Qt::Key_Right);
        QCOMPARE(slider->value(), 23);
        QCOMPARE(form->model().distortion(), 23);
    }

    void distortionSlider_data()
    {
        QTest::addColumn<int>("value");
        QTest::newRow("minimum") << 2;
        QTest::newRow("55") << 55;
        QTest::newRow("maximum") << 100;
    }

    void distortionSlider()
    {
        QFETCH(int, value);
        auto form = loadedForm(Variant::Lagoon);
        QVERIFY(form);
        QCOMPARE(form->model().distortion(), 20);
        control<QScrollBar>(*form, "HScroll2")->setValue(value);
        QCOMPARE(form->model().distortion(), value);
        // 0 lies below the range, so the slider holds it at its minimum and the model must end at
        // 2, not 0.
        control<QScrollBar>(*form, "HScroll2")->setValue(0);
        QCOMPARE(form->model().distortion(), 2);
    }

    void wallToggleAlternates()
    {
        auto form = loadedForm(Variant::Lagoon);
        QVERIFY(form);
        auto *button = control<QPushButton>(*form, "Command2");
        // The wall mode is 0 or -1, the same pair of values that the model uses for mouseDown.
        QCOMPARE(form->model().water().wallMode(), 0);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(form->model().water().wallMode(), -1);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(form->model().water().wallMode(), 0);
    }

    void resetFlattensTheWater()
    {
        auto form = loadedForm(Variant::Lagoon);
        QVERIFY(form);
        auto *view = control<QWidget>(*form, "Picture1");
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(100, 100));
        // Proves that the click made a dent; without it, a RESET that did nothing would pass on
        // water that was flat all along.
        QVERIFY(!meshIsFlat(form->model()));
        QTest::mouseClick(control<QPushButton>(*form, "Command1"), Qt::LeftButton);
        QVERIFY(meshIsFlat(form->model()));
    }

    void tickWritesReadouts_data() { addVariantRows(); }

    void tickWritesReadouts()
    {
        QFETCH(Variant, variant);
        auto form = loadedForm(variant);
        QVERIFY(form);
        auto *label2 = control<QLabel>(*form, "Label2");
        auto *label3 = control<QLabel>(*form, "Label3");
        // The timer is stopped, so no frame has been written yet and both labels must still be
        // empty.
        QVERIFY(label2->text().isEmpty());
        QVERIFY(label3->text().isEmpty());
        // Two whole numbers without leading zeros, on two lines parted by a carriage return and a
        // line feed; the anchors allow nothing before or after them.
        const QRegularExpression timing(QStringLiteral("^D: (0|[1-9][0-9]*)\r\nS: (0|[1-9][0-9]*)$"));
        // The first frame draws the whole area, 395 * 395 = 156025 pixels. On calm water the later
        // ones draw 3925, which is 157 cells of 5 * 5 pixels.
        const QStringList drawnPixels = {QStringLiteral("156025"), QStringLiteral("3925"), QStringLiteral("3925")};
        for (const QString &expected : drawnPixels) {
            form->tick();
            QVERIFY2(timing.match(label2->text()).hasMatch(), qPrintable(label2->text()));
            // The label has to show exactly the text the model built for this frame, not one
            // worked out a second time.
            QCOMPARE(label2->text(), QString::fromStdString(form->model().label2()));
            QCOMPARE(label3->text(), expected);
        }
    }

    void timerRunsTheFrameCycle()
    {
        const CurrentFolder here(m_pictures.path());
        // Built directly and not through loadedForm, which would hand it over with the timer
        // already stopped.
        Form1 form(Variant::Lagoon, m_random, m_clock);
        QVERIFY(!form.timer1().isActive());
        QVERIFY(form.load());
        QVERIFY(form.timer1().isActive());
        QCOMPARE(form.timer1().interval(), 50);
        // Waits with the event loop running. The first frame writes 156025, so 3925 can appear
        // only if the timer has fired at least twice.
        QTRY_COMPARE(control<QLabel>(form, "Label3")->text(), QStringLiteral("3925"));
    }

    void rainFallsOnlyWhenChecked()
    {
        auto form = loadedForm(Variant::Lagoon);
        QVERIFY(form);
        form->tick();
        // Shows that a frame without rain disturbs nothing, so the change after the box is ticked
        // must come from the rain.
        QVERIFY(meshIsFlat(form->model()));
        control<QCheckBox>(*form, "Check1")->setChecked(true);
        form->tick();
        QVERIFY(!meshIsFlat(form->model()));
        control<QCheckBox>(*form, "Check1")->setChecked(false);
        // Waves from the earlier drops would go on moving after the rain has stopped; the reset
        // removes them, so that any height left after the next tick could only be new rain.
        QTest::mouseClick(control<QPushButton>(*form, "Command1"), Qt::LeftButton);
        form->tick();
        QVERIFY(meshIsFlat(form->model()));
    }

    // "]" and "[" pressed through the X server, whichever control has the focus: each rain fall takes two values a
    // drop, doubled and halved within 1..64, and "Rain" shows any rate but the start's 4.
    void rainRateKeys_data() { addVariantRows(); }
    void rainRateKeys()
    {
        QFETCH(Variant, variant);
        // Counts the values drawn, which shows how many drops a frame made without looking at the
        // water.
        CountingRandomSource random;
        auto form = m_pictures.startedForm(variant, random, m_clock, true);
        QVERIFY(form);
        auto *rain = control<QCheckBox>(*form, "Check1");
        // The keys must work while a control that has key handling of its own holds the focus.
        rain->setFocus();
        // Runs the external tool xdotool, which must be installed. It gives the window the focus,
        // waits for that through --sync, and then sends the keys in one go.
        const auto press = [&](const QStringList &keys) {
            QProcess xdotool;
            xdotool.start(QStringLiteral("xdotool"), QStringList{QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                                                                 QString::number(form->winId()), QStringLiteral("key")} +
                                                         keys);
            QVERIFY(xdotool.waitForFinished(10000) && xdotool.exitCode() == 0);
        };
        struct Step {
            QStringList keys;
            int rate;
            QString caption;
        };
        // The rate carries over from step to step. From 4, one doubling gives 8; five more give
        // 16, 32, 64, 64, 64; eight halvings give 32, 16, 8, 4, 2, 1, 1, 1; two doublings give 2
        // and 4. The surplus presses test both limits.
        const Step steps[] = {
            {{QStringLiteral("bracketright")}, 8, QStringLiteral("Rain \u00d78")},
            {QStringList(5, QStringLiteral("bracketright")), 64, QStringLiteral("Rain \u00d764")},
            {QStringList(8, QStringLiteral("bracketleft")), 1, QStringLiteral("Rain \u00d71")},
            {{QStringLiteral("bracketright"), QStringLiteral("bracketright")}, 4, QStringLiteral("Rain")},
        };
        rain->setChecked(true);
        for (const Step &step : steps) {
            press(step.keys);
            // The keys arrive through the X server some time after xdotool has ended, so the rate
            // is waited for.
            QTRY_COMPARE(form->model().rainRate(), step.rate);
            QCOMPARE(rain->text(), step.caption);
            // Only the difference counts, since earlier frames have drawn values too. At rate 8
            // one tick must draw 2 * 8 = 16.
            const int before = random.draws;
            form->tick();
            QCOMPARE(random.draws - before, 2 * step.rate);
        }
    }

    // "Save movie" plays the recording so far into the file chosen, on a thread of its own with the water going
    // on; cancelled from its progress dialog, by its button or by Escape, it stops and leaves nothing, not even a
    // temporary.
    void saveMovieMakesTheMovieAndCancelledLeavesNothing_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Escape") << true;
    }

    void saveMovieMakesTheMovieAndCancelledLeavesNothing()
    {
        QFETCH(bool, byEscape);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        // The proposed name lies in the Videos folder, made if missing: the user's own must not be touched.
        const QByteArray userHome = qgetenv("HOME");
        // The optional tells a variable that was not set from one set to an empty text, so that
        // the environment is put back exactly as it was.
        const std::optional<QByteArray> userConfig =
            qEnvironmentVariableIsSet("XDG_CONFIG_HOME") ? std::optional(qgetenv("XDG_CONFIG_HOME")) : std::nullopt;
        qputenv("HOME", QFile::encodeName(home.path()));
        // Once unset, the configuration folder falls back to .config under HOME, which is now the
        // temporary one; otherwise the user's own settings could still name the Videos folder.
        qunsetenv("XDG_CONFIG_HOME");
        // Runs however the test ends, including the early return of a failed QVERIFY. The form is
        // declared after it and so is destroyed first, while the temporary home is still in force.
        const auto restoreHome = qScopeGuard([&] {
            qputenv("HOME", userHome);
            if (userConfig)
                qputenv("XDG_CONFIG_HOME", *userConfig);
        });
        auto form = loadedForm(Variant::Lagoon);
        QVERIFY(form);
        auto *keeping = form->findChild<Keeping *>();
        QVERIFY(keeping);
        const QString movies = home.filePath(QStringLiteral("movies"));
        QVERIFY(QDir().mkpath(movies));
        // The answer is queued first, because saveMovie does not return until its dialog has been
        // answered. The result says whether there was a dialog; the movie itself may still be in
        // the making.
        const auto makeMovie = [&](const QString &name) {
            const std::shared_ptr<bool> answered = answerSaveDialogWith(QDir(movies).filePath(name));
            keeping->saveMovie();
            return *answered;
        };
        // Asks for a visible dialog, since one from an earlier movie may still be a hidden child
        // of the form.
        const auto shownProgress = [&] {
            for (QProgressDialog *progress : form->findChildren<QProgressDialog *>())
                if (progress->isVisible())
                    return progress;
            return static_cast<QProgressDialog *>(nullptr);
        };

        // A failure is told in a box that waits for the user: close it at once, and keep what it said.
        QStringList told;
        // Polls instead of waiting for a call, because a message box runs an event loop of its own
        // while the test is held up; the timer goes on firing inside that loop.
        QTimer closeBoxes;
        connect(&closeBoxes, &QTimer::timeout, [&told] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                told << box->text();
                box->close();
            }
        });
        closeBoxes.start(50);

        for (int tick = 0; tick < 20; ++tick)
            form->tick();
        QVERIFY(makeMovie(QStringLiteral("short.gif")));
        // Checked right after saveMovie returns, which shows that the work goes on without
        // blocking the window.
        QVERIFY(keeping->makingMovie());
        QVERIFY(shownProgress());
        // Keeps the event loop running while it waits, so that the end of the movie can be
        // reported to the form; it gives up after 60 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!keeping->makingMovie(), 60000);
        QCOMPARE(told, QStringList{});
        // Compares the whole folder and not just the one file, so a temporary left beside the
        // movie fails too.
        QCOMPARE(namesIn(movies).join(QLatin1Char(' ')), QStringLiteral("short.gif"));
        // An empty file, or one holding little more than a header, would not reach this size.
        QVERIFY(QFileInfo(QDir(movies).filePath(QStringLiteral("short.gif"))).size() > 1000);

        // Long enough that the movie is still being made when Cancel is pressed, even on a fast machine.
        for (int tick = 0; tick < 600; ++tick)
            form->tick();
        QVERIFY(makeMovie(QStringLiteral("long.mp4")));
        QVERIFY(keeping->makingMovie());
        QProgressDialog *progress = shownProgress();
        QVERIFY(progress);
        // Takes the first push button in the dialog; the text check after it makes sure that it is
        // Cancel.
        auto *cancel = progress->findChild<QPushButton *>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        if (byEscape)
            QTest::keyClick(progress, Qt::Key_Escape);
        else
            QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!keeping->makingMovie(), 60000);
        // Cancelling is no failure, so no box may have come up.
        QCOMPARE(told, QStringList{});
        // The finished movie from before must survive, while long.mp4 and whatever was written for
        // it are gone.
        QCOMPARE(namesIn(movies).join(QLatin1Char(' ')), QStringLiteral("short.gif"));
    }

    // F1 lists every key the window answers, spelt as the toolkit spells it.
    void helpListsEveryKey_data() { addVariantRows(); }
    void helpListsEveryKey()
    {
        QFETCH(Variant, variant);
        auto form = loadedForm(variant);
        QStringList listed;
        for (const KeyHelpRow &row : keyHelpRows(variant))
            listed << row.keys;
        const QList<QShortcut *> shortcuts = form->findChildren<QShortcut *>();
        // Guards the loop below, which would pass without checking anything if no shortcuts were
        // found.
        QVERIFY(shortcuts.size() >= 12);
        // Checks one direction only, from shortcut to help: a listed key need not be a QShortcut,
        // since a key may be handled by other means.
        for (const QShortcut *shortcut : shortcuts)
            QVERIFY2(listed.contains(shortcut->key().toString()), qPrintable(shortcut->key().toString()));
        const QString shown = keyHelpText(variant);
        // The keys are escaped as in the rich text, or one containing a character such as < or &
        // would never be found.
        for (const QString &key : listed)
            QVERIFY2(shown.contains(QStringLiteral("<b>%1</b>").arg(key.toHtmlEscaped())), qPrintable(key));
        QCOMPARE(shown.contains(QStringLiteral("Distortion:")), hasDistortion(variant));
    }

    void pointerEventsReachTheWater()
    {
        auto form = loadedForm(Variant::Lagoon);
        QVERIFY(form);
        auto *view = control<QWidget>(*form, "Picture1");
        const WaterModel &water = form->model().water();

        QTest::mouseMove(view, QPoint(123, 45));
        QCOMPARE(water.curX(), 123);
        QCOMPARE(water.curY(), 45);
        QCOMPARE(water.mouseDown(), 0);
        // Moving without a button only records the position; it must leave the water alone.
        QVERIFY(meshIsFlat(form->model()));

        // The press at (100, 200) dents mesh node (20, 40).
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 200));
        QCOMPARE(water.mouseDown(), -1);
        QCOMPARE(heightAt(form->model(), 20, 40), -100.0f);

        // With the button held, moves and the release outside the view still arrive, clamped to the grid.
        QTest::mouseMove(view, QPoint(-40, 470));
        // The point (-40, 470) is clamped to (0, 399), and 399 / 5 rounds down to 79, so the drag
        // dents node (0, 79) at the edge of the mesh.
        QCOMPARE(water.curX(), 0);
        QCOMPARE(water.curY(), 399);
        QVERIFY(heightAt(form->model(), 0, 79) < 0.0f);
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(-40, 470));
        QCOMPARE(water.mouseDown(), 0);
    }

    void graphsArePlotted()
    {
        // Read as the X server holds the boxes: a repaint that never comes would leave the plot before.
        auto form = m_pictures.startedForm(Variant::Lagoon, m_random, m_clock, true);
        QVERIFY(form);
        auto *rowGraph = control<GraphBox>(*form, "Picture2");
        auto *columnGraph = control<GraphBox>(*form, "Picture3");
        const QRgb background = form->palette().color(QPalette::Window).rgb();
        // Before the first frame the box is plain background, so whatever is found later was
        // plotted by a tick.
        QCOMPARE(pixelOf(shownOnScreen(*rowGraph), *rowGraph, 0, 0), background);
        form->tick();
        QImage rowShown = shownOnScreen(*rowGraph);
        QImage columnShown = shownOnScreen(*columnGraph);
        // A flat surface plots line 25 of the row graph and column 25 of the column graph, nothing else.
        for (int i = 0; i < 399; ++i) {
            for (int v = 0; v < 50; ++v) {
                // Height 0 falls on position 25 of 0..49. The column graph is the same plot turned
                // on its side, so its samples run downwards and the coordinates are swapped in the
                // second comparison.
                const QRgb expected = v == 25 ? qRgb(0, 0, 0) : background;
                QCOMPARE(pixelOf(rowShown, *rowGraph, i, v), expected);
                QCOMPARE(pixelOf(columnShown, *columnGraph, v, i), expected);
            }
        }
        // After a dent under the pointer, each box shows one black pixel per sample, where the heights put it.
        auto *view = control<QWidget>(*form, "Picture1");
        // x and y differ on purpose: if the graphs mixed up the row and the column through the
        // pointer, the samples would not agree with the expected ones.
        QTest::mouseMove(view, QPoint(200, 210));
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(200, 210));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(200, 210));
        form->tick();
        rowShown = shownOnScreen(*rowGraph);
        columnShown = shownOnScreen(*columnGraph);
        const HeightMap &heights = form->model().water().heightMap();
        // Makes sure that the dent is deep enough to leave the middle line; otherwise the loop
        // below would only repeat the flat case.
        QVERIFY(graphPosition(heights(200, 210).height) < 25);
        for (int i = 0; i < 399; ++i) {
            const int rowValue = graphPosition(heights(i, 210).height);
            const int columnValue = graphPosition(heights(200, i).height);
            for (int v = 0; v < 50; ++v) {
                QCOMPARE(pixelOf(rowShown, *rowGraph, i, v), v == rowValue ? qRgb(0, 0, 0) : background);
                QCOMPARE(pixelOf(columnShown, *columnGraph, v, i), v == columnValue ? qRgb(0, 0, 0) : background);
            }
        }
    }

    void focusOrder_data()
    {
        QTest::addColumn<Variant>("variant");
        QTest::addColumn<QStringList>("order");
        QTest::newRow(variantName(Variant::Lagoon).data())
            << Variant::Lagoon << QStringList{"HScroll1", "HScroll2", "Check1", "Command2", "Command1"};
        QTest::newRow(variantName(Variant::Shallows).data())
            << Variant::Shallows << QStringList{"HScroll1", "Check1", "Command2", "Command1"};
    }

    // The order of the layout, and nothing that takes the focus for nothing: labels and picture boxes are no tab
    // stops.
    void focusOrder()
    {
        QFETCH(Variant, variant);
        QFETCH(QStringList, order);
        auto form = loadedForm(variant);
        QVERIFY(form);
        QWidget *first = control<QWidget>(*form, "HScroll1");
        QStringList seen;
        QWidget *widget = first;
        // The focus chain is a ring, so the walk ends on coming back to HScroll1. The size limit
        // also stops it one entry past the expected number, and the comparison then fails instead
        // of the loop running on.
        do {
            // Skips what Tab would not stop at; Check2 drops out here because it is disabled.
            if ((widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisible() && widget != form.get())
                seen << widget->objectName();
            widget = widget->nextInFocusChain();
        } while (widget != first && seen.size() <= order.size());
        QCOMPARE(seen, order);
        for (QLabel *label : form->findChildren<QLabel *>())
            QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        for (const char *box : {"Picture1", "Picture2", "Picture3"})
            QCOMPARE(control<QWidget>(*form, box)->focusPolicy(), Qt::NoFocus);
    }

    void startupCaptions()
    {
        const CurrentFolder here(m_pictures.path());
        Form1 form(Variant::Shallows, m_random, m_clock);
        QStringList captions;
        QList<bool> visible;
        // Connected before load(), because the titles change during it. Storing the visibility at
        // the moment of each change shows that the window is already up when its final title is
        // set, but not before.
        connect(&form, &QWidget::windowTitleChanged, &form, [&](const QString &title) {
            captions << title;
            visible << form.isVisible();
        });
        QVERIFY(form.load());
        QCOMPARE(captions, (QStringList{"Loading image...", "Initialising OpenGL...", "Waves"}));
        QCOMPARE(visible, (QList<bool>{false, false, true}));
    }

    void missingPictureEndsStartupBeforeShowing()
    {
        const CurrentFolder here(m_emptyDir.path());
        Form1 form(Variant::Lagoon, m_random, m_clock);
        try {
            form.load();
            QFAIL("start-up went on without tmp400.bmp");
        } catch (const PictureError &error) {
            // The message has to name the missing file, so that the user can tell what is wrong.
            QVERIFY2(QString::fromUtf8(error.what()).contains(QStringLiteral("tmp400.bmp")), error.what());
        }
        QVERIFY(!form.isVisible());
        // The title still belongs to the first stage, so start-up stopped before it began with
        // OpenGL.
        QCOMPARE(form.windowTitle(), QStringLiteral("Loading image..."));
        QVERIFY(!form.timer1().isActive());
    }

    void openGLErrorBox()
    {
        // The box is expected to carry the application's name as its title, so the name is set
        // first.
        QCoreApplication::setApplicationName(applicationName(Variant::Lagoon));
        QMessageBox box;
        // The box is only set up and never shown, so the test needs nobody to close it.
        setUpOpenGLErrorBox(box);
        QCOMPARE(box.text(), QStringLiteral("Error"));
        QCOMPARE(box.icon(), QMessageBox::NoIcon);
        QCOMPARE(box.standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box.windowTitle(), applicationName(Variant::Lagoon));
        // Some styles put an icon on standard buttons; this one must stay without.
        QVERIFY(box.button(QMessageBox::Ok)->icon().isNull());
    }

    void closingReleasesTheContext()
    {
        auto form = loadedForm(Variant::Lagoon);
        QVERIFY(form);
        form->tick();
        // loadedForm stopped the timer, so it is started again to give close() something to stop.
        form->timer1().start();
        auto *view = control<Picture1View>(*form, "Picture1");
        QVERIFY(QOpenGLContext::currentContext());
        // The view must show something now, or finding it black after closing would prove nothing.
        QVERIFY(litPixels(shown(*view)) > 0);
        QVERIFY(form->close());
        QVERIFY(!form->timer1().isActive());
        QVERIFY(!QOpenGLContext::currentContext());
        // grab() paints the view again here, so this also checks that painting works without a
        // context and comes out black.
        QCOMPARE(litPixels(shown(*view)), 0);
        // Nothing draws once the context is gone, and releasing it again does nothing.
        form->tick();
        view->closeGL();
        QVERIFY(!QOpenGLContext::currentContext());
        QCOMPARE(litPixels(shown(*view)), 0);
    }

    void runTimeErrorEndsTheProgram_data()
    {
        QTest::addColumn<bool>("inATick");
        QTest::addColumn<QString>("report");
        // The pointer row sends a coordinate of 1000000, far above 32767, the largest value of a
        // 16-bit integer.
        QTest::newRow("pointer move beyond 16 bits")
            << false
            << QStringLiteral("run-time error in a pointer move: overflow: 1000000 does not fit a 16-bit integer; ");
        QTest::newRow("tick whose clock cannot be read")
            << true << QStringLiteral("run-time error in a frame tick: the millisecond counter cannot be read; ");
    }

    // The error is reported in a box, the context released and the event loop left with status 1; nothing of it
    // reaches the toolkit's event dispatch.
    void runTimeErrorEndsTheProgram()
    {
        QFETCH(bool, inATick);
        QFETCH(QString, report);
        QCoreApplication::setApplicationName(applicationName(Variant::Lagoon));
        // Declared before the form that reads it, so it is destroyed after it.
        BrokenClock brokenClock;
        // The cast gives both branches the common type TickClock, without which the conditional
        // would not compile.
        Form1 form(Variant::Lagoon, m_random, inATick ? static_cast<TickClock &>(brokenClock) : m_clock);
        {
            // The picture folder is the current one only during load(); the event loop below runs
            // in the usual folder.
            const CurrentFolder here(m_pictures.path());
            QVERIFY(form.load());
        }
        auto *view = control<Picture1View>(form, "Picture1");
        if (!inATick) {
            // Queued so that the move arrives while exec() is running, as a real one would. The
            // event is built by hand because no pointer on a real screen gets that far. The other
            // row needs nothing here: the timer that load() started brings on the failing tick.
            QTimer::singleShot(0, view, [view] {
                const QPointF far(1e6, 1e6);
                QMouseEvent move(QEvent::MouseMove, far, view->mapToGlobal(far), Qt::NoButton, Qt::NoButton,
                                 Qt::NoModifier);
                QCoreApplication::sendEvent(view, &move);
            });
        }
        QStringList boxes;
        // The error box blocks in its own event loop, where this timer goes on firing, notes title
        // and text, and accepts the box.
        QTimer dismisser;
        connect(&dismisser, &QTimer::timeout, &dismisser, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                boxes << box->windowTitle() + QLatin1Char('|') + box->text();
                box->accept();
            }
        });
        dismisser.start(20);
        // If the error never ends the loop, this leaves it after 30 seconds with 99, so the test
        // fails on the status instead of hanging.
        QTimer deadline;
        deadline.setSingleShot(true);
        connect(&deadline, &QTimer::timeout, &deadline, [] { QCoreApplication::exit(99); });
        deadline.start(30000);
        // Set up after load(), so that only messages from the run itself are judged.
        const MessageWatch watch;
        const int status = QCoreApplication::exec();
        QCOMPARE(status, 1);
        // Exactly one box: the frame timer must not bring up further errors while the first is
        // still being shown.
        QCOMPARE(boxes.size(), 1);
        const QString expected = applicationName(Variant::Lagoon) + QLatin1Char('|') + report;
        // Only the beginning is compared, because more text follows the last semicolon.
        QVERIFY2(boxes[0].startsWith(expected), qPrintable(boxes[0]));
        QVERIFY(!form.timer1().isActive());
        QVERIFY(!QOpenGLContext::currentContext());
        // Qt writes a warning with this word when an exception escapes from an event handler, so
        // its absence shows that the form caught the error itself.
        for (const QString &message : watch.messages())
            QVERIFY2(!message.contains(QLatin1String("exception"), Qt::CaseInsensitive), qPrintable(message));
    }

    void frameShowsThePicturePixelForPixel_data() { addVariantRows(); }

    void frameShowsThePicturePixelForPixel()
    {
        QFETCH(Variant, variant);
        auto form = loadedForm(variant);
        QVERIFY(form);
        auto *view = control<Picture1View>(*form, "Picture1");
        form->tick();
        // On calm water every drawn pixel shows its own source pixel; 395..399 are never drawn and stay black.
        const QImage image = shown(*view);
        const qreal ratio = view->devicePixelRatioF();
        QCOMPARE(image.size(), QSize(qRound(kViewSide * ratio), qRound(kViewSide * ratio)));
        // Every device pixel of the view shows the grid pixel under it: nothing left out, no gaps when scaled.
        int wrongShown = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Dividing by the ratio and rounding down finds the grid pixel that covers a
                // device pixel: at 1.5, device pixel 7 gives 4.67, hence 4.
                const int gridX = int(x / ratio);
                const int gridY = int(y / ratio);
                const QRgb source = (gridX < kDrawn && gridY < kDrawn) ? patternAt(gridX, gridY) : qRgb(0, 0, 0);
                // Wrong pixels are counted rather than compared one at a time, so a failure says
                // how much of the picture is off.
                if (!pixelMatches(image.pixel(x, y), source))
                    ++wrongShown;
            }
        }
        QCOMPARE(wrongShown, 0);
    }

    void undrawnCellsKeepTheirPicture()
    {
        auto form = loadedForm(Variant::Lagoon);
        QVERIFY(form);
        auto *view = control<Picture1View>(*form, "Picture1");
        const qreal ratio = view->devicePixelRatioF();
        // Takes its place and size in view pixels and scales them: at a ratio of 2, the square of
        // 100 at (150, 150) is cut as 200 device pixels from (300, 300).
        const auto square = [ratio](const QImage &image, int x, int y, int side) {
            return image.copy(QRectF(x * ratio, y * ratio, side * ratio, side * ratio).toRect());
        };
        form->tick();
        const QImage first = shown(*view);
        form->tick();
        // The second frame redrew only 3925 of the 156025 pixels, so the equality below holds only
        // if the rest survived from the first frame.
        QCOMPARE(control<QLabel>(*form, "Label3")->text(), QStringLiteral("3925"));
        QCOMPARE(shown(*view), first);

        // A dent in the middle changes the middle; a corner far from it keeps the first frame.
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(200, 200));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(200, 200));
        // Few enough frames that the ripple from (200, 200) has not reached the 40-pixel corner,
        // yet enough to change the middle.
        for (int i = 0; i < 4; ++i)
            form->tick();
        const QImage later = shown(*view);
        QVERIFY(square(later, 150, 150, 100) != square(first, 150, 150, 100));
        QCOMPARE(square(later, 0, 0, 40), square(first, 0, 0, 40));
    }
};

} // namespace waves

// Supplies main() with a QApplication, which widgets need. The class with Q_OBJECT is defined in a
// source file, so the moc output has to be included after it.
QTEST_MAIN(waves::Form1Test)
#include "tst_form1.moc"
