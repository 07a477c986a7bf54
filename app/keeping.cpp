#include "app/keeping.h"

#include "app/error_report.h"
#include "app/form1.h"
#include "replay/view_png.h"
#include "streams/whole_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>

namespace waves {

Keeping::Keeping(Form1 &form, Variant variant) : QObject(&form), m_form(form), m_variant(variant) {}

QString Keeping::proposedFile(Variant variant, QStandardPaths::StandardLocation location, const QString &ending)
{
    QString folder = QStandardPaths::writableLocation(location);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        folder = QDir::homePath();
    const QString name = QStringLiteral("%1-%2%3").arg(QString::fromLatin1(variantName(variant).data()),
                                                        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")),
                                                        ending);
    return QDir(folder).filePath(name);
}

QString Keeping::chooseFile(const QString &title, const QString &proposed, const QString &filter)
{
    QFileDialog dialog(&m_form, title);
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
