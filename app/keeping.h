#pragma once

#include "render/variant.h"

#include <QObject>
#include <QStandardPaths>
#include <QString>

namespace waves {

class Form1;

/// What the window keeps of a session when asked: the view as a PNG (Ctrl+S), the recording as a replay script
/// ("Save session", Ctrl+Shift+S). Each asks for a file in a save dialog that proposes a name of the program and
/// the time in the user's folder for it, made if missing, and writes it whole or not at all; a failure is told in
/// a box with the system's reason. The water goes on meanwhile.
class Keeping : public QObject {
    Q_OBJECT

public:
    /// The keeping of form's session; a child of form.
    Keeping(Form1 &form, Variant variant);

    /// Saves the view as it was when asked, the bytes of the drivers' `dump png` at that point of the session.
    void saveView();
    /// Saves the recording so far.
    void saveSession();

    /// The name proposed for a file: "lagoon-YYYY-MM-DD-HHMMSS" then ending, in the user's folder of location,
    /// made if missing (the home folder when it cannot be).
    static QString proposedFile(Variant variant, QStandardPaths::StandardLocation location, const QString &ending);

private:
    /// The file the user chose in a save dialog, or an empty string when none was.
    QString chooseFile(const QString &title, const QString &proposed, const QString &filter);
    /// Writes bytes whole to path, or tells why not; what names what is saved, for the message.
    bool writeWhole(const QString &path, const std::string &bytes, const QString &what);

    Form1 &m_form;
    Variant m_variant;
};

} // namespace waves
