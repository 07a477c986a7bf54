#include "picture/stream_checks.h"

#include "bitmap/little_endian.h"
#include "picture/picture_loader.h"
#include "picture/png_pixel_data.h"

#include <zlib.h>

#include <algorithm>

namespace waves {

namespace {

constexpr std::uint8_t kMarkerStart = 0xff;
constexpr std::uint8_t kStartOfScan = 0xda;
constexpr std::uint8_t kEndOfImage = 0xd9;
constexpr std::uint8_t kFirstRestart = 0xd0;
constexpr std::uint8_t kLastRestart = 0xd7;
constexpr std::uint8_t kTemporary = 0x01;

bool isRestart(std::uint8_t code)
{
    return code >= kFirstRestart && code <= kLastRestart;
}

// The first byte after the compressed pixels that begin at `at`: a marker other than a restart marker, which the
// pixels may hold, or a stuffed 0xff 0x00, which stands for a data byte 0xff.
std::size_t endOfCompressedPixels(std::span<const std::uint8_t> bytes, std::size_t at)
{
    // Stopping one byte early keeps bytes[at + 1] in range. Without a marker the result is the
    // file size, which the caller reports as a cut.
    while (at + 1 < bytes.size()) {
        // In ff 00 ff d0 ff ff d9 the scan passes the stuffed byte, the restart marker and the
        // fill byte, and stops at index 5, the 0xff right before the code.
        if (bytes[at] == kMarkerStart && bytes[at + 1] != 0 && !isRestart(bytes[at + 1]) && bytes[at + 1] != kMarkerStart)
            return at;
        ++at;
    }
    return bytes.size();
}

const std::string kCutShort = "the file is cut short: ";

// A JPEG's scans each go over every pixel of the picture again, so their number bounds the decoder's work: libjpeg's
// own progressive scripts write 6 scans for grey, 10 for colour and 18 for four components, and other encoders'
// scripts are of the same kind. At 100, the largest picture the memory cap lets in decodes in about half a
// second more than at 18; a file that repeats one scan thousands of times would take minutes.
constexpr int kMostJpegScans = 100;

// PNG's check sum of the chunk's type and data: zlib's CRC-32.
std::uint32_t checkSum(std::span<const std::uint8_t> bytes)
{
    return static_cast<std::uint32_t>(::crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
}

} // namespace

std::optional<std::string> jpegStructureFault(std::span<const std::uint8_t> bytes)
{
    std::size_t at = 2; // after the start-of-image marker that told the format
    int scans = 0;
    while (at < bytes.size()) {
        if (bytes[at] != kMarkerStart)
            return "its data is damaged: byte " + std::to_string(at) + " should begin a marker";
        while (at < bytes.size() && bytes[at] == kMarkerStart) // any number of fill bytes may stand before a code
            ++at;
        if (at >= bytes.size())
            break;
        const std::uint8_t code = bytes[at++];
        if (code == kEndOfImage)
            return std::nullopt;
        if (code == kStartOfScan && ++scans > kMostJpegScans)
            return "it holds more than " + std::to_string(kMostJpegScans) +
                   " scans of compressed pixels, more than any encoder writes: decoding them all would hold the "
                   "program up";
        if (isRestart(code) || code == kTemporary)
            continue;
        if (at + 2 > bytes.size())
            return kCutShort + "it ends inside a segment's header";
        const std::size_t length = readBigEndian16(bytes, at);
        if (length < 2)
            return "its data is damaged: a segment at byte " + std::to_string(at) + " claims a length of " +
                   std::to_string(length);
        if (at + length > bytes.size())
            return kCutShort + "it ends inside a segment";
        at += length;
        if (code == kStartOfScan) {
            at = endOfCompressedPixels(bytes, at);
            if (at >= bytes.size())
                return kCutShort + "it ends inside its compressed pixels";
        }
    }
    return kCutShort + "it ends before its end marker";
}

std::optional<std::string> pngStructureFault(std::span<const std::uint8_t> bytes)
{
    constexpr std::size_t kSignatureBytes = 8;
    constexpr std::size_t kHeaderDataBytes = 13;
    std::size_t at = kSignatureBytes;
    std::optional<PngHeader> header;
    bool palette = false;
    std::vector<std::span<const std::uint8_t>> pixels;
    while (at + 12 <= bytes.size()) {
        const std::uint32_t length = readBigEndian32(bytes, at);
        const std::string type(reinterpret_cast<const char *>(bytes.data() + at + 4), 4);
        if (length > 0x7fffffffu)
            return "its data is damaged: chunk " + type + " claims " + std::to_string(length) + " bytes";
        if (at + 12 + length > bytes.size())
            return kCutShort + "it ends inside its " + type + " chunk";
        if (!header) {
            if (type != "IHDR" || length != kHeaderDataBytes)
                return "its data is damaged: it does not begin with its header chunk";
            header = PngHeader{readBigEndian32(bytes, at + 8), readBigEndian32(bytes, at + 12), bytes[at + 16],
                               bytes[at + 17], bytes[at + 20]};
            if (header->width == 0 || header->height == 0)
                return noPixelsFault(header->width, header->height);
            if (std::optional<std::string> fault = pngHeaderFault(*header))
                return fault;
        }
        // Critical chunks, named with a capital first, are what the picture is made of.
        const bool critical = type[0] >= 'A' && type[0] <= 'Z';
        if (critical && checkSum(bytes.subspan(at + 4, length + 4)) != readBigEndian32(bytes, at + 8 + length))
            return "its data is damaged: the check sum of its " + type + " chunk does not match";
        palette = palette || type == "PLTE";
        if (type == "IDAT" && header->colourType == 3 && !palette)
            return "its data is damaged: its pixels pick colours from a palette that does not come before them";
        if (type == "IDAT")
            pixels.push_back(bytes.subspan(at + 8, length));
        if (type == "IEND")
            return claimedSizeFault(header->width, header->height) ? std::nullopt : pngPixelDataFault(*header, pixels);
        at += 12 + length;
    }
    return kCutShort + "it ends before its end chunk";
}

namespace {

// A TIFF file's numbers, in the byte order its header names.
class TiffReader {
public:
    explicit TiffReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes), m_little(bytes[0] == 'I') {}

    /// The unsigned number of size bytes (2 or 4, a SHORT or a LONG) at byte at, which must lie in the file.
    std::uint32_t read(std::size_t at, int size) const
    {
        if (size == 2)
            return m_little ? readLittleEndian16(m_bytes, at) : readBigEndian16(m_bytes, at);
        return m_little ? readLittleEndian32(m_bytes, at) : readBigEndian32(m_bytes, at);
    }

private:
    std::span<const std::uint8_t> m_bytes;
    bool m_little;
};

// The values of a directory entry of SHORT or LONG numbers: in the entry itself when they fit in 4 bytes.
struct TiffValues {
    std::size_t at = 0;
    std::size_t count = 0;
    int size = 0;
};

// What the first directory says of the pixels: the picture's size and where its strips or tiles lie.
struct TiffPixels {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    TiffValues offsets;
    TiffValues lengths;
};

constexpr std::size_t kTiffEntryBytes = 12;

// The entries of the first directory, which lies whole in the file, at byte directory; the reason when the values
// of an entry that matters lie past the end of the file.
std::optional<std::string> readTiffDirectory(std::span<const std::uint8_t> bytes, const TiffReader &tiff,
                                             std::size_t directory, TiffPixels &pixels)
{
    constexpr std::uint16_t kWidthTag = 256;
    constexpr std::uint16_t kHeightTag = 257;
    constexpr std::uint16_t kStripOffsetsTag = 273;
    constexpr std::uint16_t kStripBytesTag = 279;
    constexpr std::uint16_t kTileOffsetsTag = 324;
    constexpr std::uint16_t kTileBytesTag = 325;
    constexpr std::uint16_t kShort = 3;
    constexpr std::uint16_t kLong = 4;
    const std::size_t entries = tiff.read(directory, 2);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t entry = directory + 2 + i * kTiffEntryBytes;
        const auto tag = static_cast<std::uint16_t>(tiff.read(entry, 2));
        const auto type = static_cast<std::uint16_t>(tiff.read(entry + 2, 2));
        if (type != kShort && type != kLong)
            continue;
        const int size = type == kShort ? 2 : 4;
        const std::size_t count = tiff.read(entry + 4, 4);
        const std::size_t at = count * static_cast<std::size_t>(size) <= 4 ? entry + 8 : tiff.read(entry + 8, 4);
        if (count > bytes.size() || at + count * static_cast<std::size_t>(size) > bytes.size())
            return kCutShort + "it ends inside the values of its tag " + std::to_string(tag);
        const TiffValues values{at, count, size};
        if (tag == kWidthTag)
            pixels.width = tiff.read(at, size);
        else if (tag == kHeightTag)
            pixels.height = tiff.read(at, size);
        else if (tag == kStripOffsetsTag || tag == kTileOffsetsTag)
            pixels.offsets = values;
        else if (tag == kStripBytesTag || tag == kTileBytesTag)
            pixels.lengths = values;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> tiffStructureFault(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 8)
        return kCutShort + "it ends inside its header";
    const TiffReader tiff(bytes);
    const std::size_t directory = tiff.read(4, 4);
    if (directory + 2 > bytes.size())
        return kCutShort + "its first directory would lie at byte " + std::to_string(directory) + ", past its end";
    if (directory + 2 + tiff.read(directory, 2) * kTiffEntryBytes > bytes.size())
        return kCutShort + "it ends inside its first directory";
    TiffPixels pixels;
    if (std::optional<std::string> fault = readTiffDirectory(bytes, tiff, directory, pixels))
        return fault;
    if (pixels.width == 0 || pixels.height == 0)
        return noPixelsFault(pixels.width, pixels.height);
    const TiffValues &offsets = pixels.offsets;
    const TiffValues &lengths = pixels.lengths;
    for (std::size_t k = 0; k < std::min(offsets.count, lengths.count); ++k) {
        const std::uint64_t start = tiff.read(offsets.at + k * static_cast<std::size_t>(offsets.size), offsets.size);
        const std::uint64_t length = tiff.read(lengths.at + k * static_cast<std::size_t>(lengths.size), lengths.size);
        if (start + length > bytes.size())
            return kCutShort + "its pixels run to byte " + std::to_string(start + length) + " of a " +
                   std::to_string(bytes.size()) + "-byte file";
    }
    return std::nullopt;
}

namespace {

// Why a GIF frame, whose place on the screen the 8 bytes give (left, top, width, height), cannot be shown: it has no
// pixels or does not lie on the screen. GIF lays every frame on its screen; a decoder that widened the screen to a
// frame claimed to lie at 60000, 60000 would take what such a screen takes.
std::optional<std::string> gifFramePlaceFault(std::span<const std::uint8_t> place, std::uint32_t screenWidth,
                                              std::uint32_t screenHeight)
{
    const std::uint32_t left = readLittleEndian16(place, 0), top = readLittleEndian16(place, 2);
    const std::uint32_t width = readLittleEndian16(place, 4), height = readLittleEndian16(place, 6);
    const std::string frame = std::to_string(width) + " x " + std::to_string(height) + " at " + std::to_string(left) +
                              ", " + std::to_string(top);
    if (width == 0 || height == 0)
        return "its data is damaged: its first picture has no pixels (" + frame + ")";
    if (left + width > screenWidth || top + height > screenHeight)
        return "its data is damaged: its first picture (" + frame + ") does not lie on its " +
               std::to_string(screenWidth) + " x " + std::to_string(screenHeight) + " screen";
    return std::nullopt;
}

} // namespace

std::optional<std::string> gifStructureFault(std::span<const std::uint8_t> bytes)
{
    constexpr std::size_t kScreenEnd = 13;        // the signature and the logical screen descriptor
    constexpr std::uint8_t kColourTableFlag = 0x80;
    constexpr std::uint8_t kExtension = 0x21;
    constexpr std::uint8_t kImage = 0x2c;
    constexpr std::uint8_t kTrailer = 0x3b;
    constexpr std::size_t kImageDescriptorBytes = 10;
    const auto colourTableBytes = [](std::uint8_t flags) {
        return (flags & kColourTableFlag) ? std::size_t{3} << ((flags & 0x07) + 1) : std::size_t{0};
    };
    // Sub-blocks, each a length byte and that many bytes, up to one of length 0; the byte after it, or nullopt.
    const auto afterSubBlocks = [&](std::size_t at) -> std::optional<std::size_t> {
        while (at < bytes.size()) {
            const std::size_t length = bytes[at];
            at += 1 + length;
            if (length == 0)
                return at;
        }
        return std::nullopt;
    };

    if (bytes.size() < kScreenEnd)
        return kCutShort + "it ends inside its header";
    // The decoder makes the whole logical screen, however small the frames on it.
    const std::uint32_t screenWidth = readLittleEndian16(bytes, 6);
    const std::uint32_t screenHeight = readLittleEndian16(bytes, 8);
    if (screenWidth == 0 || screenHeight == 0)
        return noPixelsFault(screenWidth, screenHeight);
    if (std::optional<std::string> fault = claimedSizeFault(screenWidth, screenHeight))
        return fault;
    std::size_t at = kScreenEnd + colourTableBytes(bytes[10]);
    while (at < bytes.size()) {
        const std::uint8_t block = bytes[at];
        if (block == kTrailer)
            return "it holds no picture, only its header";
        if (block == kExtension) {
            const std::optional<std::size_t> next = afterSubBlocks(at + 2);
            if (!next)
                return kCutShort + "it ends inside an extension block";
            at = *next;
            continue;
        }
        if (block != kImage)
            return "its data is damaged: byte " + std::to_string(at) + " begins no block a GIF file has";
        if (at + kImageDescriptorBytes > bytes.size())
            return kCutShort + "it ends inside its first picture's descriptor";
        if (std::optional<std::string> fault = gifFramePlaceFault(bytes.subspan(at + 1, 8), screenWidth, screenHeight))
            return fault;
        // The local colour table, then the code size byte, then the compressed pixels in sub-blocks.
        const std::size_t pixels = at + kImageDescriptorBytes + colourTableBytes(bytes[at + 9]) + 1;
        if (!afterSubBlocks(pixels))
            return kCutShort + "it ends inside its first picture's pixels";
        return std::nullopt;
    }
    return kCutShort + "it ends before its first picture";
}

std::optional<std::string> webpStructureFault(std::span<const std::uint8_t> bytes)
{
    // The RIFF header: "RIFF", the length of what follows it, "WEBP".
    constexpr std::size_t kHeaderBytes = 12;
    if (bytes.size() < kHeaderBytes)
        return kCutShort + "it ends inside its header";
    const std::uint64_t length = readLittleEndian32(bytes, 4);
    if (length + 8 > bytes.size())
        return kCutShort + "it holds " + std::to_string(bytes.size()) + " of the " + std::to_string(length + 8) +
               " bytes its header claims";
    // A simple file's one chunk of pixels begins as its kind says: lossy pixels with their start code after the
    // 3-byte frame tag, lossless ones with their signature byte. The decoder refuses either without a word.
    constexpr std::size_t kChunkData = kHeaderBytes + 8;
    const std::string_view kind(reinterpret_cast<const char *>(bytes.data() + kHeaderBytes), 4);
    const bool lossyFails = kind == "VP8 " && bytes.size() >= kChunkData + 6 &&
                            !(bytes[kChunkData + 3] == 0x9d && bytes[kChunkData + 4] == 0x01 && bytes[kChunkData + 5] == 0x2a);
    const bool losslessFails = kind == "VP8L" && bytes.size() > kChunkData && bytes[kChunkData] != 0x2f;
    if (lossyFails || losslessFails)
        return "its data is damaged: its pixels do not begin as " +
               std::string(kind == "VP8L" ? "lossless" : "lossy") + " WebP pixels do";
    return std::nullopt;
}

} // namespace waves
