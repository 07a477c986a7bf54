/*
 * Decodes a bitmap file through Qt and copies its pixels into a fixed-size surface. Tests on the
 * path come first, then the size the reader reports, and only then the decode. Each failed test
 * throws through one helper, so the surface is created only once a whole image is in memory.
 */
#include "picture_loader.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <algorithm>

namespace waves {

namespace {

// Decoding a picture of the largest accepted size as 32-bit pixels stays below this.
constexpr int kAllocationLimitMiB = 1100;

[[noreturn]] void refuse(const std::string &path, const std::string &reason)
{
    throw PictureError("cannot load picture \"" + path + "\": " + reason);
}

} // namespace

PictureSurface loadPicture(const std::string &path)
{
    const QString fileName = QString::fromStdString(path);
    const QFileInfo info(fileName);
    if (!info.exists())
        refuse(path, "no such file");
    if (info.isDir())
        refuse(path, "it is a directory, not a file");
    if (!info.isReadable())
        refuse(path, "permission denied");

    QImageReader reader(fileName, "bmp");
    reader.setAutoDetectImageFormat(false); // a bitmap or nothing: no other decoder ever sees the file
    reader.setAllocationLimit(kAllocationLimitMiB);
    if (!reader.canRead())
        refuse(path, "not a BMP picture");
    // A size the reader cannot tell beforehand is invalid and passes this test; the decode below
    // then settles it, under the allocation limit.
    const QSize claimed = reader.size();
    if (claimed.isValid() && (claimed.width() > kMaxPictureSide || claimed.height() > kMaxPictureSide))
        refuse(path, "it claims " + std::to_string(claimed.width()) + " x " + std::to_string(claimed.height()) +
                         " pixels, more than " + std::to_string(kMaxPictureSide) + " on a side");
    QImage image;
    if (!reader.read(&image) || image.isNull())
        refuse(path, "not a readable BMP picture (" + reader.errorString().toStdString() + ")");

    // The cast of scan lines to QRgb below needs 32-bit pixels, whatever depth the file had.
    image = image.convertToFormat(QImage::Format_ARGB32);
    PictureSurface surface;
    const int width = std::min(image.width(), kViewSide);
    const int height = std::min(image.height(), kViewSide);
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = line[x];
            // Red takes the lowest byte: red 1, green 2, blue 3 gives 1 + 512 + 196608 = 197121.
            surface.setColour(x, y, qRed(pixel) | (qGreen(pixel) << 8) | (qBlue(pixel) << 16));
        }
    }
    return surface;
}

} // namespace waves
