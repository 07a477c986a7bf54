#pragma once

#include <QString>

class QMessageBox;
class QWidget;

namespace waves {

/// True when a person can see the program's windows; false on the platforms that show nothing to anyone
/// ("offscreen", "minimal", "minimalegl"), where a message box could never be dismissed.
bool windowsCanBeSeen();

/// Writes one line on standard error: the application's name, then the text.
void writeToStandardError(const QString &text);

/// Reports an error that ends the program: the text on standard error, after the application's name, and
/// where windows can be seen also in a message box titled with that name, waited on until it is dismissed.
void reportFatalError(const QString &text);

/// Reports something the program could not do while it runs (a file that could not be saved): the text on
/// standard error, after the application's name, and where windows can be seen in a warning box over parent,
/// waited on until it is dismissed while the water goes on.
void reportProblem(QWidget *parent, const QString &text);

/// Tells the user of something that stopped while the program runs, without waiting: the text on standard error,
/// after the application's name, and where windows can be seen in a warning box over parent that closes itself
/// when dismissed.
void tellProblem(QWidget *parent, const QString &text);

/// Reports that the view got no OpenGL context: a line on standard error saying what is needed, and where
/// windows can be seen the "Error" box, waited on until it is dismissed.
void reportNoOpenGL();

/// Sets up the box shown when no OpenGL context can be had: the text "Error", one OK button, no icon,
/// the application's name as its title.
void setUpOpenGLErrorBox(QMessageBox &box);

} // namespace waves
