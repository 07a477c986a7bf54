#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace waves {

/// A picture of any size as colour values 0x00BBGGRR, the program's own colour format, top row first.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::int32_t> colours; ///< row-major, width * height

    /// Colour of column x, row y.
    std::int32_t at(int x, int y) const { return colours[static_cast<std::size_t>(y) * width + x]; }
};

/// The width x height picture whose colour at (x, y) is colourAt(x, y), a value 0x00BBGGRR.
template <typename ColourAt>
RgbPicture makeRgbPicture(int width, int height, ColourAt colourAt)
{
    RgbPicture picture{width, height, {}};
    picture.colours.reserve(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.colours.push_back(colourAt(x, y));
    return picture;
}

/// The file header and the 40-byte info header of a bitmap file at 72 dots per inch, ready for a palette or colour
/// masks and the pixels to be appended; storedHeight is negative for rows stored top first, compression a
/// BmpCompression. The sizes and the pixel offset are left for finishBitmapFile.
std::vector<std::uint8_t> startBitmapFile(int width, int storedHeight, int bitCount, std::uint32_t compression,
                                          std::uint32_t coloursUsed);

/// Records the file's size, where its pixels begin and their size, once everything is written.
void finishBitmapFile(std::vector<std::uint8_t> &bytes, std::size_t pixelOffset);

/// The bytes of an uncompressed 24-bit bitmap file of the picture, with the common 40-byte info header and
/// 72 dots per inch; rows stored bottom first, or top first (a negative height) with topDown.
std::vector<std::uint8_t> encodeBitmap24(const RgbPicture &picture, bool topDown = false);

/// Writes the bytes to path, replacing any file there; false when they cannot all be written.
bool writeFileBytes(const std::filesystem::path &path, std::span<const std::uint8_t> bytes);

/// Writes the picture as a 24-bit bitmap file; false when it cannot be written.
bool writeBitmap24(const std::filesystem::path &path, const RgbPicture &picture);

} // namespace waves
