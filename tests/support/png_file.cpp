/*
 * Serialises a PngPicture into PNG bytes without using a compression library. encodePng lays the
 * samples out as filtered rows, storedZlib wraps those in uncompressed deflate blocks, and
 * appendChunk frames each part with its length and checksum. Sizes and sample counts are taken on
 * trust from the picture, so a test can also describe a file whose header disagrees with its
 * pixels.
 */
#include "tests/support/png_file.h"

#include <algorithm>
#include <span>
#include <string_view>

namespace waves {

namespace {

// Returns the running value without the final inversion, which the caller applies.
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0xffffffffu)
{
    for (std::uint8_t byte : bytes) {
        crc ^= byte;
        // Subtracting the lowest bit from 0 gives a mask of all ones or all zeros, so the
        // polynomial is mixed in only when the bit shifted out is 1.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc;
}

void appendBigEndian32(std::vector<std::uint8_t> &bytes, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

void appendChunk(std::vector<std::uint8_t> &file, std::string_view type, const std::vector<std::uint8_t> &data)
{
    appendBigEndian32(file, static_cast<std::uint32_t>(data.size()));
    // Taken after the length field, because a chunk's checksum covers its type and data but not
    // its length.
    const std::size_t typeAt = file.size();
    file.insert(file.end(), type.begin(), type.end());
    file.insert(file.end(), data.begin(), data.end());
    const std::uint32_t crc = crc32(std::span<const std::uint8_t>(file).subspan(typeAt)) ^ 0xffffffffu;
    appendBigEndian32(file, crc);
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::vector<std::uint8_t> storedZlib(const std::vector<std::uint8_t> &data)
{
    std::vector<std::uint8_t> stream = {0x78, 0x01};
    constexpr std::size_t kLongestBlock = 65535;
    std::size_t at = 0;
    // Runs at least once, so empty data still gets the final block that a deflate stream needs.
    // 70000 bytes become a block of 65535, the most a 16-bit length can hold, and a last one of
    // 4465.
    do {
        const std::size_t length = std::min(kLongestBlock, data.size() - at);
        const bool last = at + length == data.size();
        stream.push_back(last ? 1 : 0);
        const auto len = static_cast<std::uint16_t>(length);
        const auto nlen = static_cast<std::uint16_t>(~len);
        // Deflate stores the length and its complement low byte first, unlike the big-endian
        // numbers elsewhere in the file.
        for (std::uint16_t value : {len, nlen}) {
            stream.push_back(static_cast<std::uint8_t>(value & 0xff));
            stream.push_back(static_cast<std::uint8_t>(value >> 8));
        }
        stream.insert(stream.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                      data.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < data.size());
    // The Adler-32 checksum is taken over the uncompressed data. Reducing at every byte keeps both
    // sums below 65521, so they fit the two 16-bit halves joined below.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    appendBigEndian32(stream, (b << 16) | a);
    return stream;
}

int channelsOf(PngPicture::ColourType type)
{
    switch (type) {
    case PngPicture::Grey: return 1;
    case PngPicture::Rgb: return 3;
    case PngPicture::Palette: return 1;
    case PngPicture::GreyAlpha: return 2;
    case PngPicture::Rgba: return 4;
    }
    return 0;
}

} // namespace

PngPicture pngOfSamples(int width, int height, PngPicture::ColourType type, int bitDepth,
                        const std::function<std::vector<std::uint16_t>(int x, int y)> &samplesAt)
{
    PngPicture picture;
    picture.width = width;
    picture.height = height;
    picture.colourType = type;
    picture.bitDepth = bitDepth;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Must yield as many samples as the colour type has channels, since encodePng finds
            // pixels by counting; a wrong number would shift all that follow.
            const std::vector<std::uint16_t> samples = samplesAt(x, y);
            picture.samples.insert(picture.samples.end(), samples.begin(), samples.end());
        }
    return picture;
}

std::vector<std::uint8_t> encodePng(const PngPicture &picture)
{
    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    // A claimed size changes only the header; the rows below still follow the real width and
    // height.
    const auto [width, height] = picture.claimedSize.value_or(
        std::pair{static_cast<std::uint32_t>(picture.width), static_cast<std::uint32_t>(picture.height)});
    appendBigEndian32(header, width);
    appendBigEndian32(header, height);
    header.push_back(static_cast<std::uint8_t>(picture.bitDepth));
    header.push_back(picture.colourType);
    header.insert(header.end(), {0, 0, 0}); // deflate, adaptive filtering, no interlace
    appendChunk(file, "IHDR", header);
    // PNG wants the palette before the transparency, and both before the pixel data.
    if (!picture.palette.empty()) {
        std::vector<std::uint8_t> palette;
        for (const auto &entry : picture.palette)
            palette.insert(palette.end(), entry.begin(), entry.end());
        appendChunk(file, "PLTE", palette);
    }
    if (!picture.transparency.empty())
        appendChunk(file, "tRNS", picture.transparency);

    std::vector<std::uint8_t> rows;
    const std::size_t rowSamples = static_cast<std::size_t>(picture.width) * channelsOf(picture.colourType);
    for (int y = 0; y < picture.height; ++y) {
        rows.push_back(0); // no filter
        for (std::size_t i = 0; i < rowSamples; ++i) {
            const std::uint16_t sample = picture.samples[static_cast<std::size_t>(y) * rowSamples + i];
            // 16-bit samples go high byte first, so 0x1234 is written as 0x12, 0x34; at depth 8
            // only the low byte is kept.
            if (picture.bitDepth == 16)
                rows.push_back(static_cast<std::uint8_t>(sample >> 8));
            rows.push_back(static_cast<std::uint8_t>(sample & 0xff));
        }
    }
    appendChunk(file, "IDAT", storedZlib(rows));
    appendChunk(file, "IEND", {});
    return file;
}

} // namespace waves
