#include "app/record_file.h"

#include "streams/whole_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace waves {

namespace {

// The reason the file open on fd, or at path before it is opened, cannot take the recording; empty when it can.
std::string refusal(const struct stat &status, const std::string &picture)
{
    if (!S_ISREG(status.st_mode))
        return notAFileReason(status.st_mode);
    struct stat shown {};
    if (::stat(picture.c_str(), &shown) == 0 && shown.st_dev == status.st_dev && shown.st_ino == status.st_ino)
        return "it is the picture shown, which the recording would overwrite";
    return {};
}

} // namespace

int openRecordFile(const std::string &path, const std::string &picture, std::string &fault)
{
    struct stat status {};
    // Looked at before it is opened: opening a named pipe would wait for a reader, and emptying the picture would
    // lose it.
    if (::stat(path.c_str(), &status) == 0) {
        fault = refusal(status, picture);
        if (!fault.empty())
            return -1;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) {
        fault = std::strerror(errno);
        return -1;
    }
    // The same checks on what was opened, which may have taken the name's place meanwhile.
    if (::fstat(fd, &status) != 0)
        fault = std::strerror(errno);
    else
        fault = refusal(status, picture);
    if (fault.empty() && (::fcntl(fd, F_SETFL, 0) != 0 || ::ftruncate(fd, 0) != 0))
        fault = std::strerror(errno);
    if (!fault.empty()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace waves
