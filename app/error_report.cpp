#include "error_report.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <cstdio>

namespace waves {

void reportFatalError(const QString &text)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(text));
    std::fflush(stderr);
    QMessageBox::critical(nullptr, QCoreApplication::applicationName(), text);
}

void setUpOpenGLErrorBox(QMessageBox &box)
{
    box.setWindowTitle(QCoreApplication::applicationName());
    box.setIcon(QMessageBox::NoIcon);
    box.setText(QStringLiteral("Error"));
    box.setStandardButtons(QMessageBox::Ok);
}

} // namespace waves
