#pragma once

#include "app/movie_job.h"
#include "render/variant.h"

#include <QObject>
#include <QStandardPaths>
#include <QString>

#include <memory>

class QProgressDialog;
class QTimer;

namespace waves {

class Form1;

/// What the window keeps of a session when asked: the view as a PNG (Ctrl+S), the recording as a replay script
/// ("Save session", Ctrl+Shift+S), the recording played into a movie ("Save movie", Ctrl+M). Each asks for a file
/// in a save dialog that proposes a name of the program and the time in the user's folder for it, made if missing,
/// and writes it whole or not at all; a failure is told in a box with the system's reason. The water goes on
/// meanwhile, and a movie is made on a thread of its own, with a progress dialog that can cancel it.
class Keeping : public QObject {
    Q_OBJECT

public:
    /// The keeping of form's session; a child of form.
    Keeping(Form1 &form, Variant variant);
    /// Cancels a movie still being made, leaving nothing of it.
    ~Keeping() override;

    /// Saves the view as it was when asked, the bytes of the drivers' `dump png` at that point of the session.
    void saveView();
    /// Saves the recording so far.
    void saveSession();
    /// Makes a movie of the recording so far: the frames of the drivers' --movie of the saved session. While one
    /// is being made, shows its progress again.
    void saveMovie();
    /// Whether a movie is being made.
    bool makingMovie() const { return m_movie != nullptr; }

    /// The name proposed for a file: "lagoon-YYYY-MM-DD-HHMMSS" then ending, in the user's folder of location,
    /// made if missing (the home folder when it cannot be).
    static QString proposedFile(Variant variant, QStandardPaths::StandardLocation location, const QString &ending);

private:
    /// The file the user chose in a save dialog, or an empty string when none was.
    QString chooseFile(const QString &title, const QString &proposed, const QString &filter);
    /// Writes bytes whole to path, or tells why not; what names what is saved, for the message.
    bool writeWhole(const QString &path, const std::string &bytes, const QString &what);

    /// Follows the movie being made: its progress shown, and at its end the dialog closed and a failure told.
    void followMovie();

    Form1 &m_form;
    Variant m_variant;
    std::unique_ptr<MovieJob> m_movie;
    QString m_moviePath;
    QProgressDialog *m_progress = nullptr;
    QTimer *m_follow = nullptr;
};

} // namespace waves
