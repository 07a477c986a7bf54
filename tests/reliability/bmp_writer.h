#pragma once

#include "bitmap/bitmap_file.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace waves::testing {

/// Compression codes of the bitmap info header.
enum BmpCompression : std::uint32_t {
    kBiRgb = 0,
    kBiRle8 = 1,
    kBiRle4 = 2,
    kBiBitfields = 3,
};

/// Byte offsets of the fields of a bitmap with the common 40-byte info header.
namespace bmp_field {
inline constexpr std::size_t kType = 0;
inline constexpr std::size_t kFileSize = 2;
inline constexpr std::size_t kReserved = 6;
inline constexpr std::size_t kPixelOffset = 10;
inline constexpr std::size_t kHeaderSize = 14;
inline constexpr std::size_t kWidth = 18;
inline constexpr std::size_t kHeight = 22;
inline constexpr std::size_t kPlanes = 26;
inline constexpr std::size_t kBitCount = 28;
inline constexpr std::size_t kCompression = 30;
inline constexpr std::size_t kImageSize = 34;
inline constexpr std::size_t kXPixelsPerMetre = 38;
inline constexpr std::size_t kYPixelsPerMetre = 42;
inline constexpr std::size_t kColoursUsed = 46;
inline constexpr std::size_t kColoursImportant = 50;
/// First byte after the 40-byte info header: the palette or the colour masks.
inline constexpr std::size_t kInfoEnd = 54;
} // namespace bmp_field

/// A palette picture: indices into the palette, top row first.
struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices;  // row-major, width * height
    std::vector<std::int32_t> palette; // colour values 0x00BBGGRR

    /// The same picture with every index looked up.
    RgbPicture toRgb() const;
};

/// How the pixels of a true-colour bitmap other than 24 bits are stored; 24-bit files come from encodeBitmap24,
/// the writer of the sample picture.
enum class TrueColourLayout {
    Rgb555,       ///< 16 bits, no masks
    Rgb565,       ///< 16 bits with colour masks
    Bgrx32,       ///< 32 bits, no masks
    Bgrx32Masks,  ///< 32 bits with colour masks
};

/// A true-colour bitmap file of the picture; topDown stores the rows top first (negative height).
std::vector<std::uint8_t> writeTrueColourBmp(const RgbPicture &picture, TrueColourLayout layout, bool topDown = false);

/// A palette bitmap file with 1, 4 or 8 bits an index; compression kBiRle8 (8 bits) or kBiRle4 (4 bits) run-length
/// encodes the rows.
std::vector<std::uint8_t> writeIndexedBmp(const IndexedPicture &picture, int bitCount,
                                          BmpCompression compression = kBiRgb);

/// A 24-bit bitmap with the 12-byte core header of the oldest bitmap files: encodeBitmap24's pixels under the
/// older header.
std::vector<std::uint8_t> writeCoreHeaderBmp(const RgbPicture &picture);

/// Writes a little-endian 16-bit field, for building and for damaging files.
void put16(std::vector<std::uint8_t> &bytes, std::size_t at, std::uint32_t value);
/// Writes a little-endian 32-bit field.
void put32(std::vector<std::uint8_t> &bytes, std::size_t at, std::uint32_t value);

} // namespace waves::testing
