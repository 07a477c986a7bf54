#include "app/program.h"

#include "app/error_report.h"
#include "app/form1.h"
#include "app/identity.h"
#include "render/picture_loader.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

#include <cstdlib>
#include <exception>

namespace waves {

QString applicationName(Variant variant)
{
    return hasDistortion(variant) ? QStringLiteral("lagoon") : QStringLiteral("shallows");
}

int runProgram(int argc, char **argv, Variant variant)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(applicationName(variant));
    QApplication::setApplicationVersion(QString::fromLatin1(kVersion));
    QApplication::setDesktopFileName(QStringLiteral("%1.%2").arg(QLatin1String(kIdPrefix), applicationName(variant)));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/waves/icon.svg")));
    try {
        Form1 form(variant);
        if (!form.load()) {
            QMessageBox box;
            setUpOpenGLErrorBox(box);
            box.exec();
            // Nothing of shutdown runs: no context to release, no window teardown.
            std::_Exit(EXIT_FAILURE);
        }
        return application.exec();
    } catch (const PictureError &error) {
        reportFatalError(QString::fromUtf8(error.what()));
    } catch (const std::exception &error) {
        reportFatalError(QStringLiteral("run-time error: %1").arg(QString::fromUtf8(error.what())));
    }
    return EXIT_FAILURE;
}

} // namespace waves
