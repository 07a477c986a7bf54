/*
 * Takes a snapshot of the session, asks where to put it, then writes it. The view and the session
 * script are written at once on the calling thread. A movie instead goes to a MovieJob, which a
 * timer polls from the window's thread until it has finished. The job, its progress dialog and the
 * timer are set up together and let go together, so while m_movie is set the other two can be
 * used.
 */
#include "app/keeping.h"

#include "app/error_report.h"
#include "app/form1.h"
#include "app/program.h"
#include "replay/view_png.h"
#include "streams/whole_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QProgressDialog>
#include <QTimer>

namespace waves {

namespace {

// How often the progress of a movie is looked at.
constexpr int kFollowInterval = 100;

} // namespace

Keeping::Keeping(Form1 &form, Variant variant) : QObject(&form), m_form(form), m_variant(variant) {}

// Destroying m_movie cancels the job and joins its thread, so this waits until the script line
// being played is done.
Keeping::~Keeping() = default;

QString Keeping::proposedFile(Variant variant, QStandardPaths::StandardLocation location, const QString &ending)
{
    QString folder = QStandardPaths::writableLocation(location);
    // mkpath also succeeds when the folder already exists; only an unknown location or a failed
    // creation leads to the home folder.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        folder = QDir::homePath();
    const QString name = QStringLiteral("%1-%2%3").arg(applicationName(variant),
                                                        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")),
                                                        ending);
    return QDir(folder).filePath(name);
}

QString Keeping::chooseFile(const QString &title, const QString &proposed, const QString &filter)
{
    QFileDialog dialog(&m_form, title);
    // A name typed without an ending gets the proposal's: waves becomes waves.png when the
    // proposal ends in .png.
    dialog.setDefaultSuffix(QFileInfo(proposed).suffix());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({filter, QStringLiteral("All files (*)")});
    dialog.setDirectory(QFileInfo(proposed).absolutePath());
    dialog.selectFile(QFileInfo(proposed).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

bool Keeping::writeWhole(const QString &path, const std::string &bytes, const QString &what)
{
    try {
        writeFileWhole(QFile::encodeName(path).toStdString(), bytes);
        return true;
    } catch (const WholeFileError &error) {
        // One arg call with three strings fills the places in a single pass, so a path that
        // contains %3 stays as it is.
        reportProblem(&m_form, QStringLiteral("cannot save %1 as %2: %3; nothing was written there, choose another "
                                              "file or folder")
                                   .arg(what, path, QString::fromLocal8Bit(error.what())));
        return false;
    }
}

void Keeping::saveView()
{
    // The view of the moment the key was pressed, not of the moment the dialog is answered.
    const ViewRaster view = m_form.view();
    const QString path = chooseFile(QStringLiteral("Save the view"),
                                    proposedFile(m_variant, QStandardPaths::PicturesLocation, QStringLiteral(".png")),
                                    QStringLiteral("PNG pictures (*.png)"));
    if (path.isEmpty())
        return;
    // Encoded only once a file is chosen, so a dismissed dialog costs no encoding.
    const std::optional<std::string> png = viewPng(view);
    if (!png) {
        reportProblem(&m_form, QStringLiteral("cannot save the view as %1: the PNG encoder failed").arg(path));
        return;
    }
    writeWhole(path, *png, QStringLiteral("the view"));
}

void Keeping::saveSession()
{
    const std::string session = m_form.recorder().text();
    const QString path = chooseFile(QStringLiteral("Save session"),
                                    proposedFile(m_variant, QStandardPaths::DocumentsLocation, QStringLiteral("-session.txt")),
                                    QStringLiteral("Recorded sessions (*.txt)"));
    if (!path.isEmpty())
        writeWhole(path, session, QStringLiteral("the session"));
}

} // namespace waves

namespace waves {

void Keeping::saveMovie()
{
    if (m_movie) {
        m_progress->show();
        m_progress->raise();
        return;
    }
    // Counted before the dialog opens, like the text below, so the progress bar's maximum fits the
    // recording that is played.
    const long ticks = m_form.recorder().ticks();
    if (ticks == 0) {
        reportProblem(&m_form, QStringLiteral("the session has no frame yet to make a movie of"));
        return;
    }
    // The recording as it stood when asked, whatever the water does while the dialog is open.
    const std::string recording = m_form.recorder().text();
    const QString path = chooseFile(QStringLiteral("Save movie"),
                                    proposedFile(m_variant, QStandardPaths::MoviesLocation, QStringLiteral(".mp4")),
                                    QStringLiteral("Movies (*.mp4 *.webm *.gif *.webp)"));
    if (path.isEmpty())
        return;
    // The "All files" filter lets other endings through, so the name is checked before a job is
    // started.
    const std::optional<MovieFormat> format = movieFormatOf(QFile::encodeName(path).toStdString());
    if (!format) {
        reportProblem(&m_form, QStringLiteral("cannot tell the movie's format from the name %1: end it in %2")
                                   .arg(path, QString::fromLatin1(movieExtensions().data())));
        return;
    }
    m_moviePath = path;
    m_movie = std::make_unique<MovieJob>(m_variant, recording, QFile::encodeName(path).toStdString(), *format);
    m_progress = new QProgressDialog(QStringLiteral("Making the movie %1").arg(QFileInfo(path).fileName()),
                                     QStringLiteral("Cancel"), 0, static_cast<int>(ticks), &m_form);
    m_progress->setWindowTitle(QStringLiteral("Save movie"));
    // On a modal progress dialog setValue processes events, which could re-enter followMovie;
    // non-modal also leaves the window usable.
    m_progress->setWindowModality(Qt::NonModal);
    m_progress->setMinimumDuration(0);
    // The bar reaches its maximum with the last tick, while the movie file still has to be
    // finished. Closing or resetting itself then would take the dialog away before followMovie
    // does.
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    // The Cancel button cancels, and so do Escape and closing the dialog, which would otherwise only hide it while
    // the movie went on.
    const auto cancelMovie = [this] {
        // The dialog outlives the job until its deferred deletion, so a late signal may find no
        // movie. Both signals arriving for one cancel only set the same flag twice.
        if (m_movie)
            m_movie->cancel();
    };
    connect(m_progress, &QProgressDialog::canceled, this, cancelMovie);
    connect(m_progress, &QDialog::rejected, this, cancelMovie);
    m_progress->show();
    m_follow = new QTimer(this);
    connect(m_follow, &QTimer::timeout, this, &Keeping::followMovie);
    m_follow->start(kFollowInterval);
}

void Keeping::followMovie()
{
    if (!m_movie->finished()) {
        m_progress->setValue(static_cast<int>(m_movie->ticksDone()));
        return;
    }
    // Moved out before a message is shown, so that makingMovie is already false; the job itself is
    // destroyed when this method returns.
    const std::unique_ptr<MovieJob> movie = std::move(m_movie);
    // This runs inside the timer's own timeout signal, so the timer is not deleted directly.
    m_follow->deleteLater();
    m_follow = nullptr;
    m_progress->deleteLater();
    m_progress = nullptr;
    if (!movie->fault().empty())
        reportProblem(&m_form, QStringLiteral("cannot save the movie as %1: %2").arg(m_moviePath, QString::fromStdString(movie->fault())));
}

} // namespace waves
