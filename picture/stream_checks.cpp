#include "picture/stream_checks.h"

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
    while (at + 1 < bytes.size()) {
        if (bytes[at] == kMarkerStart && bytes[at + 1] != 0 && !isRestart(bytes[at + 1]) && bytes[at + 1] != kMarkerStart)
            return at;
        ++at;
    }
    return bytes.size();
}

const std::string kCutShort = "the file is cut short: ";

} // namespace

std::optional<std::string> jpegShortfall(std::span<const std::uint8_t> bytes)
{
    std::size_t at = 2; // after the start-of-image marker that told the format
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
        if (isRestart(code) || code == kTemporary)
            continue;
        if (at + 2 > bytes.size())
            return kCutShort + "it ends inside a segment's header";
        const std::size_t length = static_cast<std::size_t>(bytes[at]) << 8 | bytes[at + 1];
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

std::optional<std::string> gifShortfall(std::span<const std::uint8_t> bytes)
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
        // The local colour table, then the code size byte, then the compressed pixels in sub-blocks.
        const std::size_t pixels = at + kImageDescriptorBytes + colourTableBytes(bytes[at + 9]) + 1;
        if (!afterSubBlocks(pixels))
            return kCutShort + "it ends inside its first picture's pixels";
        return std::nullopt;
    }
    return kCutShort + "it ends before its first picture";
}

} // namespace waves
