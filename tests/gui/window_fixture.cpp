/*
 * Gives window tests their tools: reading a widget's pixels back from the screen, playing a drag
 * and drop on a widget, and starting windows or replay drivers on a prepared picture. The picture
 * is written when a StartUpFolder is built, so check isValid() before starting anything on it.
 */
#include "tests/gui/window_fixture.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QScreen>
#include <QTest>
#include <QUrl>

#include <cmath>

namespace waves {

bool channelMatches(int seen, int sent)
{
    // Sent 255 gives 254.004, so 254 and 255 both match and 253 does not.
    return std::abs(seen - sent * 255.0 / 256.0) <= 1.0;
}

int litPixels(const QImage &image)
{
    int lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            lit += (image.pixel(x, y) & 0xffffff) != 0;
    return lit;
}

QImage shownOnScreen(QWidget &widget)
{
    // Pending repaints must reach the window first, or the grab would read old pixels.
    QCoreApplication::processEvents();
    QWidget *window = widget.window();
    const QPoint origin = widget.mapTo(window, QPoint(0, 0));
    return window->screen()
        ->grabWindow(window->winId(), origin.x(), origin.y(), widget.width(), widget.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

bool dropFile(QWidget &target, const QString &path)
{
    return dropUrl(target, QUrl::fromLocalFile(path));
}

bool dropUrl(QWidget &target, const QUrl &url)
{
    // The three events only point at this data, so it has to outlive them; sendEvent returns after
    // each is handled.
    QMimeData data;
    data.setUrls({url});
    const QPoint where = target.rect().center();
    QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &move);
    QDropEvent drop(QPointF(where), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &drop);
    return drop.isAccepted();
}

StartUpFolder::StartUpFolder(const RgbPicture &picture)
    : m_valid(m_folder.isValid() && writeBitmap24(QDir(m_folder.path()).filePath(QString::fromLatin1(Form1::kPictureFile)).toStdString(), picture))
{
}

std::unique_ptr<Form1> StartUpFolder::startedForm(Variant variant, RandomSource &random, TickClock &clock, bool exposed,
                                                 const std::optional<std::string> &picture) const
{
    std::unique_ptr<Form1> form;
    {
        // The folder is current only for construction and load; leaving the block restores the old
        // one, also on the early return.
        const CurrentFolder here(path());
        form = std::make_unique<Form1>(variant, random, clock);
        if (!form->load(picture))
            return nullptr;
    }
    form->timer1().stop();
    if (exposed && !QTest::qWaitForWindowExposed(form.get()))
        return nullptr;
    return form;
}

std::unique_ptr<ReplaySession> StartUpFolder::startedDriver(Variant variant, std::ostream &out) const
{
    auto driver = std::make_unique<ReplaySession>(variant, out);
    // The picture is named by its folder's path, so the current folder need not change here.
    driver->execute("image " + QDir(path()).filePath(QString::fromLatin1(Form1::kPictureFile)).toStdString());
    driver->execute("start");
    return driver;
}

} // namespace waves
