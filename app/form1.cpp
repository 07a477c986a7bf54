#include "app/form1.h"

#include "app/error_report.h"
#include "app/fixed_size_keeper.h"
#include "app/full_screen_view.h"
#include "app/graph_box.h"
#include "app/heap_top.h"
#include "app/identity.h"
#include "app/keeping.h"
#include "app/key_help.h"
#include "app/picture1_view.h"
#include "app/picture_opening.h"
#include "app/scroll_slider.h"
#include "picture/picture_loader.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QApplication>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>
#include <filesystem>
#include <functional>

namespace waves {

namespace {

constexpr int kPictureBorder = 2;
constexpr int kViscosityMin = 1;
constexpr int kViscosityMax = 100;
constexpr int kViscosityStart = 1;
constexpr int kDistortionMin = 2;
constexpr int kDistortionMax = 100;
// What the window loses in height when it has no distortion slider; see clientHeight.
constexpr int kDistortionRowHeight = 23;

// The sunken border of a picture box lies outside its drawing area, so the drawing area keeps the box's full size
// and grid pixel (x, y) is box pixel (x, y).
void addSunkenBorder(QWidget *form, const QString &name, const QRect &drawingArea)
{
    auto *border = new QFrame(form);
    border->setObjectName(name + QStringLiteral("Border"));
    border->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    border->setLineWidth(kPictureBorder);
    // Grown by the border on each side: the drawing area at (424, 16), 50 wide, gets a frame at
    // (422, 14), 54 wide.
    border->setGeometry(drawingArea.adjusted(-kPictureBorder, -kPictureBorder, kPictureBorder, kPictureBorder));
    border->setFocusPolicy(Qt::NoFocus);
}

QLabel *addLabel(QWidget *form, const QString &name, const QString &caption, const QRect &geometry)
{
    auto *label = new QLabel(caption, form);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Without this Qt guesses the format, and a text that looks like markup would be shown as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

QScrollBar *addSlider(QWidget *form, const QString &name, const QRect &geometry, int minimum, int maximum, int value)
{
    auto *slider = new ScrollSlider(form);
    slider->setObjectName(name);
    slider->setGeometry(geometry);
    slider->setRange(minimum, maximum);
    slider->setValue(value);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    // A dragged thumb changes the value only when it is let go.
    slider->setTracking(false);
    // A scroll bar inverts its keys by default, which would make the left arrow key raise the value.
    slider->setInvertedControls(false);
    slider->setFocusPolicy(Qt::StrongFocus);
    slider->setContextMenuPolicy(Qt::NoContextMenu);
    return slider;
}

QCheckBox *addCheckBox(QWidget *form, const QString &name, const QString &caption, const QRect &geometry)
{
    auto *box = new QCheckBox(caption, form);
    box->setObjectName(name);
    box->setGeometry(geometry);
    return box;
}

// The one local file dragged, its name as the file system holds it: the URL's own bytes, so that a name that is
// not UTF-8 is passed as it stands instead of being made UTF-8. Empty for anything else.
std::string draggedFile(const QMimeData *data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().front().isLocalFile())
        return {};
    const QUrl url = data->urls().front();
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

// The name of the file chosen in the dialog as the file system holds it. The dialog reads names as UTF-8 and so
// cannot list one that is not; typed as it reads in Latin-1, in which older systems named files ("café" for the
// bytes "caf\xe9"), it names that file when no file has the UTF-8 name.
std::string chosenFileName(const QString &chosen)
{
    const QByteArray name = QFile::encodeName(chosen);
    struct stat status {};
    if (::stat(name.constData(), &status) == 0)
        return name.toStdString();
    const QFileInfo info(chosen);
    const QString last = info.fileName();
    if (std::any_of(last.begin(), last.end(), [](QChar c) { return c.unicode() > 0xff; }))
        return name.toStdString();
    const QByteArray latin1 = QFile::encodeName(info.path()) + '/' + last.toLatin1();
    return ::stat(latin1.constData(), &status) == 0 ? latin1.toStdString() : name.toStdString();
}

QPushButton *addButton(QWidget *form, const QString &name, const QString &caption, const QRect &geometry)
{
    auto *button = new QPushButton(caption, form);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

// The caption of "Rain" for a rain rate: the rate shows whenever it is not the start's.
QString rainCaption(int drops)
{
    return drops == WaterModel::kRainDrops ? QStringLiteral("Rain") : QStringLiteral("Rain \u00d7%1").arg(drops);
}

// A readout's text as a screen reader's name: its lines joined, without the line end's control characters.
QString readoutName(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral(", "));
}

// The recording's first lines: what it is, and how to play it again.
std::string sessionComment(Variant variant)
{
    const std::string name(variantName(variant));
    const QDateTime now = QDateTime::currentDateTime();
    const std::string date = now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate).toStdString();
    return name + " " + kVersion + " session, " + date + "\nreplayed by " + name + "-replay FILE, made a movie by " +
           name + "-replay --movie FILE.mp4 FILE";
}

} // namespace

// Gives 549 with the distortion slider, whose row ends at 528 + 17 = 545, and 549 - 23 = 526
// without it, where the viscosity slider ends at 496 + 17 = 513.
int Form1::clientHeight(Variant variant)
{
    constexpr int kLagoonHeight = 549;
    return hasDistortion(variant) ? kLagoonHeight : kLagoonHeight - kDistortionRowHeight;
}

// A caption and a close box and nothing else: without the minimise and maximise hints the window asks X11 window
// managers for neither action, and its equal smallest and largest sizes tell them and Wayland compositors that it
// cannot be resized.
Form1::Form1(Variant variant, RandomSource &random, TickClock &clock, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_variant(variant), m_random(random), m_recorder(sessionComment(variant)), m_model(variant, m_random),
      m_clock(clock)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Waves"));
    setFixedSize(kClientWidth, clientHeight(variant));
    new FixedSizeKeeper(*this);
    m_timer1.setInterval(kTimerInterval);
    setAcceptDrops(true);
    createControls();
    m_keeping = new Keeping(*this, m_variant);
    connectControls();
    connectPictureOpening();
    showWallMode();
}

Form1::~Form1()
{
    // The full-screen view is a window of its own that shows this one's view: it goes first.
    delete m_fullScreen.data();
}

void Form1::createControls()
{
    // The order they are made in is the order of the window's children, which accessibility tools list.
    createPictureBoxes();
    createBottomRow();
    createReadouts();
    if (hasDistortion(m_variant))
        createDistortionRow();
    describeSliders();
    orderFocus();
}

void Form1::createPictureBoxes()
{
    const QRect picture1Area(16, 16, kViewSide, kViewSide);
    const QRect picture2Area(16, 424, kViewLast, 50);
    const QRect picture3Area(424, 16, 50, kViewLast);
    addSunkenBorder(this, QStringLiteral("Picture1"), picture1Area);
    addSunkenBorder(this, QStringLiteral("Picture2"), picture2Area);
    addSunkenBorder(this, QStringLiteral("Picture3"), picture3Area);

    m_picture1 = new Picture1View(this);
    m_picture1->move(picture1Area.topLeft());
    m_picture1->setAccessibleName(QStringLiteral("Water over the picture"));
    m_picture1->setToolTip(QStringLiteral("Press and drag to push the water down (in wall mode, to build walls). "
                                          "Drop a picture here or press Ctrl+O to show another one; F1 lists every key."));
    m_picture2 = new GraphBox(QStringLiteral("Picture2"), picture2Area.size(), this);
    m_picture2->move(picture2Area.topLeft());
    m_picture2->setAccessibleName(QStringLiteral("Row graph"));
    m_picture2->setToolTip(QStringLiteral("The height of the water along the row of the picture under the pointer: "
                                          "a dent shows as a bump above the middle line."));
    m_picture3 = new GraphBox(QStringLiteral("Picture3"), picture3Area.size(), this);
    m_picture3->move(picture3Area.topLeft());
    m_picture3->setAccessibleName(QStringLiteral("Column graph"));
    m_picture3->setToolTip(QStringLiteral("The height of the water along the column of the picture under the pointer: "
                                          "a dent shows left of the middle line."));
    // The picture boxes take no keys: a tab stop on them would do nothing.
    for (QWidget *box : {static_cast<QWidget *>(m_picture1), static_cast<QWidget *>(m_picture2),
                         static_cast<QWidget *>(m_picture3)})
        box->setFocusPolicy(Qt::NoFocus);
    m_graphs = std::make_unique<GraphPlot>(*m_picture2, *m_picture3);
}

void Form1::createBottomRow()
{
    m_hScroll1 = addSlider(this, QStringLiteral("HScroll1"), QRect(16, 496, 169, 17), kViscosityMin, kViscosityMax,
                           kViscosityStart);
    m_check1 = addCheckBox(this, QStringLiteral("Check1"), QStringLiteral("Rain"), QRect(192, 504, 121, 17));
    m_check1->setToolTip(QStringLiteral("While checked, drops fall at random places twenty times a second; in wall "
                                        "mode each drop places a wall. [ and ] halve and double the drops."));
    m_check2 = addCheckBox(this, QStringLiteral("Check2"), QStringLiteral("Optimisations"), QRect(192, 488, 121, 17));
    m_check2->setChecked(true);
    m_check2->setEnabled(false);
    m_check2->setToolTip(QStringLiteral("Always on: nothing changes it."));
    m_command1 = addButton(this, QStringLiteral("Command1"), QStringLiteral("RESET"), QRect(408, 488, 65, 33));
    m_command1->setToolTip(QStringLiteral("Flattens the water at once and removes the walls."));
    m_command2 = addButton(this, QStringLiteral("Command2"), QStringLiteral("Wall Toggle"), QRect(328, 488, 73, 33));
    // Pressed while the pointer builds walls: the button shows the mode it is in.
    m_command2->setCheckable(true);
    m_command2->setToolTip(QStringLiteral("Pressed, the pointer (and rain) builds walls instead of pushing the water; "
                                          "W shows the walls."));
    QLabel *label1 = addLabel(this, QStringLiteral("Label1"), QStringLiteral("Viscosity:"), QRect(16, 480, 73, 17));
    label1->setBuddy(m_hScroll1);
}

void Form1::createReadouts()
{
    m_label2 = addLabel(this, QStringLiteral("Label2"), QString(), QRect(416, 424, 73, 33));
    m_label2->setToolTip(QStringLiteral("D: the milliseconds the last frame took to draw; S: those its water step "
                                        "took (0 below the clock's resolution, and while paused)."));
    m_label3 = addLabel(this, QStringLiteral("Label3"), QString(), QRect(416, 456, 89, 17));
    m_label3->setToolTip(QStringLiteral("How many pixels the last frame redrew."));
}

void Form1::createDistortionRow()
{
    m_hScroll2 = addSlider(this, QStringLiteral("HScroll2"), QRect(16, 528, 169, 17), kDistortionMin, kDistortionMax,
                           Form1Model::kStartDistortion);
    QLabel *label4 = addLabel(this, QStringLiteral("Label4"), QStringLiteral("Distortion:"), QRect(16, 512, 73, 17));
    label4->setBuddy(m_hScroll2);
}

void Form1::orderFocus()
{
    // The order of the layout: the sliders from the top, then "Rain", then the buttons from the left.
    QWidget *focusOrder[] = {m_hScroll1, m_hScroll2, m_check1, m_command2, m_command1};
    QWidget *previous = nullptr;
    for (QWidget *control : focusOrder) {
        if (!control)
            continue;
        if (previous)
            setTabOrder(previous, control);
        previous = control;
    }
}

void Form1::describeSliders()
{
    m_hScroll1->setToolTip(QStringLiteral("Viscosity %1 of 100: moving it right makes waves calm sooner; at 100 the "
                                          "water freezes where it is.")
                               .arg(m_hScroll1->value()));
    if (m_hScroll2)
        m_hScroll2->setToolTip(QStringLiteral("Distortion %1 (2 to 100): moving it right makes the water bend the "
                                              "picture less, left more.")
                                   .arg(m_hScroll2->value()));
}

void Form1::connectControls()
{
    // Each handler records what it did once it has done it, in the order the window handles them.
    connect(m_hScroll1, &QScrollBar::valueChanged, this, [this](int value) {
        guarded("the \"Viscosity:\" slider", [&] {
            m_model.viscosityChanged(static_cast<std::int16_t>(value));
            m_recorder.viscosity(value);
        });
        describeSliders();
    });
    if (m_hScroll2) {
        connect(m_hScroll2, &QScrollBar::valueChanged, this, [this](int value) {
            guarded("the \"Distortion:\" slider", [&] {
                m_model.distortionChanged(static_cast<std::int16_t>(value));
                m_recorder.distortion(value);
            });
            describeSliders();
        });
    }
    connect(m_command1, &QPushButton::clicked, this, [this] {
        guarded("\"RESET\"", [&] {
            m_model.resetClicked();
            m_recorder.reset();
        });
        m_picture1->wallsMayHaveChanged();
    });
    connect(m_command2, &QPushButton::clicked, this, [this] {
        guarded("\"Wall Toggle\"", [&] {
            m_model.wallToggleClicked();
            m_recorder.wall();
            showWallMode();
        });
    });
    connectPointer(m_picture1);
    connect(&m_timer1, &QTimer::timeout, this, [this] { guarded("a frame tick", [&] { tick(); }); });
    addKeys(*this);
}

template <typename View>
void Form1::connectPointer(View *source)
{
    connect(source, &View::pointerPressed, this, [this](QPointF position) {
        guarded("a pointer press", [&] {
            const float x = float(position.x()), y = float(position.y());
            m_model.pointerPressed(x, y);
            m_recorder.press(x, y);
        });
        m_picture1->wallsMayHaveChanged();
    });
    connect(source, &View::pointerMoved, this, [this](QPointF position) {
        guarded("a pointer move", [&] {
            const float x = float(position.x()), y = float(position.y());
            m_model.pointerMoved(x, y);
            m_recorder.move(x, y);
        });
        m_picture1->wallsMayHaveChanged();
    });
    connect(source, &View::pointerReleased, this, [this] {
        guarded("a pointer release", [&] {
            m_model.pointerReleased();
            m_recorder.release();
        });
    });
}

void Form1::addKeys(QWidget &window)
{
    const auto key = [&](const QKeySequence &sequence, const char *during, std::function<void()> action) {
        auto *shortcut = new QShortcut(sequence, &window);
        connect(shortcut, &QShortcut::activated, this, [this, during, action = std::move(action)] { guarded(during, action); });
    };
    key(QKeySequence::Open, "opening a picture", [this] { choosePicture(); });
    key(QKeySequence::Save, "saving the view", [this] { m_keeping->saveView(); });
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), "saving the session", [this] { m_keeping->saveSession(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_M), "saving a movie", [this] { m_keeping->saveMovie(); });
    key(QKeySequence(Qt::Key_F1), "the help", [this] { showHelp(); });
    key(QKeySequence(Qt::Key_P), "pausing", [this] { togglePause(); });
    key(QKeySequence(Qt::Key_Period), "a step", [this] { stepPaused(); });
    key(QKeySequence(Qt::Key_BracketRight), "the rain rate", [this] { changeRainRate(true); });
    key(QKeySequence(Qt::Key_BracketLeft), "the rain rate", [this] { changeRainRate(false); });
    key(QKeySequence(Qt::Key_W), "showing the walls", [this] { toggleWalls(); });
    key(QKeySequence(Qt::Key_F), "the picture's fit", [this] { toggleFit(); });
    key(QKeySequence(Qt::Key_F11), "the full-screen view", [this] { toggleFullScreen(); });
    if (&window != this)
        key(QKeySequence(Qt::Key_Escape), "the full-screen view", [this] { toggleFullScreen(); });
}

void Form1::togglePause()
{
    m_model.setPaused(!m_model.paused());
    m_recorder.pause(m_model.paused());
    showPause();
}

void Form1::showPause()
{
    setWindowTitle(m_model.paused() ? QStringLiteral("Waves (paused)") : QStringLiteral("Waves"));
}

void Form1::stepPaused()
{
    if (!m_model.paused())
        return;
    m_model.setPaused(false);
    m_recorder.pause(false);
    tick();
    m_model.setPaused(true);
    m_recorder.pause(true);
}

void Form1::changeRainRate(bool doubled)
{
    const int rate = doubled ? m_model.rainRate() * 2 : m_model.rainRate() / 2;
    if (rate < Form1Model::kLeastRainRate || rate > Form1Model::kGreatestRainRate)
        return;
    m_model.setRainRate(rate);
    m_recorder.rainRate(rate);
    showRainRate();
}

void Form1::showRainRate()
{
    m_check1->setText(rainCaption(m_model.rainRate()));
}

void Form1::toggleWalls()
{
    m_picture1->showWalls(m_picture1->shownWalls() ? nullptr : &m_model.water().mesh());
}

void Form1::toggleFit()
{
    if (m_pictureInUse.empty())
        return;
    // The fit changes when the picture laid the other way is shown; refused, both stay as they were.
    openPictureFile(m_pictureInUse, m_fit == PictureFit::Whole ? PictureFit::Cover : PictureFit::Whole);
}

void Form1::toggleFullScreen()
{
    if (m_fullScreen) {
        m_fullScreen->close();
        activateWindow();
        return;
    }
    m_fullScreen = new FullScreenView(*m_picture1);
    m_fullScreen->setWindowIcon(windowIcon());
    connectPointer(m_fullScreen.data());
    addKeys(*m_fullScreen);
    // On the screen the window is on, whatever the window system makes of a full-screen request.
    m_fullScreen->setGeometry(screen()->geometry());
    m_fullScreen->showFullScreen();
    m_fullScreen->activateWindow();
}

void Form1::showHelp()
{
    QMessageBox help(QMessageBox::Information, QStringLiteral("Waves: keys and pointer"), keyHelpText(m_variant),
                     QMessageBox::Close, QApplication::activeWindow() ? QApplication::activeWindow() : this);
    help.setTextFormat(Qt::RichText);
    help.exec();
}

void Form1::showWallMode()
{
    const bool walls = m_model.water().wallMode() != 0;
    m_picture1->setCursor(walls ? Qt::CrossCursor : Qt::ArrowCursor);
    if (m_fullScreen)
        m_fullScreen->setCursor(m_picture1->cursor());
    m_command2->setChecked(walls);
}

void Form1::choosePicture()
{
    QFileDialog dialog(this, QStringLiteral("Open a picture"));
    // Any name, so that one the dialog cannot list can still be typed (chosenFileName); a name of no file is refused
    // as any file that cannot be used is.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("Pictures (*.bmp *.png *.jpg *.jpeg *.jpe *.gif *.webp *.tif *.tiff "
                                          "*.BMP *.PNG *.JPG *.JPEG *.JPE *.GIF *.WEBP *.TIF *.TIFF)"),
                           QStringLiteral("All files (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    openPictureFile(chosenFileName(dialog.selectedFiles().front()), m_fit);
}

void Form1::openPictureFile(const std::string &path, PictureFit fit)
{
    m_pendingFit = fit;
    m_pendingPath = std::filesystem::absolute(path).string();
    m_opening->open(path, [fit](const std::string &name) { return openPicture(name, fit); });
}

void Form1::connectPictureOpening()
{
    m_opening = new PictureOpening(PictureOpening::kDecodeLimit, this);
    connect(m_opening, &PictureOpening::opened, this, [this](const PictureSurface &picture) {
        guarded("opening a picture", [&] {
            m_model.openPicture(picture);
            recordFit(m_pendingFit);
            m_recorder.open(m_pendingPath);
            m_fit = m_pendingFit;
            m_pictureInUse = m_pendingPath;
        });
    });
    connect(m_opening, &PictureOpening::refused, this, [this](const QString &message) {
        reportProblem(this, QStringLiteral("%1; the picture in use stays. Open a BMP, PNG, JPEG, GIF, WebP or TIFF "
                                           "picture, by dropping it on the window or with Ctrl+O")
                                .arg(message));
    });
}

void Form1::dragEnterEvent(QDragEnterEvent *event)
{
    if (!draggedFile(event->mimeData()).empty())
        event->acceptProposedAction();
}

void Form1::dragMoveEvent(QDragMoveEvent *event)
{
    if (!draggedFile(event->mimeData()).empty())
        event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent *event)
{
    const std::string path = draggedFile(event->mimeData());
    if (path.empty())
        return;
    event->acceptProposedAction();
    // The drop is answered first: the dragging program waits for the answer, and a report of a file that cannot
    // be used would keep it waiting.
    QTimer::singleShot(0, this, [this, path] { guarded("opening a picture", [&] { openPictureFile(path, m_fit); }); });
}

// Runs one handler and keeps its exceptions out of Qt's event loop, which does not support them
// passing through. The handler is called before guarded returns, so the lambdas given to it may
// capture by reference. The text in during completes "run-time error in ..." in the report. What
// is caught is std::exception and the types derived from it.
template <typename Handler>
void Form1::guarded(const char *during, Handler &&handler)
{
    // Once the program is ending, events still queued change nothing.
    if (m_ended)
        return;
    try {
        handler();
    } catch (const std::exception &error) {
        endOnError(during, error);
    }
}

void Form1::endOnError(const char *during, const std::exception &error)
{
    m_ended = true;
    // No tick may run while the report waits to be dismissed.
    m_timer1.stop();
    reportFatalError(QStringLiteral("run-time error in %1: %2; the program cannot go on and ends, start it again")
                         .arg(QLatin1String(during), QString::fromUtf8(error.what())));
    m_picture1->closeGL();
    QApplication::exit(EXIT_FAILURE);
}

bool Form1::load(const std::optional<std::string> &picture)
{
    m_model.setPointerStartValues();
    setWindowTitle(QStringLiteral("Loading image..."));
    if (picture) {
        m_model.openPicture(openPicture(*picture, m_fit));
        m_pictureInUse = std::filesystem::absolute(*picture).string();
        recordFit(m_fit);
        m_recorder.open(m_pictureInUse);
    } else {
        m_model.loadImg(loadPicture(kPictureFile));
        m_pictureInUse = std::filesystem::absolute(kPictureFile).string();
        m_recorder.image(m_pictureInUse);
    }
    m_model.setStartParameters();
    setWindowTitle(QStringLiteral("Initialising OpenGL..."));
    show();
    if (!m_picture1->initGL())
        return false;
    showPause();
    m_model.initMesh();
    m_recorder.start();
    m_timer1.start();
    // The first tick is a timer interval away. In that wait the first frame is drawn ahead, from a copy of the model
    // as it stands, so that the tick finds the points in the grid and only shows them, and the memory the driver
    // takes for them is faulted in; should anything change the water before the tick, the tick draws the points
    // that differ.
    Form1Model ahead(m_model);
    m_picture1->drawFrameAhead([&ahead](FrameSink &sink) { ahead.drawMesh(false, sink); });
    return true;
}

void Form1::recordRain(bool checked)
{
    if (checked != m_recordedRain) {
        m_recorder.rain(checked);
        m_recordedRain = checked;
    }
}

void Form1::recordFit(PictureFit fit)
{
    if (fit != m_recordedFit) {
        m_recorder.fit(fit == PictureFit::Whole);
        m_recordedFit = fit;
    }
}

void Form1::showRecordingNotice()
{
    if (const std::optional<std::string> notice = m_recorder.takeNotice())
        tellProblem(this, QString::fromStdString(*notice));
}

const ViewRaster &Form1::view() const
{
    return m_picture1->view();
}

void Form1::tick()
{
    const bool rain = m_check1->checkState() == Qt::Checked;
    m_model.setRainChecked(rain);
    recordRain(rain);
    m_model.tick(&m_clock, *m_picture1, *m_graphs);
    m_recorder.tick(m_random.takeLog());
    showRecordingNotice();
    m_label3->setText(QString::fromStdString(m_model.label3()));
    const QString label2 = QString::fromStdString(m_model.label2());
    if (label2 != m_label2->text()) {
        m_label2->setText(label2);
        m_label2->setAccessibleName(readoutName(label2));
    }
    m_graphs->showPlots();
    m_picture1->wallsMayHaveChanged();
}

void Form1::closeEvent(QCloseEvent *event)
{
    // No tick may draw once the context is gone.
    m_timer1.stop();
    if (m_fullScreen)
        m_fullScreen->close();
    m_picture1->closeGL();
    event->accept();
}

} // namespace waves
