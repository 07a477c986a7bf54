// Pictures brought into a real Form1 under Xvfb with Mesa's OpenGL: named at start-up, dropped on the window or
// chosen with Ctrl+O. What the X server shows must be, pixel for pixel, the replay driver's `dump png` of the same
// session with `open`; a file that cannot be used is reported in a box and the picture in use stays; the pointer
// over the view shows the wall mode.

// Mouse events go through the window as the X server's would: the widget under the pointer, the implicit grab.
#define QTEST_QPA_MOUSE_HANDLING

#include "app/form1.h"
#include "picture/picture_loader.h"
#include "replay/replay_session.h"
#include "tests/gui/window_fixture.h"
#include "tests/support/opened_pictures.h"
#include "tests/support/scene_picture.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

Q_DECLARE_METATYPE(waves::Variant)

namespace waves {

namespace {

/// The first grid pixels where the screen and the driver's PNG differ, said in words; empty when none do.
QString differences(const QImage &shown, const QImage &dumped)
{
    if (shown.size() != dumped.size())
        return QStringLiteral("the screen shows %1 x %2 pixels, the PNG holds %3 x %4")
            .arg(shown.width()).arg(shown.height()).arg(dumped.width()).arg(dumped.height());
    QStringList wrong;
    int count = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if ((shown.pixel(x, y) & 0xffffff) != (dumped.pixel(x, y) & 0xffffff) && ++count <= 5)
                wrong << QStringLiteral("(%1, %2) shows %3, the PNG %4")
                             .arg(x).arg(y)
                             .arg(shown.pixel(x, y) & 0xffffff, 6, 16, QLatin1Char('0'))
                             .arg(dumped.pixel(x, y) & 0xffffff, 6, 16, QLatin1Char('0'));
    return count == 0 ? QString() : QStringLiteral("%1 pixels differ: %2").arg(count).arg(wrong.join(QStringLiteral("; ")));
}

/// Runs check once the next modal window is up (a message box or the file dialog) and its own event loop runs,
/// so that the code opening it can wait on it; the check closes it. A dialog closed before its loop began would
/// leave the loop waiting for ever, so the check runs from an event queued to the dialog.
void whenModalWindowShows(const std::function<void(QWidget &)> &check)
{
    auto *poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, check] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        QMetaObject::invokeMethod(modal, [modal, check] { check(*modal); }, Qt::QueuedConnection);
    });
    poll->start();
}

bool planesEqual(const ImagePlanes &a, const ImagePlanes &b)
{
    return a.packed.size() == b.packed.size() &&
           std::equal(a.packed.begin(), a.packed.end(), b.packed.begin(), [](const PackedChannels &p, const PackedChannels &q) {
               return p.red == q.red && p.green == q.green && p.blue == q.blue;
           });
}

/// The planes that opening the file gives.
std::unique_ptr<ImagePlanes> openedPlanes(const QString &path)
{
    auto planes = std::make_unique<ImagePlanes>();
    planes->loadFrom(openPicture(path.toStdString()));
    return planes;
}

} // namespace

class OpenedPicturesTest : public QObject {
    Q_OBJECT

private:
    StartUpFolder m_startUp{scenePicture()};
    QTemporaryDir m_pictures;
    QueuedRandomSource m_random;
    StillClock m_clock;

    QString picture(const char *name) const { return m_pictures.filePath(QString::fromLatin1(name)); }

    static QWidget *view(Form1 &form) { return form.findChild<QWidget *>(QStringLiteral("Picture1")); }

    // The driver's view after the script's lines, as its `dump png` writes it.
    QImage driversPng(Variant variant, const QStringList &lines) const
    {
        std::ostringstream dumps;
        ReplaySession driver(variant, dumps);
        for (const QString &line : lines)
            driver.execute(line.toStdString());
        const QString png = m_pictures.filePath(QStringLiteral("driver-view.png"));
        driver.execute("dump png " + png.toStdString());
        return QImage(png).convertToFormat(QImage::Format_RGB32);
    }

    static void addRows(const char *name, const QStringList &pictures)
    {
        QTest::addColumn<Variant>("variant");
        QTest::addColumn<QString>(name);
        for (Variant variant : kVariants)
            for (const QString &picture : pictures)
                QTest::newRow(qPrintable(QString::fromLatin1(variantName(variant).data()) + QLatin1Char(' ') + picture))
                    << variant << picture;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_startUp.isValid());
        QVERIFY(m_pictures.isValid());
        QVERIFY(writeOpenedPictures(m_pictures.path().toStdString()));
    }

    void startWithAPictureShowsWhatTheDriverOpens_data()
    {
        addRows("name", {QStringLiteral("photo.jpg"), QStringLiteral("small.gif"), QStringLiteral("alpha.png")});
    }

    // `lagoon PICTURE`: the first frame on screen is the driver's after `open PICTURE`, `start` and `tick`.
    void startWithAPictureShowsWhatTheDriverOpens()
    {
        QFETCH(Variant, variant);
        QFETCH(QString, name);
        auto form = m_startUp.startedForm(variant, m_random, m_clock, true, picture(qPrintable(name)).toStdString());
        QVERIFY(form);
        form->tick();
        const QString wrong = differences(shownOnScreen(*view(*form)),
                                          driversPng(variant, {QStringLiteral("open ") + picture(qPrintable(name)),
                                                               QStringLiteral("start"), QStringLiteral("tick")}));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    void droppedPictureShowsWhatTheDriverOpens_data()
    {
        addRows("name", {QStringLiteral("photo.jpg"), QStringLiteral("other.png")});
    }

    // A picture dropped while waves run and walls stand: the water, the wall mode and the sliders stay, the next
    // frame draws every cell over the new picture, and the screen is the driver's view after the same session.
    void droppedPictureShowsWhatTheDriverOpens()
    {
        QFETCH(Variant, variant);
        QFETCH(QString, name);
        auto form = m_startUp.startedForm(variant, m_random, m_clock, true);
        QVERIFY(form);
        QWidget *picture1 = view(*form);
        auto *viscosity = form->findChild<QScrollBar *>(QStringLiteral("HScroll1"));
        form->tick();
        QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("Command2")), Qt::LeftButton);
        QTest::mouseMove(picture1, {100, 120});
        QTest::mousePress(picture1, Qt::LeftButton, {}, {100, 120});
        QTest::mouseMove(picture1, {160, 130});
        QTest::mouseRelease(picture1, Qt::LeftButton, {}, {160, 130});
        QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("Command2")), Qt::LeftButton);
        QTest::mousePress(picture1, Qt::LeftButton, {}, {160, 130});
        QTest::mouseMove(picture1, {220, 260});
        QTest::mouseRelease(picture1, Qt::LeftButton, {}, {220, 260});
        viscosity->setValue(12);
        form->tick();
        form->tick();
        const Mesh before = form->model().water().mesh();

        QVERIFY(dropFile(*form, picture(qPrintable(name))));
        QTRY_VERIFY(planesEqual(form->model().planes(), *openedPlanes(picture(qPrintable(name)))));
        const Mesh &after = form->model().water().mesh();
        for (int x = Mesh::kFirst; x <= Mesh::kLast; ++x)
            for (int y = Mesh::kFirst; y <= Mesh::kLast; ++y)
                QVERIFY(before(x, y).height == after(x, y).height && before(x, y).wall == after(x, y).wall);
        QCOMPARE(viscosity->value(), 12);
        QCOMPARE(form->model().water().wallMode(), std::int16_t{0});
        form->tick();
        QCOMPARE(form->findChild<QLabel *>(QStringLiteral("Label3"))->text(), QStringLiteral("156025"));

        const QString wrong = differences(
            shownOnScreen(*picture1),
            driversPng(variant, {QStringLiteral("image ") + m_startUp.path() + QStringLiteral("/tmp400.bmp"), QStringLiteral("start"),
                                 QStringLiteral("tick"), QStringLiteral("wall"), QStringLiteral("move 100 120"),
                                 QStringLiteral("press 100 120"), QStringLiteral("move 160 130"), QStringLiteral("release"),
                                 QStringLiteral("wall"), QStringLiteral("press 160 130"), QStringLiteral("move 220 260"),
                                 QStringLiteral("release"), QStringLiteral("viscosity 12"), QStringLiteral("tick"),
                                 QStringLiteral("tick"), QStringLiteral("open ") + picture(qPrintable(name)),
                                 QStringLiteral("tick")}));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    void unusableFileIsReportedAndThePictureStays_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("text") << QStringLiteral("not a picture\n") << QStringLiteral("it is no picture this program reads");
        QTest::newRow("cut JPEG") << QStringLiteral("\xff\xd8\xff\xe0") << QStringLiteral("the file is cut short");
        QTest::newRow("folder") << QString() << QStringLiteral("it is a directory, not a file");
    }

    // A drop of a file that cannot be used: a box names the file and the reason, the picture in use stays and
    // the next frame is an ordinary one.
    void unusableFileIsReportedAndThePictureStays()
    {
        QFETCH(QString, content);
        QFETCH(QString, reason);
        QString path = m_pictures.path();
        if (!content.isEmpty()) {
            path = picture("unusable.jpg");
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content.toLatin1());
        }
        auto form = m_startUp.startedForm(Variant::Lagoon, m_random, m_clock, true);
        QVERIFY(form);
        form->tick();
        form->tick();
        const ImagePlanes before = form->model().planes();
        QString said;
        whenModalWindowShows([&](QWidget &modal) {
            if (auto *box = qobject_cast<QMessageBox *>(&modal))
                said = box->text();
            modal.close();
        });
        QVERIFY(dropFile(*form, path));
        QTRY_VERIFY(!said.isEmpty());
        QVERIFY2(said.contains(reason) && said.contains(path) && said.contains(QStringLiteral("the picture in use stays")),
                 qPrintable(said));
        QVERIFY(planesEqual(form->model().planes(), before));
        form->tick();
        QCOMPARE(form->findChild<QLabel *>(QStringLiteral("Label3"))->text(), QStringLiteral("3925"));
    }

    // Only one local file is taken: a drag of text, of two files or of a web address is not accepted.
    void onlyOneLocalFileCanBeDropped()
    {
        auto form = m_startUp.startedForm(Variant::Shallows, m_random, m_clock, true);
        QVERIFY(form);
        const QPoint where(200, 200);
        const auto accepted = [&](QMimeData &data) {
            QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(form.get(), &enter);
            return enter.isAccepted();
        };
        QMimeData text, two, web, one;
        text.setText(picture("other.png"));
        two.setUrls({QUrl::fromLocalFile(picture("other.png")), QUrl::fromLocalFile(picture("scene.png"))});
        web.setUrls({QUrl(QStringLiteral("https://example.org/other.png"))});
        one.setUrls({QUrl::fromLocalFile(picture("other.png"))});
        QVERIFY(!accepted(text));
        QVERIFY(!accepted(two));
        QVERIFY(!accepted(web));
        QVERIFY(accepted(one));
    }

    // A file whose name is no UTF-8 (a Latin-1 "café") is dropped as the bytes of its name, not as their UTF-8
    // reading, and opens; the drop's URL carries the byte percent-encoded, as file managers send it.
    void aNameThatIsNotUtf8IsDroppedAsItsBytes()
    {
        auto form = m_startUp.startedForm(Variant::Lagoon, m_random, m_clock, true);
        QVERIFY(form);
        const std::string folder = m_pictures.path().toStdString();
        const std::string name = folder + "/caf\xe9.gif";
        std::filesystem::copy_file(picture("small.gif").toStdString(), name, std::filesystem::copy_options::overwrite_existing);
        const QUrl url = QUrl::fromEncoded(QByteArray("file://") + QByteArray::fromStdString(folder).toPercentEncoding("/") +
                                           QByteArray("/caf%E9.gif"));
        QVERIFY(url.isLocalFile());
        QVERIFY(dropUrl(*form, url));
        auto planes = std::make_unique<ImagePlanes>();
        planes->loadFrom(openPicture(name));
        QTRY_VERIFY(planesEqual(form->model().planes(), *planes));
    }

    // Ctrl+O: a file dialog offering the picture formats the programs read; the chosen picture is opened.
    void ctrlOChoosesAPicture()
    {
        auto form = m_startUp.startedForm(Variant::Lagoon, m_random, m_clock, true);
        QVERIFY(form);
        // A shortcut of the window answers while the window is the active one.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QStringList filters;
        whenModalWindowShows([&](QWidget &modal) {
            auto *dialog = qobject_cast<QFileDialog *>(&modal);
            if (!dialog) {
                modal.close();
                return;
            }
            filters = dialog->nameFilters();
            // Typed into the name field, as a person would: selectFile leaves the field alone while it has the
            // focus.
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (name)
                name->setText(picture("small.gif"));
            static_cast<QDialog *>(dialog)->accept(); // the file dialog's own, which takes the selected file
        });
        QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
        QTRY_VERIFY(!filters.isEmpty());
        for (const char *pattern : {"*.bmp", "*.png", "*.jpg", "*.jpeg", "*.gif", "*.webp", "*.tif", "*.tiff"})
            QVERIFY2(filters.front().contains(QLatin1String(pattern)), pattern);
        QTRY_VERIFY(planesEqual(form->model().planes(), *openedPlanes(picture("small.gif"))));
    }
    // A name that the dialog cannot list, not being UTF-8, typed as it reads in Latin-1 ("café" for a file named
    // "caf\xe9"), opens that file.
    void ctrlOOpensALatin1NameTypedAsItReads()
    {
        const std::string latin1 = m_pictures.path().toStdString() + "/caf\xe9-typed.gif";
        std::filesystem::copy_file(picture("small.gif").toStdString(), latin1, std::filesystem::copy_options::overwrite_existing);
        auto form = m_startUp.startedForm(Variant::Shallows, m_random, m_clock, true);
        QVERIFY(form);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        bool typed = false;
        whenModalWindowShows([&](QWidget &modal) {
            auto *dialog = qobject_cast<QFileDialog *>(&modal);
            auto *name = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
            if (!name) {
                modal.close();
                return;
            }
            name->setText(m_pictures.path() + QStringLiteral("/caf\u00e9-typed.gif"));
            typed = true;
            static_cast<QDialog *>(dialog)->accept();
        });
        QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
        QTRY_VERIFY(typed);
        auto planes = std::make_unique<ImagePlanes>();
        planes->loadFrom(openPicture(latin1));
        QTRY_VERIFY(planesEqual(form->model().planes(), *planes));
    }


    // The pointer over the view is a cross while "Wall Toggle" has it placing walls, the arrow otherwise; "RESET"
    // leaves the wall mode and so the cross.
    void wallModeShowsAsACross()
    {
        auto form = m_startUp.startedForm(Variant::Lagoon, m_random, m_clock, true);
        QVERIFY(form);
        auto *toggle = form->findChild<QPushButton *>(QStringLiteral("Command2"));
        QCOMPARE(view(*form)->cursor().shape(), Qt::ArrowCursor);
        QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(view(*form)->cursor().shape(), Qt::CrossCursor);
        QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
        QCOMPARE(view(*form)->cursor().shape(), Qt::CrossCursor);
        QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(view(*form)->cursor().shape(), Qt::ArrowCursor);
    }
};

} // namespace waves

QTEST_MAIN(waves::OpenedPicturesTest)
#include "tst_opened_pictures.moc"
