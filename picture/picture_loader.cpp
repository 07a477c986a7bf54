#include "picture/picture_loader.h"

#include "picture/bitmap_check.h"
#include "picture/cover_scaling.h"
#include "picture/picture_decoding.h"
#include "picture/picture_formats.h"
#include "quoting/quoted_word.h"
#include "quoting/shell_quoted.h"
#include "streams/whole_file.h"

#include <QFile>
#include <QImage>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace waves {

namespace {

// The largest pixel data plus room for headers, a palette and trailing bytes.
constexpr std::uint64_t kMaxFileBytes = (static_cast<std::uint64_t>(kMaxPictureMiB) + 1) * kBytesPerMiB;

[[noreturn]] void refuseOpen(const std::string &path, int error)
{
    struct stat status {};
    // A socket cannot be opened at all; saying what it is tells more than the system's reason.
    if (error == ENXIO && ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        throw PictureError(path, notAFileReason(status.st_mode));
    throw PictureError(path, error == ENOENT   ? std::string("no such file")
                             : error == EACCES ? std::string("permission denied")
                                               : "it cannot be opened (" + std::string(std::strerror(error)) + ")");
}

std::string tooLarge()
{
    return "the file is larger than " + std::to_string(kMaxFileBytes / kBytesPerMiB) +
           " MiB, more than any picture this program takes";
}

// A regular file open for reading, closed when this goes.
class OpenFile {
public:
    explicit OpenFile(int fd) : m_fd(fd) {}
    ~OpenFile() { ::close(m_fd); }
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;

    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Files larger than this are decoded from the file once their bytes are checked, not from the bytes: the largest
// picture's file and its pixels would otherwise take as much memory again as the pixels alone.
constexpr std::size_t kDecodedFromMemoryBytes = std::size_t{16} << 20;

// Opens a regular file that a picture may be read from, without waiting, so that a named pipe or a device cannot
// hold the program up; what was opened is checked, not the path, so nothing can change between the check and the
// read. Gives its size.
std::unique_ptr<OpenFile> openPictureFile(const std::string &path, std::uint64_t &size)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        refuseOpen(path, errno);
    auto file = std::make_unique<OpenFile>(fd);
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        throw PictureError(path, "it cannot be examined (" + std::string(std::strerror(errno)) + ")");
    if (!S_ISREG(status.st_mode))
        throw PictureError(path, notAFileReason(status.st_mode));
    if (static_cast<std::uint64_t>(status.st_size) > kMaxFileBytes)
        throw PictureError(path, tooLarge());
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1)
        throw PictureError(path, "it cannot be read (" + std::string(std::strerror(errno)) + ")");
    size = static_cast<std::uint64_t>(status.st_size);
    return file;
}

// Reads the whole of the open file, of size bytes when it was looked at, but never more than any loadable picture
// can take.
std::vector<std::uint8_t> readWhole(const std::string &path, int fd, std::uint64_t size)
{
    std::vector<std::uint8_t> bytes;
    constexpr std::size_t kChunk = 1 << 20;
    // Room for the file as it stands and a byte more, so that one read takes it whole and the next, into that
    // byte, finds its end: filling and growing buffers of kChunk instead cleared 2.5 MiB for a 400 x 400 bitmap.
    bytes.reserve(static_cast<std::size_t>(size) + 1);
    for (;;) {
        const std::size_t had = bytes.size();
        const std::size_t room = bytes.capacity() > had ? bytes.capacity() - had : kChunk;
        bytes.resize(had + room);
        const ssize_t got = ::read(fd, bytes.data() + had, room);
        if (got < 0 && errno == EINTR) {
            bytes.resize(had);
            continue;
        }
        if (got < 0)
            throw PictureError(path, "it cannot be read (" + std::string(std::strerror(errno)) + ")");
        bytes.resize(had + static_cast<std::size_t>(got));
        if (got == 0)
            return bytes;
        // The file may have grown since it was looked at.
        if (bytes.size() > kMaxFileBytes)
            throw PictureError(path, tooLarge());
    }
}

// The format the bytes are in; throws for an empty file or one of no format the programs read.
const PictureFormat &formatOf(const std::string &name, std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        throw PictureError(name, "the file is empty");
    const PictureFormat *format = recognisePicture(bytes);
    if (!format)
        throw PictureError(name, "it is no picture this program reads: it reads " + pictureFormatNames() +
                                     " pictures, and the file begins as none of them does");
    return *format;
}

PictureSurface laidOnTheView(const QImage &image, PictureFit fit)
{
    return fitView({reinterpret_cast<const std::uint32_t *>(image.constBits()),
                    static_cast<std::size_t>(image.bytesPerLine()) / sizeof(std::uint32_t), image.width(),
                    image.height()},
                   fit);
}

} // namespace

PictureError::PictureError(const std::string &path, const std::string &reason, std::string advice)
    : std::runtime_error("cannot load picture " + quotedWord(path) + ": " + reason), m_advice(std::move(advice))
{
}

bool fitsInMemory(std::uint64_t width, std::uint64_t height)
{
    return width * height * 4 <= static_cast<std::uint64_t>(kMaxPictureMiB) * kBytesPerMiB;
}

std::optional<std::string> claimedSizeFault(std::uint64_t width, std::uint64_t height, int reduction)
{
    const std::string claimed = "it claims " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
    if (width > kMaxPictureSide || height > kMaxPictureSide)
        return claimed + ", more than " + std::to_string(kMaxPictureSide) + " on a side";
    if (!fitsInMemory(width / static_cast<std::uint64_t>(reduction), height / static_cast<std::uint64_t>(reduction)))
        return claimed + ", more than the " + std::to_string(kMaxPictureMiB) + " MiB a picture may take";
    return std::nullopt;
}

std::string noPixelsFault(std::int64_t width, std::int64_t height)
{
    return "it has no pixels (" + std::to_string(width) + " x " + std::to_string(height) + ")";
}

std::string smallerCopyAdvice(const std::string &name)
{
    // ImageMagick's command, writing beside the picture and never over it, the names quoted for the shell.
    const std::filesystem::path path(name);
    std::filesystem::path copy = path;
    copy.replace_filename(path.stem().string() + "-smaller" + (path.has_extension() ? path.extension().string() : ".png"));
    const std::string box = std::to_string(kMaxPictureSide / 2) + "x" + std::to_string(kMaxPictureSide / 2);
    return "a smaller copy opens: ImageMagick makes one beside it with convert " + shellQuoted(name) + " -resize " + box +
           " " + shellQuoted(copy.string());
}

void checkClaimedSize(const std::string &name, std::uint64_t width, std::uint64_t height, int reduction)
{
    if (const std::optional<std::string> fault = claimedSizeFault(width, height, reduction))
        throw PictureError(name, *fault, smallerCopyAdvice(name));
}

namespace {

// Start-up's bitmap at the top-left of a black surface.
PictureSurface atTheTopLeft(QImage image)
{
    // Only the part inside the view is converted, so a large picture costs no second full copy.
    image = image.copy(0, 0, std::min(image.width(), kViewSide), std::min(image.height(), kViewSide))
                .convertToFormat(QImage::Format_ARGB32);
    PictureSurface surface;
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = line[x];
            surface.setColour(x, y, qRed(pixel) | (qGreen(pixel) << 8) | (qBlue(pixel) << 16));
        }
    }
    return surface;
}

// The open file, its bytes checked already, as a device to decode from; the bytes are let go first.
class RereadFile {
public:
    RereadFile(const std::string &path, int fd, std::vector<std::uint8_t> &checkedBytes)
    {
        std::vector<std::uint8_t>().swap(checkedBytes);
        if (::lseek(fd, 0, SEEK_SET) != 0 || !m_file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            throw PictureError(path, "it cannot be read again (" + std::string(std::strerror(errno)) + ")");
    }
    QIODevice &device() { return m_file; }

private:
    QFile m_file;
};

} // namespace

PictureSurface decodePicture(const std::string &name, std::span<const std::uint8_t> bytes)
{
    return atTheTopLeft(decodeBitmapImage(name, bytes));
}

PictureSurface decodeOpenedPicture(const std::string &name, std::span<const std::uint8_t> bytes, PictureFit fit)
{
    return laidOnTheView(decodePictureImage(name, bytes, formatOf(name, bytes)), fit);
}

PictureSurface loadPicture(const std::string &path)
{
    std::uint64_t size = 0;
    const std::unique_ptr<OpenFile> file = openPictureFile(path, size);
    std::vector<std::uint8_t> bytes = readWhole(path, file->fd(), size);
    if (bytes.size() <= kDecodedFromMemoryBytes)
        return decodePicture(path, bytes);
    checkBitmap(path, bytes);
    RereadFile source(path, file->fd(), bytes);
    return atTheTopLeft(decodeCheckedBitmap(path, source.device()));
}

PictureSurface openPicture(const std::string &path, PictureFit fit)
{
    std::uint64_t size = 0;
    const std::unique_ptr<OpenFile> file = openPictureFile(path, size);
    std::vector<std::uint8_t> bytes = readWhole(path, file->fd(), size);
    if (bytes.size() <= kDecodedFromMemoryBytes)
        return decodeOpenedPicture(path, bytes, fit);
    const PictureFormat &format = formatOf(path, bytes);
    checkPictureBytes(path, bytes, format);
    RereadFile source(path, file->fd(), bytes);
    return laidOnTheView(decodeCheckedPicture(path, source.device(), format), fit);
}

} // namespace waves
