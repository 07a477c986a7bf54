#include "app/form1.h"

#include "app/error_report.h"
#include "app/fixed_size_keeper.h"
#include "app/graph_box.h"
#include "app/heap_top.h"
#include "app/picture1_view.h"
#include "picture/picture_loader.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QUrl>

#include <cstdlib>

namespace waves {

namespace {

constexpr int kPictureBorder = 2;
constexpr int kViscosityMin = 1;
constexpr int kViscosityMax = 100;
constexpr int kViscosityStart = 1;
constexpr int kDistortionMin = 2;
constexpr int kDistortionMax = 100;
constexpr int kDistortionRowHeight = 23;

// The sunken border of a picture box lies outside its drawing area, so the drawing area keeps the box's full size
// and grid pixel (x, y) is box pixel (x, y).
void addSunkenBorder(QWidget *form, const QString &name, const QRect &drawingArea)
{
    auto *border = new QFrame(form);
    border->setObjectName(name + QStringLiteral("Border"));
    border->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    border->setLineWidth(kPictureBorder);
    border->setGeometry(drawingArea.adjusted(-kPictureBorder, -kPictureBorder, kPictureBorder, kPictureBorder));
    border->setFocusPolicy(Qt::NoFocus);
}

QLabel *addLabel(QWidget *form, const QString &name, const QString &caption, const QRect &geometry)
{
    auto *label = new QLabel(caption, form);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

QScrollBar *addSlider(QWidget *form, const QString &name, const QRect &geometry, int minimum, int maximum, int value)
{
    auto *slider = new QScrollBar(Qt::Horizontal, form);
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

// The one local file that a drag carries, or an empty string when it carries anything else.
QString draggedFile(const QMimeData *data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().front().isLocalFile())
        return {};
    return data->urls().front().toLocalFile();
}

QPushButton *addButton(QWidget *form, const QString &name, const QString &caption, const QRect &geometry)
{
    auto *button = new QPushButton(caption, form);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

} // namespace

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
      m_variant(variant), m_model(variant, random), m_clock(clock)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Waves"));
    setFixedSize(kClientWidth, clientHeight(variant));
    new FixedSizeKeeper(*this);
    m_timer1.setInterval(kTimerInterval);
    setAcceptDrops(true);
    createControls();
    connectControls();
    showWallMode();
}

Form1::~Form1() = default;

void Form1::createControls()
{
    const QRect picture1Area(16, 16, kViewSide, kViewSide);
    const QRect picture2Area(16, 424, kViewLast, 50);
    const QRect picture3Area(424, 16, 50, kViewLast);
    addSunkenBorder(this, QStringLiteral("Picture1"), picture1Area);
    addSunkenBorder(this, QStringLiteral("Picture2"), picture2Area);
    addSunkenBorder(this, QStringLiteral("Picture3"), picture3Area);

    m_picture1 = new Picture1View(this);
    m_picture1->move(picture1Area.topLeft());
    m_picture2 = new GraphBox(QStringLiteral("Picture2"), picture2Area.size(), this);
    m_picture2->move(picture2Area.topLeft());
    m_picture3 = new GraphBox(QStringLiteral("Picture3"), picture3Area.size(), this);
    m_picture3->move(picture3Area.topLeft());
    m_graphs = std::make_unique<GraphPlot>(*m_picture2, *m_picture3);

    m_hScroll1 = addSlider(this, QStringLiteral("HScroll1"), QRect(16, 496, 169, 17), kViscosityMin, kViscosityMax,
                           kViscosityStart);
    m_check1 = addCheckBox(this, QStringLiteral("Check1"), QStringLiteral("Rain"), QRect(192, 504, 121, 17));
    m_check2 = addCheckBox(this, QStringLiteral("Check2"), QStringLiteral("Optimisations"), QRect(192, 488, 121, 17));
    m_check2->setChecked(true);
    m_check2->setEnabled(false);
    m_command1 = addButton(this, QStringLiteral("Command1"), QStringLiteral("RESET"), QRect(408, 488, 65, 33));
    m_command2 = addButton(this, QStringLiteral("Command2"), QStringLiteral("Wall Toggle"), QRect(328, 488, 73, 33));
    addLabel(this, QStringLiteral("Label1"), QStringLiteral("Viscosity:"), QRect(16, 480, 73, 17));
    m_label2 = addLabel(this, QStringLiteral("Label2"), QString(), QRect(416, 424, 73, 33));
    m_label3 = addLabel(this, QStringLiteral("Label3"), QString(), QRect(416, 456, 89, 17));
    if (hasDistortion(m_variant)) {
        m_hScroll2 = addSlider(this, QStringLiteral("HScroll2"), QRect(16, 528, 169, 17), kDistortionMin, kDistortionMax,
                               Form1Model::kStartDistortion);
        addLabel(this, QStringLiteral("Label4"), QStringLiteral("Distortion:"), QRect(16, 512, 73, 17));
    }

    QWidget *focusOrder[] = {m_picture1, m_picture2, m_picture3, m_hScroll1, m_check1, m_command1, m_command2, m_hScroll2};
    for (std::size_t i = 1; i < std::size(focusOrder) && focusOrder[i]; ++i)
        setTabOrder(focusOrder[i - 1], focusOrder[i]);
}

void Form1::connectControls()
{
    connect(m_hScroll1, &QScrollBar::valueChanged, this, [this](int value) {
        guarded("the \"Viscosity:\" slider", [&] { m_model.viscosityChanged(static_cast<std::int16_t>(value)); });
    });
    if (m_hScroll2) {
        connect(m_hScroll2, &QScrollBar::valueChanged, this, [this](int value) {
            guarded("the \"Distortion:\" slider", [&] { m_model.distortionChanged(static_cast<std::int16_t>(value)); });
        });
    }
    connect(m_command1, &QPushButton::clicked, this, [this] { guarded("\"RESET\"", [&] { m_model.resetClicked(); }); });
    connect(m_command2, &QPushButton::clicked, this, [this] {
        guarded("\"Wall Toggle\"", [&] {
            m_model.wallToggleClicked();
            showWallMode();
        });
    });
    connect(m_picture1, &Picture1View::pointerPressed, this, [this](QPointF position) {
        guarded("a pointer press", [&] { m_model.pointerPressed(float(position.x()), float(position.y())); });
    });
    connect(m_picture1, &Picture1View::pointerMoved, this, [this](QPointF position) {
        guarded("a pointer move", [&] { m_model.pointerMoved(float(position.x()), float(position.y())); });
    });
    connect(m_picture1, &Picture1View::pointerReleased, this,
            [this] { guarded("a pointer release", [&] { m_model.pointerReleased(); }); });
    connect(&m_timer1, &QTimer::timeout, this, [this] { guarded("a frame tick", [&] { tick(); }); });
    auto *open = new QShortcut(QKeySequence::Open, this);
    connect(open, &QShortcut::activated, this, [this] { guarded("opening a picture", [&] { choosePicture(); }); });
}

void Form1::showWallMode()
{
    m_picture1->setCursor(m_model.water().wallMode() ? Qt::CrossCursor : Qt::ArrowCursor);
}

void Form1::choosePicture()
{
    QFileDialog dialog(this, QStringLiteral("Open a picture"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Pictures (*.bmp *.png *.jpg *.jpeg *.jpe *.gif *.webp *.tif *.tiff "
                                          "*.BMP *.PNG *.JPG *.JPEG *.JPE *.GIF *.WEBP *.TIF *.TIFF)"),
                           QStringLiteral("All files (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    openPictureFile(dialog.selectedFiles().front());
}

bool Form1::openPictureFile(const QString &path)
{
    try {
        m_model.openPicture(openPicture(path.toStdString()));
        return true;
    } catch (const PictureError &error) {
        const QString advice = error.advice().empty() ? QString() : QStringLiteral("; ") + QString::fromStdString(error.advice());
        reportRefusedPicture(this, QStringLiteral("%1%2; the picture in use stays. Open a BMP, PNG, JPEG, GIF, WebP or TIFF "
                                            "picture, by dropping it on the window or with Ctrl+O")
                                 .arg(QString::fromUtf8(error.what()), advice));
        return false;
    }
}

void Form1::dragEnterEvent(QDragEnterEvent *event)
{
    if (!draggedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void Form1::dragMoveEvent(QDragMoveEvent *event)
{
    if (!draggedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent *event)
{
    const QString path = draggedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    // The drop is answered first: the dragging program waits for the answer, and a report of a file that cannot
    // be used would keep it waiting.
    QTimer::singleShot(0, this, [this, path] { guarded("opening a picture", [&] { openPictureFile(path); }); });
}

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
    QCoreApplication::exit(EXIT_FAILURE);
}

bool Form1::load(const std::optional<std::string> &picture)
{
    m_model.setPointerStartValues();
    setWindowTitle(QStringLiteral("Loading image..."));
    if (picture)
        m_model.openPicture(openPicture(*picture));
    else
        m_model.loadImg(loadPicture(kPictureFile));
    m_model.setStartParameters();
    setWindowTitle(QStringLiteral("Initialising OpenGL..."));
    show();
    if (!m_picture1->initGL())
        return false;
    setWindowTitle(QStringLiteral("Waves"));
    m_model.initMesh();
    m_timer1.start();
    // The first tick is a timer interval away; OpenGL gets ready for it in that wait, not in the tick, and so does
    // the memory the driver takes for the first frame's points.
    m_picture1->warmUpGL();
    faultInFullFrameHeap();
    return true;
}

void Form1::tick()
{
    m_model.setRainChecked(m_check1->checkState() == Qt::Checked);
    m_model.tick(&m_clock, *m_picture1, *m_graphs);
    m_label3->setText(QString::fromStdString(m_model.label3()));
    m_label2->setText(QString::fromStdString(m_model.label2()));
    m_graphs->showPlots();
}

void Form1::closeEvent(QCloseEvent *event)
{
    // No tick may draw once the context is gone.
    m_timer1.stop();
    m_picture1->closeGL();
    event->accept();
}

} // namespace waves
