/*
 * Builds bitmap files in memory and writes them to disk. The header goes down first with its size
 * fields still zero, the pixels are appended behind it, and only then are the sizes filled in,
 * since they come from the finished vector's length. The 24-bit encoder runs that sequence in
 * full, and its bytes go to disk in a single write.
 */
#include "bitmap/bitmap_file.h"

#include "bitmap/bitmap_layout.h"
#include "bitmap/little_endian.h"

#include <fstream>

namespace waves {

namespace {

// 72 / 0.0254 m is 2834.6, rounded up.
constexpr std::uint32_t kPixelsPerMetre = 2835; // 72 dots per inch

} // namespace

std::vector<std::uint8_t> startBitmapFile(int width, int storedHeight, int bitCount, std::uint32_t compression,
                                          std::uint32_t coloursUsed)
{
    // The zero fill also supplies the fields not set below, such as the reserved one.
    std::vector<std::uint8_t> bytes(bmp_field::kInfoEnd, 0);
    bytes[bmp_field::kType] = 'B';
    bytes[bmp_field::kType + 1] = 'M';
    putLittleEndian32(bytes, bmp_field::kHeaderSize, kBmpInfoHeaderBytes);
    putLittleEndian32(bytes, bmp_field::kWidth, static_cast<std::uint32_t>(width));
    // A negative height wraps to its two's complement form: -400 is stored as 0xFFFFFE70.
    putLittleEndian32(bytes, bmp_field::kHeight, static_cast<std::uint32_t>(storedHeight));
    putLittleEndian16(bytes, bmp_field::kPlanes, 1);
    putLittleEndian16(bytes, bmp_field::kBitCount, static_cast<std::uint32_t>(bitCount));
    putLittleEndian32(bytes, bmp_field::kCompression, compression);
    putLittleEndian32(bytes, bmp_field::kXPixelsPerMetre, kPixelsPerMetre);
    putLittleEndian32(bytes, bmp_field::kYPixelsPerMetre, kPixelsPerMetre);
    putLittleEndian32(bytes, bmp_field::kColoursUsed, coloursUsed);
    return bytes;
}

void finishBitmapFile(std::vector<std::uint8_t> &bytes, std::size_t pixelOffset)
{
    putLittleEndian32(bytes, bmp_field::kFileSize, static_cast<std::uint32_t>(bytes.size()));
    putLittleEndian32(bytes, bmp_field::kPixelOffset, static_cast<std::uint32_t>(pixelOffset));
    // pixelOffset must not exceed the size, or this subtraction wraps.
    putLittleEndian32(bytes, bmp_field::kImageSize, static_cast<std::uint32_t>(bytes.size() - pixelOffset));
}

std::vector<std::uint8_t> encodeBitmap24(const RgbPicture &picture, bool topDown)
{
    constexpr int kBitCount = 24;
    // Three pixels take 72 bits, so a row is 12 bytes: 9 of colour and 3 of padding.
    const auto rowBytes = static_cast<std::size_t>(bmpRowBytes(static_cast<std::uint64_t>(picture.width), kBitCount));
    std::vector<std::uint8_t> bytes =
        startBitmapFile(picture.width, topDown ? -picture.height : picture.height, kBitCount, kBmpRgb, 0);
    const std::size_t pixelOffset = bytes.size();
    bytes.reserve(pixelOffset + rowBytes * static_cast<std::size_t>(picture.height));
    for (int stored = 0; stored < picture.height; ++stored) {
        const int y = topDown ? stored : picture.height - 1 - stored;
        const std::size_t rowStart = bytes.size();
        for (int x = 0; x < picture.width; ++x) {
            const auto colour = static_cast<std::uint32_t>(picture.at(x, y));
            bytes.push_back(static_cast<std::uint8_t>(colour >> 16)); // blue
            bytes.push_back(static_cast<std::uint8_t>(colour >> 8));  // green
            bytes.push_back(static_cast<std::uint8_t>(colour));       // red
        }
        // Pads the row with zeros to its full stored length.
        bytes.resize(rowStart + rowBytes, 0);
    }
    finishBitmapFile(bytes, pixelOffset);
    return bytes;
}

bool writeFileBytes(const std::filesystem::path &path, std::span<const std::uint8_t> bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a late write error shows in the state tested
    // next; a failed open shows there too.
    file.close();
    return static_cast<bool>(file);
}

bool writeBitmap24(const std::filesystem::path &path, const RgbPicture &picture)
{
    return writeFileBytes(path, encodeBitmap24(picture));
}

} // namespace waves
