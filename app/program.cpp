#include "app/program.h"

#include "app/command_line.h"
#include "app/error_report.h"
#include "app/form1.h"
#include "app/identity.h"
#include "app/steady_clock.h"
#include "app/window_system.h"
#include "gl/rasterizer_threads.h"
#include "picture/picture_loader.h"
#include "sim/random_source.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

namespace waves {

namespace {

// The loader's reason, then where the picture was looked for and what would do.
QString pictureReport(const PictureError &error)
{
    return QStringLiteral("%1; %2 needs a 400 × 400 BMP picture named %3 in the folder it is started from, "
                          "here %4: put one there (any picture saved as a 400 × 400 BMP will do) and start it again")
        .arg(QString::fromUtf8(error.what()), QCoreApplication::applicationName(), QLatin1String(Form1::kPictureFile),
             QDir::currentPath());
}

} // namespace

QString applicationName(Variant variant)
{
    const std::string_view name = variantName(variant);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

int runProgram(int argc, char **argv, Variant variant)
{
    if (const std::optional<int> status = answerCommandLine(argc, argv, variantName(variant)))
        return *status;
    // The programs take no command line: the toolkit gets the program's path alone, so that its own options
    // (-platform, -display, -stylesheet and the like) change nothing.
    std::string programPath = argc > 0 && argv[0] ? argv[0] : std::string(variantName(variant));
    int toolkitArgc = 1;
    char *toolkitArgv[] = {programPath.data(), nullptr};
    chooseRasterizerThreads();
    const std::unique_ptr<QApplication> application = startWindowSystem(toolkitArgc, toolkitArgv, variantName(variant));
    QApplication::setApplicationName(applicationName(variant));
    QApplication::setApplicationVersion(QString::fromLatin1(kVersion));
    QApplication::setDesktopFileName(QStringLiteral("%1.%2").arg(QLatin1String(kIdPrefix), applicationName(variant)));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/waves/icon.svg")));
    DefaultRandomSource random;
    SteadyClock clock;
    try {
        Form1 form(variant, random, clock);
        if (!form.load()) {
            reportNoOpenGL();
            return EXIT_FAILURE;
        }
        return application->exec();
    } catch (const PictureError &error) {
        reportFatalError(pictureReport(error));
    } catch (const std::exception &error) {
        reportFatalError(
            QStringLiteral("run-time error during start-up: %1; start it again").arg(QString::fromUtf8(error.what())));
    }
    return EXIT_FAILURE;
}

} // namespace waves
