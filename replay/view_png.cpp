#include "replay/view_png.h"

#include "render/quoted_word.h"
#include "replay/replay_session.h"

#include <QFile>
#include <QImage>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace waves {

namespace {

[[noreturn]] void refuse(const std::string &path, const std::string &reason)
{
    throw ScriptError("cannot write PNG " + quotedWord(path) + ": " + reason);
}

// Opens without waiting: a named pipe that nobody reads fails at once instead of blocking the run.
int openForWriting(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        const int error = errno;
        struct stat status {};
        if (error == ENXIO && ::stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode))
            refuse(path, "it is a named pipe that nothing reads");
        refuse(path, std::strerror(error));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

void writeViewPng(const ViewRaster &view, const std::string &path)
{
    const QImage image(view.rgbRows().data(), kViewSide, kViewSide, ViewRaster::kRowBytes, QImage::Format_RGB888);
    const int fd = openForWriting(path);
    bool saved = false;
    QString fault;
    {
        QFile file;
        file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
        saved = image.save(&file, "PNG") && file.flush();
        if (!saved)
            fault = file.error() != QFileDevice::NoError ? file.errorString() : QStringLiteral("the PNG encoder failed");
    }
    // Some file systems report a failed write only when the file is closed.
    const int closeError = ::close(fd) == 0 ? 0 : errno;
    if (!saved)
        refuse(path, fault.toStdString());
    if (closeError != 0)
        refuse(path, std::strerror(closeError));
}

} // namespace waves
