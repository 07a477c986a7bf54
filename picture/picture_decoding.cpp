#include "picture/picture_decoding.h"

#include "picture/bitmap_check.h"
#include "picture/decoder_messages.h"
#include "picture/picture_loader.h"
#include "quoting/quoted_word.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <optional>

namespace waves {

namespace {

// Qt's reader of one format over a device, with the memory its decoder may take held to what a picture may take:
// the format is the one the signature named, and no other decoder ever sees the file.
void setUpReader(QImageReader &reader, QIODevice &device, const QByteArray &format)
{
    reader.setDevice(&device);
    reader.setFormat(format);
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(kMaxPictureMiB);
}

// Bytes in memory as a device to read from, without a copy of them.
class MemoryDevice {
public:
    explicit MemoryDevice(std::span<const std::uint8_t> bytes)
        : m_data(QByteArray::fromRawData(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size())))
    {
        m_buffer.setData(m_data);
        m_buffer.open(QIODevice::ReadOnly);
    }

    QIODevice &device() { return m_buffer; }

private:
    QByteArray m_data;
    QBuffer m_buffer;
};

QByteArray qtFormatOf(const PictureFormat &format)
{
    return QByteArray(format.qtFormat.data(), static_cast<qsizetype>(format.qtFormat.size()));
}

// The memory a picture of that size takes at 4 bytes a pixel, in MiB, rounded up.
std::uint64_t mebibytesFor(const QSize &size)
{
    const std::uint64_t bytes = static_cast<std::uint64_t>(size.width()) * static_cast<std::uint64_t>(size.height()) * 4;
    return (bytes + kBytesPerMiB - 1) / kBytesPerMiB;
}

std::string lackOfMemory(const QSize &size)
{
    return "there is not enough memory to decode it: its " + std::to_string(size.width()) + " x " +
           std::to_string(size.height()) + " pixels take " + std::to_string(mebibytesFor(size)) +
           " MiB; let the program use more memory (ulimit -v, ulimit -d) and open it again";
}

// Whether the memory for the decoded pixels could be had now: a decoder that cannot get it says only that it
// failed, which must not be taken for damage.
bool pixelsFitInMemory(const QSize &size)
{
    void *probe = std::malloc(static_cast<std::size_t>(mebibytesFor(size) * kBytesPerMiB));
    std::free(probe);
    return probe != nullptr;
}

// Why the decoder failed: the memory it could not have, or its own words where it said any.
std::string decodeFailure(const QImageReader &reader, const DecoderMessages &messages, const QSize &size)
{
    if (size.isValid() && !pixelsFitInMemory(size))
        return lackOfMemory(size);
    const std::optional<std::string> &damage = messages.damage();
    if (damage || !messages.messages().empty())
        return "its pixels cannot be decoded: the decoder says " + quotedText(damage ? *damage : messages.messages().front());
    return "its pixels cannot be decoded (" + reader.errorString().toStdString() + ")";
}

// The largest reduction that leaves the view at least one picture pixel for each of its own, and never less than
// the decoded pixels' memory allows: a photo too large for it whole is decoded at a size that is not. 1 for none.
int jpegReduction(const QSize &stored)
{
    int reduction = 1;
    for (int candidate : {8, 4, 2}) {
        if (std::min(stored.width(), stored.height()) / candidate >= kViewSide) {
            reduction = candidate;
            break;
        }
    }
    while (reduction < 8 && !fitsInMemory(stored.width() / reduction, stored.height() / reduction))
        reduction *= 2;
    return reduction;
}

// A colour channel shown with opacity alpha (0..255) over black, rounded to the nearest: c x alpha / 255 is never
// halfway between two integers, as 255 is odd.
std::uint32_t overBlack(std::uint32_t channel, std::uint32_t alpha)
{
    return (channel * alpha + 127) / 255;
}

// The picture in Format_RGB32, what is transparent in it shown over black. A picture of 32-bit pixels is converted
// in place: a copy of the largest would take as much again as the picture.
QImage opaqueOverBlack(QImage image)
{
    if (!image.hasAlphaChannel())
        return std::move(image).convertToFormat(QImage::Format_RGB32);
    QImage straight = std::move(image).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < straight.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(straight.scanLine(y));
        for (int x = 0; x < straight.width(); ++x) {
            const QRgb pixel = line[x];
            const auto alpha = static_cast<std::uint32_t>(qAlpha(pixel));
            line[x] = qRgb(static_cast<int>(overBlack(static_cast<std::uint32_t>(qRed(pixel)), alpha)),
                           static_cast<int>(overBlack(static_cast<std::uint32_t>(qGreen(pixel)), alpha)),
                           static_cast<int>(overBlack(static_cast<std::uint32_t>(qBlue(pixel)), alpha)));
        }
    }
    // Every alpha byte is 255 now: the same words are the picture in Format_RGB32.
    straight.reinterpretAsFormat(QImage::Format_RGB32);
    return straight;
}

// The reader set to decode whole blocks of reduction x reduction pixels (jpegReduction's); the few rows and
// columns at the bottom and right that fill no whole block are left out, so that no other scaling follows.
void decodeReduced(QImageReader &reader, const QSize &stored, int reduction)
{
    // Whole blocks only: QSize's own division would round a half block up.
    const QSize whole(stored.width() / reduction, stored.height() / reduction);
    reader.setClipRect(QRect(QPoint(0, 0), whole * reduction));
    reader.setScaledSize(whole);
}

void checkDecodedSize(const std::string &name, const QSize &size)
{
    if (size.width() <= 0 || size.height() <= 0)
        throw PictureError(name, noPixelsFault(size.width(), size.height()));
    checkClaimedSize(name, static_cast<std::uint64_t>(size.width()), static_cast<std::uint64_t>(size.height()));
}

} // namespace

QImage decodeBitmapImage(const std::string &name, std::span<const std::uint8_t> bytes)
{
    checkBitmap(name, bytes);
    MemoryDevice memory(bytes);
    return decodeCheckedBitmap(name, memory.device());
}

QImage decodeCheckedBitmap(const std::string &name, QIODevice &source)
{
    const DecoderMessages messages;
    QImageReader reader;
    setUpReader(reader, source, "bmp");
    QImage image;
    if (!reader.read(&image) || image.isNull())
        throw PictureError(name, decodeFailure(reader, messages, reader.size()));
    return image;
}

void checkPictureBytes(const std::string &name, std::span<const std::uint8_t> bytes, const PictureFormat &format)
{
    if (!QImageReader::supportedImageFormats().contains(qtFormatOf(format))) {
        const std::string formatName(format.name);
        throw PictureError(name, "it is a " + formatName + " picture, and the Qt image format plugin that reads " +
                                     formatName + " is not installed (Debian's qt6-image-formats-plugins has it)");
    }
    if (format.structureFault) {
        // A claimed size too large for the memory is a fault that a smaller copy mends.
        if (const std::optional<std::string> fault = format.structureFault(bytes))
            throw PictureError(name, *fault, fault->starts_with("it claims") ? smallerCopyAdvice(name) : std::string());
    }
}

QImage decodeCheckedPicture(const std::string &name, QIODevice &source, const PictureFormat &format)
{
    const DecoderMessages messages;
    QImageReader reader;
    setUpReader(reader, source, qtFormatOf(format));
    // Upright as the camera was held: the reader turns the picture after decoding it.
    reader.setAutoTransform(true);
    // The JPEG decoder's exact transform and smooth chroma, whatever Qt's default.
    reader.setQuality(100);
    const QSize stored = reader.size();
    if (stored.isValid()) {
        // A decoder that reduces as it decodes takes the memory of the reduced size.
        const int reduction = format.decodesReduced ? jpegReduction(stored) : 1;
        checkClaimedSize(name, static_cast<std::uint64_t>(stored.width()), static_cast<std::uint64_t>(stored.height()),
                         reduction);
        if (reduction > 1)
            decodeReduced(reader, stored, reduction);
    }
    QImage image;
    try {
        if (!reader.read(&image) || image.isNull())
            throw PictureError(name, decodeFailure(reader, messages, reader.scaledSize().isValid() ? reader.scaledSize() : stored));
        // Pixels the decoder made up for what the file lacks are no picture.
        if (messages.damage())
            throw PictureError(name, "its pixels are damaged: the decoder says " + quotedText(*messages.damage()));
        checkDecodedSize(name, image.size());
        const QSize size = image.size();
        // A bitmap's colours are taken as they stand, as start-up takes them, so that a 400 x 400 bitmap gives the
        // same planes either way.
        QImage shown = format.transparencyOverBlack ? opaqueOverBlack(std::move(image))
                                                    : std::move(image).convertToFormat(QImage::Format_ARGB32);
        // A conversion that cannot have its memory gives no picture at all, not an exception.
        if (shown.isNull())
            throw PictureError(name, lackOfMemory(size));
        return shown;
    } catch (const std::bad_alloc &) {
        throw PictureError(name, lackOfMemory(image.isNull() ? stored : image.size()));
    }
}

QImage decodePictureImage(const std::string &name, std::span<const std::uint8_t> bytes, const PictureFormat &format)
{
    checkPictureBytes(name, bytes, format);
    MemoryDevice memory(bytes);
    return decodeCheckedPicture(name, memory.device(), format);
}

} // namespace waves
