#include "tests/support/qt_picture_files.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <stdexcept>

namespace waves {

namespace {

QImage toQImage(const RgbPicture &picture)
{
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::int32_t colour = picture.at(x, y);
            image.setPixel(x, y, qRgb(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff));
        }
    return image;
}

std::vector<std::uint8_t> written(const QImage &image, const char *format, int quality, bool progressive = false)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        return {};
    return {data.begin(), data.end()};
}

// A JPEG's segments up to its first scan, each with its marker code, and the scan's compressed pixels.
struct JpegParts {
    struct Segment {
        std::uint8_t code;
        std::vector<std::uint8_t> body; // after the two length bytes
    };
    std::vector<Segment> segments;
    std::vector<std::uint8_t> scan;     // the first scan's compressed pixels, up to the end marker
};

JpegParts jpegParts(std::span<const std::uint8_t> jpeg)
{
    JpegParts parts;
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xff) {
        const std::uint8_t code = jpeg[at + 1];
        const std::size_t length = static_cast<std::size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3];
        parts.segments.push_back({code, {jpeg.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                         jpeg.begin() + static_cast<std::ptrdiff_t>(at + 2 + length)}});
        at += 2 + length;
        if (code == 0xda) {
            // A one-scan file: its pixels run to the end marker.
            parts.scan.assign(jpeg.begin() + static_cast<std::ptrdiff_t>(at), jpeg.end() - 2);
            return parts;
        }
    }
    throw std::runtime_error("not a JPEG file of one scan");
}

void appendSegment(std::vector<std::uint8_t> &file, std::uint8_t code, const std::vector<std::uint8_t> &body)
{
    const std::size_t length = body.size() + 2;
    file.insert(file.end(), {0xff, code, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length & 0xff)});
    file.insert(file.end(), body.begin(), body.end());
}

} // namespace

std::vector<std::uint8_t> withJpegFrameSize(std::vector<std::uint8_t> jpeg, int width, int height)
{
    for (std::size_t at = 2; at + 9 < jpeg.size(); ++at)
        if (jpeg[at] == 0xff && (jpeg[at + 1] == 0xc0 || jpeg[at + 1] == 0xc2)) {
            jpeg[at + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[at + 6] = static_cast<std::uint8_t>(height & 0xff);
            jpeg[at + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[at + 8] = static_cast<std::uint8_t>(width & 0xff);
            break;
        }
    return jpeg;
}

std::vector<std::uint8_t> qtPictureBytes(const RgbPicture &picture, const char *format, int quality, bool progressive)
{
    return written(toQImage(picture), format, quality, progressive);
}

std::vector<std::uint8_t> greyJpegBytes(const RgbPicture &picture, int quality)
{
    QImage grey(picture.width, picture.height, QImage::Format_Grayscale8);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            grey.scanLine(y)[x] = static_cast<uchar>(picture.at(x, y) & 0xff);
    return written(grey, "jpeg", quality);
}

std::vector<std::uint8_t> withExifOrientation(std::span<const std::uint8_t> jpeg, int orientation)
{
    // "Exif", a big-endian TIFF header, and one directory of one entry: tag 0x0112, a SHORT, one value.
    const std::vector<std::uint8_t> exif = {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 0x2a, 0, 0, 0, 8, 0, 1,
                                            0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, static_cast<std::uint8_t>(orientation), 0, 0,
                                            0, 0, 0, 0};
    std::size_t insertAt = 2;
    if (jpeg.size() > 6 && jpeg[2] == 0xff && jpeg[3] == 0xe0) // after the JFIF segment, where Exif readers look
        insertAt = 4 + (static_cast<std::size_t>(jpeg[4]) << 8 | jpeg[5]);
    std::vector<std::uint8_t> tagged(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(insertAt));
    appendSegment(tagged, 0xe1, exif);
    tagged.insert(tagged.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(insertAt), jpeg.end());
    return tagged;
}

std::vector<std::uint8_t> cmykJpegFromGrey(std::span<const std::uint8_t> greyJpeg)
{
    const JpegParts parts = jpegParts(greyJpeg);
    std::vector<std::uint8_t> file = {0xff, 0xd8};
    // Adobe's segment, transform 0: the four components are CMYK as stored.
    appendSegment(file, 0xee, {'A', 'd', 'o', 'b', 'e', 0, 100, 0, 0, 0, 0, 0});
    for (const JpegParts::Segment &segment : parts.segments) {
        if (segment.code == 0xdb || segment.code == 0xc4) // quantisation and Huffman tables, as they are
            appendSegment(file, segment.code, segment.body);
        if (segment.code == 0xc0) {
            // The frame: precision, height and width as the grey's, then four components like its one.
            std::vector<std::uint8_t> frame(segment.body.begin(), segment.body.begin() + 5);
            frame.push_back(4);
            for (std::uint8_t id = 1; id <= 4; ++id)
                frame.insert(frame.end(), {id, segment.body[7], segment.body[8]});
            appendSegment(file, 0xc0, frame);
        }
    }
    const std::vector<std::uint8_t> &greyScan = parts.segments.back().body; // one component, its tables, the band
    for (std::uint8_t id = 1; id <= 4; ++id) {
        appendSegment(file, 0xda, {1, id, greyScan[2], greyScan[3], greyScan[4], greyScan[5]});
        file.insert(file.end(), parts.scan.begin(), parts.scan.end());
    }
    file.insert(file.end(), {0xff, 0xd9});
    return file;
}

} // namespace waves
