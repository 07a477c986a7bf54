#pragma once

#include <QString>

class QMessageBox;

namespace waves {

/// Shows an error that ends the program: a message box titled with the application's name and the same
/// text on standard error.
void reportFatalError(const QString &text);

/// Sets up the box shown when no OpenGL context can be had: the text "Error", one OK button, no icon,
/// the application's name as its title.
void setUpOpenGLErrorBox(QMessageBox &box);

} // namespace waves
