#include "app/error_report.h"

#include <QCoreApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>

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
    // Some styles decorate dialog buttons with icons; this box shows none at all.
    box.button(QMessageBox::Ok)->setIcon(QIcon());
}

} // namespace waves
