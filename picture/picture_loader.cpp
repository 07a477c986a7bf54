#include "picture/picture_loader.h"

#include "picture/picture_signatures.h"
#include "render/quoted_word.h"
#include "streams/whole_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <vector>

namespace waves {

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;
// The largest pixel data plus room for headers, a palette and trailing bytes.
constexpr std::uint64_t kMaxFileBytes = (static_cast<std::uint64_t>(kMaxPictureMiB) + 1) * kMiB;

enum Compression : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3 };

[[noreturn]] void refuse(const std::string &path, const std::string &reason)
{
    throw PictureError("cannot load picture " + quotedWord(path) + ": " + reason);
}

std::string number(std::uint64_t value)
{
    return std::to_string(value);
}

std::uint32_t read16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8;
}

std::uint32_t read32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return read16(bytes, at) | read16(bytes, at + 2) << 16;
}

// What the headers claim, in the form the checks need.
struct BitmapLayout {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    bool topDown = false;
    std::uint32_t bitCount = 0;
    std::uint32_t compression = kRgb;
    std::uint64_t pixelOffset = 0;
};

// Run-length data must set every pixel exactly once, row by row: the decoder leaves any pixel it is not
// given unset, so a short row, a skip or a missing end would show whatever memory held before.
std::optional<std::string> runLengthFault(std::span<const std::uint8_t> data, const BitmapLayout &layout)
{
    const bool fourBits = layout.compression == kRle4;
    std::uint64_t x = 0;
    std::uint64_t row = 0;
    std::size_t at = 0;
    while (at + 2 <= data.size()) {
        const std::uint32_t first = data[at];
        const std::uint32_t second = data[at + 1];
        at += 2;
        const bool endOfLine = first == 0 && second == 0;
        const bool endOfPicture = first == 0 && second == 1;
        if (first == 0 && second == 2)
            return "its run-length data skips pixels, which would leave them unset";
        if (endOfPicture) {
            const bool complete = (row + 1 == layout.height && x == layout.width) || (row == layout.height && x == 0);
            if (!complete)
                return "its run-length data ends at row " + number(row) + ", pixel " + number(x) + " of a " +
                       number(layout.width) + " x " + number(layout.height) + " picture";
            return std::nullopt;
        }
        if (row >= layout.height)
            return "its run-length data goes on past the last row";
        if (endOfLine) {
            if (x != layout.width)
                return "its run-length row " + number(row) + " ends after " + number(x) + " of " +
                       number(layout.width) + " pixels";
            ++row;
            x = 0;
            continue;
        }
        const std::uint64_t count = first > 0 ? first : second; // a counted run, or an absolute one
        if (x + count > layout.width)
            return "its run-length data runs past the end of row " + number(row);
        x += count;
        if (first == 0) {
            const std::size_t stored = fourBits ? (count + 1) / 2 : count;
            at += stored + stored % 2; // absolute runs are padded to 16 bits
            if (at > data.size())
                return "its run-length data ends inside a run";
        }
    }
    return "its run-length data ends without its end mark";
}

// What a picture of another format is, and one way to make the picture this program takes out of it: 400 x 400
// pixels, filled by scaling and cutting, in 24-bit colour, in the BMP version the decoder reads.
std::string foreignFormatAdvice(const std::string &name, const ForeignPictureFormat &format)
{
    // A format that can hold several pictures is converted from its first, or each one becomes a file of its own.
    const std::string source = quotedWord(format.mayHoldFrames ? name + "[0]" : name);
    return "it is a " + std::string(format.name) +
           " picture, and this program reads BMP pictures only; convert it, for example with ImageMagick: convert " +
           source + " -resize 400x400^ -gravity center -extent 400x400 -type TrueColor BMP3:tmp400.bmp";
}

// The checks the decoder does not make, or makes without saying why: everything the headers claim must be
// present in the file and every pixel must come from it.
void checkBitmap(const std::string &name, std::span<const std::uint8_t> bytes)
{
    constexpr std::size_t kFileHeader = 14;
    if (bytes.empty())
        refuse(name, "the file is empty");
    if (const std::optional<ForeignPictureFormat> format = recogniseForeignPicture(bytes))
        refuse(name, foreignFormatAdvice(name, *format));
    if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M')
        refuse(name, "not a BMP picture (it does not begin with \"BM\")");
    if (bytes.size() < kFileHeader + 4)
        refuse(name, "the file ends inside its header (" + number(bytes.size()) + " bytes)");
    const std::uint32_t headerSize = read32(bytes, kFileHeader);
    const std::uint32_t known[] = {12, 40, 52, 56, 64, 108, 124};
    if (std::find(std::begin(known), std::end(known), headerSize) == std::end(known))
        refuse(name, "its info header has an unknown size of " + number(headerSize) + " bytes");
    if (bytes.size() < kFileHeader + headerSize)
        refuse(name, "the file ends inside its header (" + number(bytes.size()) + " bytes)");

    BitmapLayout layout;
    layout.pixelOffset = read32(bytes, 10);
    std::uint32_t planes = 0;
    std::uint64_t coloursUsed = 0;
    std::uint64_t paletteEntryBytes = 4;
    std::uint64_t headersEnd = kFileHeader + headerSize;
    if (headerSize == 12) {
        layout.width = read16(bytes, 18);
        layout.height = read16(bytes, 20);
        planes = read16(bytes, 22);
        layout.bitCount = read16(bytes, 24);
        paletteEntryBytes = 3;
        if (layout.width == 0 || layout.height == 0)
            refuse(name, "it claims " + number(layout.width) + " x " + number(layout.height) + " pixels");
    } else {
        const auto width = static_cast<std::int32_t>(read32(bytes, 18));
        const auto height = static_cast<std::int32_t>(read32(bytes, 22));
        planes = read16(bytes, 26);
        layout.bitCount = read16(bytes, 28);
        layout.compression = read32(bytes, 30);
        coloursUsed = read32(bytes, 46);
        if (width <= 0 || height == 0 || height == INT_MIN)
            refuse(name, "it claims a width of " + std::to_string(width) + " and a height of " + std::to_string(height) +
                             " pixels");
        layout.width = static_cast<std::uint64_t>(width);
        layout.topDown = height < 0;
        layout.height = layout.topDown ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(height))
                                       : static_cast<std::uint64_t>(height);
        if (headerSize == 40 && layout.compression == kBitfields)
            headersEnd += 12; // the three colour masks follow the short header
    }
    const std::string claimed = "it claims " + number(layout.width) + " x " + number(layout.height) + " pixels";
    if (layout.width > kMaxPictureSide || layout.height > kMaxPictureSide)
        refuse(name, claimed + ", more than " + number(kMaxPictureSide) + " on a side");
    if (layout.width * layout.height * 4 > static_cast<std::uint64_t>(kMaxPictureMiB) * kMiB)
        refuse(name, claimed + ", more than the " + number(kMaxPictureMiB) + " MiB a picture may take");
    if (planes != 1)
        refuse(name, "it claims " + number(planes) + " colour planes instead of 1");

    const std::uint32_t bitCount = layout.bitCount;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        refuse(name, "its bit count " + number(bitCount) + " is none of 1, 4, 8, 16, 24 and 32");
    const std::uint32_t compression = layout.compression;
    if (compression > kBitfields)
        refuse(name, "its compression " + number(compression) + " is not one this program reads");
    if ((compression == kRle8 && bitCount != 8) || (compression == kRle4 && bitCount != 4) ||
        (compression == kBitfields && bitCount != 16 && bitCount != 32))
        refuse(name, "its compression " + number(compression) + " does not go with " + number(bitCount) +
                         " bits a pixel");
    const bool runLength = compression == kRle8 || compression == kRle4;
    if (runLength && layout.topDown)
        refuse(name, "its run-length rows are stored top-down, which that compression does not allow");
    if (headersEnd > bytes.size())
        refuse(name, "the file ends inside its colour masks");

    std::uint64_t paletteEnd = headersEnd;
    if (bitCount <= 8) {
        const std::uint64_t indexable = std::uint64_t{1} << bitCount;
        if (coloursUsed > indexable)
            refuse(name, "it claims " + number(coloursUsed) + " palette colours, but " + number(bitCount) +
                             "-bit pixels can pick only " + number(indexable));
        paletteEnd += (coloursUsed == 0 ? indexable : coloursUsed) * paletteEntryBytes;
        if (paletteEnd > bytes.size())
            refuse(name, "the file ends inside its palette of " + number(coloursUsed == 0 ? indexable : coloursUsed) +
                             " colours");
    }
    if (layout.pixelOffset > bytes.size())
        refuse(name, "its pixel data would begin at byte " + number(layout.pixelOffset) + ", past the end of the " +
                         number(bytes.size()) + "-byte file");
    if (layout.pixelOffset < paletteEnd)
        refuse(name, "its pixel data would begin at byte " + number(layout.pixelOffset) +
                         ", inside the headers and palette that end at byte " + number(paletteEnd));

    const std::span<const std::uint8_t> data = bytes.subspan(layout.pixelOffset);
    if (runLength) {
        if (const std::optional<std::string> fault = runLengthFault(data, layout))
            refuse(name, *fault);
        return;
    }
    const std::uint64_t stride = (layout.width * bitCount + 31) / 32 * 4;
    if (stride * layout.height > data.size())
        refuse(name, "its pixel data ends early: " + number(layout.height) + " rows take " +
                         number(stride * layout.height) + " bytes from byte " + number(layout.pixelOffset) +
                         " but the file holds " + number(data.size()));
}

[[noreturn]] void refuseOpen(const std::string &path, int error)
{
    struct stat status {};
    // A socket cannot be opened at all; saying what it is tells more than the system's reason.
    if (error == ENXIO && ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        refuse(path, notAFileReason(status.st_mode));
    refuse(path, error == ENOENT ? std::string("no such file")
                 : error == EACCES ? std::string("permission denied")
                                   : "it cannot be opened (" + std::string(std::strerror(error)) + ")");
}

std::string tooLarge()
{
    return "the file is larger than " + number(kMaxFileBytes / kMiB) + " MiB, more than any picture this program takes";
}

// Reads the whole of a regular file, but never more than any loadable picture can take. The file is opened
// without waiting, so that a named pipe or a device cannot hold the program up, and what was opened is checked,
// not the path, so nothing can change between the check and the read.
std::vector<std::uint8_t> readFile(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        refuseOpen(path, errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        refuse(path, "it cannot be examined (" + std::string(std::strerror(errno)) + ")");
    if (!S_ISREG(status.st_mode))
        refuse(path, notAFileReason(status.st_mode));
    if (static_cast<std::uint64_t>(status.st_size) > kMaxFileBytes)
        refuse(path, tooLarge());
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1)
        refuse(path, "it cannot be read (" + std::string(std::strerror(errno)) + ")");

    std::vector<std::uint8_t> bytes;
    constexpr std::size_t kChunk = 1 << 20;
    for (;;) {
        const std::size_t had = bytes.size();
        bytes.resize(had + kChunk);
        const ssize_t got = ::read(fd, bytes.data() + had, kChunk);
        if (got < 0 && errno == EINTR) {
            bytes.resize(had);
            continue;
        }
        if (got < 0)
            refuse(path, "it cannot be read (" + std::string(std::strerror(errno)) + ")");
        bytes.resize(had + static_cast<std::size_t>(got));
        if (got == 0)
            return bytes;
        // The file may have grown since it was looked at.
        if (bytes.size() > kMaxFileBytes)
            refuse(path, tooLarge());
    }
}

} // namespace

PictureSurface decodePicture(const std::string &name, std::span<const std::uint8_t> bytes)
{
    checkBitmap(name, bytes);

    const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char *>(bytes.data()),
                                                    static_cast<qsizetype>(bytes.size()));
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    reader.setAutoDetectImageFormat(false); // a bitmap or nothing: no other decoder ever sees the file
    reader.setAllocationLimit(kMaxPictureMiB);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        refuse(name, "its pixels cannot be decoded (" + reader.errorString().toStdString() + ")");

    // Only the part inside the view is converted, so a large picture costs no second full copy.
    image = image.copy(0, 0, std::min(image.width(), kViewSide), std::min(image.height(), kViewSide))
                .convertToFormat(QImage::Format_ARGB32);
    PictureSurface surface;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            surface.setColour(x, y, qRed(pixel) | (qGreen(pixel) << 8) | (qBlue(pixel) << 16));
        }
    }
    return surface;
}

PictureSurface loadPicture(const std::string &path)
{
    const std::vector<std::uint8_t> bytes = readFile(path);
    return decodePicture(path, bytes);
}

} // namespace waves
