/*
 * Puts each problem on standard error first and then, where the platform shows windows, in a
 * message box. The line is thus out before a box can block, and is the whole report where no box
 * appears. Most boxes run an event loop of their own until dismissed; tellProblem shows its box
 * and returns.
 */
#include "app/error_report.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

namespace waves {

void writeToStandardError(const QString &text)
{
    // The text is an argument and not the format, so a "%" in a file's name prints as it stands.
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(text));
    std::fflush(stderr);
}

bool windowsCanBeSeen()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal") &&
           platform != QLatin1String("minimalegl");
}

void reportFatalError(const QString &text)
{
    writeToStandardError(text);
    if (windowsCanBeSeen())
        QMessageBox::critical(nullptr, QCoreApplication::applicationName(), text);
}

void reportProblem(QWidget *parent, const QString &text)
{
    writeToStandardError(text);
    if (windowsCanBeSeen())
        QMessageBox::warning(parent, QCoreApplication::applicationName(), text);
}

void tellProblem(QWidget *parent, const QString &text)
{
    writeToStandardError(text);
    if (!windowsCanBeSeen())
        return;
    // Made on the heap because it must outlive this call: closing deletes it, or its parent does
    // if that goes first.
    auto *box = new QMessageBox(QMessageBox::Warning, QCoreApplication::applicationName(), text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

void reportNoOpenGL()
{
    writeToStandardError(QStringLiteral(
        "cannot draw the water: no OpenGL context that draws immediate-mode points into a framebuffer object "
        "could be made for the view; start it on a desktop whose graphics driver provides OpenGL"));
    if (windowsCanBeSeen()) {
        QMessageBox box;
        setUpOpenGLErrorBox(box);
        box.exec();
    }
}

void setUpOpenGLErrorBox(QMessageBox &box)
{
    box.setWindowTitle(QCoreApplication::applicationName());
    box.setIcon(QMessageBox::NoIcon);
    box.setText(QStringLiteral("Error"));
    // The button looked up below exists only once this has made it.
    box.setStandardButtons(QMessageBox::Ok);
    // Some styles decorate dialog buttons with icons; this box shows none at all.
    box.button(QMessageBox::Ok)->setIcon(QIcon());
}

} // namespace waves
