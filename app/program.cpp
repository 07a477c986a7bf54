#include "app/program.h"

#include "app/command_line.h"
#include "app/destruction_watch.h"
#include "app/error_report.h"
#include "app/exposure_watch.h"
#include "app/form1.h"
#include "app/heap_top.h"
#include "app/record_file.h"
#include "app/identity.h"
#include "app/program_files.h"
#include "app/start_conditions.h"
#include "app/steady_clock.h"
#include "process/stack_limits.h"
#include "app/window_system.h"
#include "gl/rasterizer_threads.h"
#include "picture/picture_loader.h"
#include "quoting/quoted_word.h"
#include "sim/random_source.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QSettings>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <unistd.h>
#include <vector>

namespace waves {

namespace {

// The sample picture that came with the program, or an empty name when it is not there.
QString samplePicture()
{
    return QString::fromStdString(programFile(kSamplePictureFromProgram).value_or(std::string()));
}

// How to name a picture on the command line, with the sample picture as one to name.
QString namingAdvice()
{
    const QString sample = samplePicture();
    return QStringLiteral("name the picture to show: %1 PICTURE, where PICTURE is a BMP, PNG, JPEG, GIF, WebP or TIFF "
                          "file%2")
        .arg(QCoreApplication::applicationName(),
             sample.isEmpty() ? QString() : QStringLiteral(" (the sample picture is %1)").arg(sample));
}

// The loader's reason, then where the picture was looked for and what would do.
QString pictureReport(const PictureError &error, const std::optional<std::string> &named)
{
    const QString advice = error.advice().empty() ? QString() : QStringLiteral("; ") + QString::fromStdString(error.advice());
    if (named)
        return QStringLiteral("%1%2; %3 and start it again, or start it without one to show %4 from the folder it is "
                              "started from")
            .arg(QString::fromUtf8(error.what()), advice, namingAdvice(), QLatin1String(Form1::kPictureFile));
    const QString needs = QStringLiteral("%1; %2 needs a 400 × 400 BMP picture named %3 in the folder it is started from")
                              .arg(QString::fromUtf8(error.what()) + advice, QCoreApplication::applicationName(),
                                   QLatin1String(Form1::kPictureFile));
    const QString anyPicture = QStringLiteral("(any picture saved as a 400 × 400 BMP will do)");
    const QString orName = QStringLiteral("; or %1").arg(namingAdvice());
    std::vector<char> folder(PATH_MAX + 1);
    if (!::getcwd(folder.data(), folder.size())) {
        if (errno == ENOENT)
            return QStringLiteral("%1, which has been deleted: start it again from a "
                                  "folder that holds one %2%3")
                .arg(needs, anyPicture, orName);
        return QStringLiteral("%1, whose name cannot be told (%2): put one there %3 and start it again%4")
            .arg(needs, QString::fromLocal8Bit(std::strerror(errno)), anyPicture, orName);
    }
    return QStringLiteral("%1, here %2: put one there %3 and start it again%4")
        .arg(needs, QString::fromLocal8Bit(folder.data()), anyPicture, orName);
}

// Refuses to start, before any window system is there to name the program: one line on standard error.
int refuseStart(Variant variant, const std::string &text)
{
    std::fprintf(stderr, "%s: %s\n", variantName(variant).data(), text.c_str());
    return EXIT_FAILURE;
}

// The program's own icon, its bitmaps one a size as the build drew them: nothing is drawn at start-up. Read as the PNGs they are,
// which asks none of the toolkit's image plugins: finding a reader by content loads every one of them.
QIcon windowIcon(Variant variant)
{
    QIcon icon;
    const QDir folder(QStringLiteral(":/waves/icon/%1").arg(applicationName(variant)));
    for (const QString &name : folder.entryList(QDir::Files)) {
        QImageReader bitmap(folder.filePath(name), "png");
        bitmap.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(bitmap.read()));
    }
    return icon;
}

// Qt's own file dialog keeps its history, last folder and view in the user's QtProject.conf, the settings of the
// organisation "QtProject". The programs keep nothing of the user's and have no settings of their own, so all
// settings go to a folder that can hold no file: read, they are empty, and written, they are dropped.
void keepSettingsUnwritten()
{
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, QStringLiteral("/dev/null"));
}

// The file of --record opened for the session; -1 after saying on standard error why it cannot be.
int openRecording(const CommandLine &line, Variant variant)
{
    std::string fault;
    const int fd = openRecordFile(*line.record, line.picture.value_or(Form1::kPictureFile), fault);
    if (fd < 0)
        std::fprintf(stderr, "%s: cannot record the session into %s: %s; name another file after --record\n",
                     variantName(variant).data(), quotedWord(*line.record).c_str(), fault.c_str());
    return fd;
}

// What keeps the process from starting the window system, checked in this order, or nothing; meanwhile every
// thread is given a stack of a known size and the rasterizer its threads, in threads.
std::optional<std::string> startFault(RasterizerThreadChoice &threads)
{
    if (std::optional<std::string> fault = scaleFactorFault())
        return fault;
    if (std::optional<std::string> shortage = stackShortage())
        return shortage;
    giveThreadsKnownStacks();
    // The limits as they stand, read once: counting this user's threads walks every process.
    const ThreadRoom room = threadRoom();
    if (std::optional<std::string> shortage = resourceShortage(room))
        return shortage;
    threads = chooseRasterizerThreads(room);
    return std::nullopt;
}

// The names the desktop knows the program by, its version and its icon.
void nameApplication(Variant variant)
{
    QApplication::setApplicationName(applicationName(variant));
    QApplication::setApplicationVersion(QString::fromLatin1(kVersion));
    QApplication::setDesktopFileName(QStringLiteral("%1.%2").arg(QLatin1String(kIdPrefix), applicationName(variant)));
    QApplication::setWindowIcon(windowIcon(variant));
}

// The window from start-up to its end, recording into recordFile when it is one; the exit status.
int runWindow(QApplication &application, Variant variant, const CommandLine &line, int recordFile)
{
    DefaultRandomSource random;
    SteadyClock clock;
    try {
        Form1 form(variant, random, clock);
        form.setPictureFit(line.fit);
        if (recordFile >= 0)
            form.recorder().writeTo(std::exchange(recordFile, -1), *line.record);
        if (!form.load(line.picture)) {
            reportNoOpenGL();
            return EXIT_FAILURE;
        }
        const ExposureWatch exposure(form);
        const DestructionWatch destruction(form, std::string(variantName(variant)));
        return application.exec();
    } catch (const PictureError &error) {
        reportFatalError(pictureReport(error, line.picture));
    } catch (const std::exception &error) {
        reportFatalError(
            QStringLiteral("run-time error during start-up: %1; start it again").arg(QString::fromUtf8(error.what())));
    }
    return EXIT_FAILURE;
}

} // namespace

QString applicationName(Variant variant)
{
    const std::string_view name = variantName(variant);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

int runProgram(int argc, char **argv, Variant variant)
{
    keepHeapTop();
    CommandLine line;
    if (const std::optional<int> status = answerCommandLine(argc, argv, variantName(variant), line))
        return *status;
    // The toolkit's own scale factor makes every view pixel a block of whole device pixels, the pointer and the
    // screen's scale included: the window is drawn larger, not its picture stretched.
    if (line.zoom > 1)
        qputenv("QT_SCALE_FACTOR", QByteArray::number(line.zoom));
    // The recording's file is refused like a faulty command line, before anything else starts.
    const int recordFile = line.record ? openRecording(line, variant) : -1;
    if (line.record && recordFile < 0)
        return 2;
    // The programs take no command line: the toolkit gets the program's path alone, so that its own options
    // (-platform, -display, -stylesheet and the like) change nothing.
    std::string programPath = argc > 0 && argv[0] ? argv[0] : std::string(variantName(variant));
    int toolkitArgc = 1;
    char *toolkitArgv[] = {programPath.data(), nullptr};
    RasterizerThreadChoice threads;
    if (const std::optional<std::string> fault = startFault(threads))
        return refuseStart(variant, *fault);
    const std::unique_ptr<QApplication> application = startWindowSystem(toolkitArgc, toolkitArgv, variantName(variant));
    nameApplication(variant);
    keepSettingsUnwritten();
    if (!threads.warning.empty())
        writeToStandardError(QString::fromStdString(threads.warning));
    return runWindow(*application, variant, line, recordFile);
}

} // namespace waves
