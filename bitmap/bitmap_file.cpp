#include "bitmap/bitmap_file.h"

#include <fstream>

namespace waves {

namespace {

constexpr std::uint32_t kFileHeaderBytes = 14;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kPixelsPerMetre = 2835; // 72 dots per inch

void appendLittleEndian(std::vector<std::uint8_t> &bytes, std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

} // namespace

std::vector<std::uint8_t> encodeBitmap24(const RgbPicture &picture, bool topDown)
{
    // Rows are padded to whole 32-bit words.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(picture.width) * 3 + 3) / 4 * 4;
    const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(picture.height);
    const std::uint32_t pixelOffset = kFileHeaderBytes + kInfoHeaderBytes;
    const std::int32_t storedHeight = topDown ? -picture.height : picture.height;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(pixelOffset + pixelBytes);
    bytes.push_back('B');
    bytes.push_back('M');
    appendLittleEndian(bytes, pixelOffset + pixelBytes, 4);
    appendLittleEndian(bytes, 0, 4); // reserved
    appendLittleEndian(bytes, pixelOffset, 4);
    appendLittleEndian(bytes, kInfoHeaderBytes, 4);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(picture.width), 4);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(storedHeight), 4);
    appendLittleEndian(bytes, 1, 2);  // planes
    appendLittleEndian(bytes, 24, 2); // bits a pixel
    appendLittleEndian(bytes, 0, 4);  // no compression
    appendLittleEndian(bytes, pixelBytes, 4);
    appendLittleEndian(bytes, kPixelsPerMetre, 4);
    appendLittleEndian(bytes, kPixelsPerMetre, 4);
    appendLittleEndian(bytes, 0, 4); // colours used
    appendLittleEndian(bytes, 0, 4); // colours important
    for (int stored = 0; stored < picture.height; ++stored) {
        const int y = topDown ? stored : picture.height - 1 - stored;
        const std::size_t rowStart = bytes.size();
        for (int x = 0; x < picture.width; ++x) {
            const auto colour = static_cast<std::uint32_t>(picture.at(x, y));
            bytes.push_back(static_cast<std::uint8_t>(colour >> 16)); // blue
            bytes.push_back(static_cast<std::uint8_t>(colour >> 8));  // green
            bytes.push_back(static_cast<std::uint8_t>(colour));       // red
        }
        bytes.resize(rowStart + rowBytes, 0);
    }
    return bytes;
}

bool writeFileBytes(const std::filesystem::path &path, std::span<const std::uint8_t> bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    return static_cast<bool>(file);
}

bool writeBitmap24(const std::filesystem::path &path, const RgbPicture &picture)
{
    return writeFileBytes(path, encodeBitmap24(picture));
}

} // namespace waves
