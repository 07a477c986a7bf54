#pragma once

#include "bitmap/bitmap_file.h"
#include "bitmap/bitmap_layout.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace waves::testing {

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

/// A palette bitmap file with 1, 4 or 8 bits an index; compression kBmpRle8 (8 bits) or kBmpRle4 (4 bits) run-length
/// encodes the rows.
std::vector<std::uint8_t> writeIndexedBmp(const IndexedPicture &picture, int bitCount,
                                          BmpCompression compression = kBmpRgb);

/// A 24-bit bitmap with the 12-byte core header of the oldest bitmap files: encodeBitmap24's pixels under the
/// older header.
std::vector<std::uint8_t> writeCoreHeaderBmp(const RgbPicture &picture);

} // namespace waves::testing
