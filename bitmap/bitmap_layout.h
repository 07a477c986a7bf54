#pragma once

#include <cstddef>
#include <cstdint>

namespace waves {

/// Compression codes of a bitmap's info header.
enum BmpCompression : std::uint32_t {
    kBmpRgb = 0,       ///< uncompressed
    kBmpRle8 = 1,      ///< run-length encoded 8-bit indices
    kBmpRle4 = 2,      ///< run-length encoded 4-bit indices
    kBmpBitfields = 3, ///< uncompressed 16- or 32-bit pixels with colour masks
};

/// Byte offsets, from the start of the file, of the fields of the file header and the common 40-byte info
/// header that follows it; all fields are little-endian.
namespace bmp_field {
inline constexpr std::size_t kType = 0;       ///< 16 bits: "BM"
inline constexpr std::size_t kFileSize = 2;   ///< 32 bits
inline constexpr std::size_t kReserved = 6;   ///< 32 bits
inline constexpr std::size_t kPixelOffset = 10; ///< 32 bits: where the pixel data begins
/// First byte after the file header: the info header, which begins with its own size.
inline constexpr std::size_t kFileHeaderEnd = 14;
inline constexpr std::size_t kHeaderSize = 14; ///< 32 bits: the info header's size in bytes
inline constexpr std::size_t kWidth = 18;      ///< 32 bits, signed
inline constexpr std::size_t kHeight = 22;     ///< 32 bits, signed: negative for rows stored top first
inline constexpr std::size_t kPlanes = 26;     ///< 16 bits
inline constexpr std::size_t kBitCount = 28;   ///< 16 bits
inline constexpr std::size_t kCompression = 30; ///< 32 bits: a BmpCompression
inline constexpr std::size_t kImageSize = 34;  ///< 32 bits: the pixel data's size in bytes
inline constexpr std::size_t kXPixelsPerMetre = 38;
inline constexpr std::size_t kYPixelsPerMetre = 42;
inline constexpr std::size_t kColoursUsed = 46; ///< 32 bits: palette entries, 0 for as many as the bits can pick
inline constexpr std::size_t kColoursImportant = 50;
/// First byte after the 40-byte info header: the palette or the colour masks.
inline constexpr std::size_t kInfoEnd = 54;
} // namespace bmp_field

/// Byte offsets, from the start of the file, of the fields of the oldest info header, the 12-byte core header,
/// all 16 bits wide but its size; the file header before it is the same.
namespace bmp_core_field {
inline constexpr std::size_t kHeaderSize = 14; ///< 32 bits: 12
inline constexpr std::size_t kWidth = 18;
inline constexpr std::size_t kHeight = 20;
inline constexpr std::size_t kPlanes = 22;
inline constexpr std::size_t kBitCount = 24;
/// First byte after the core header: its palette.
inline constexpr std::size_t kInfoEnd = 26;
} // namespace bmp_core_field

/// Size in bytes of the core header.
inline constexpr std::uint32_t kBmpCoreHeaderBytes = 12;
/// Size in bytes of the common info header; the later versions extend it.
inline constexpr std::uint32_t kBmpInfoHeaderBytes = 40;
/// Every info header size in bytes that the decoder reads: the core header, the common one and its extensions.
inline constexpr std::uint32_t kBmpKnownHeaderBytes[] = {12, 40, 52, 56, 64, 108, 124};
/// Bytes of the red, green and blue masks that follow a 40-byte info header with kBmpBitfields.
inline constexpr std::uint32_t kBmpColourMaskBytes = 12;
/// Bytes of a palette entry (blue, green, red, unused) after any header but the core one.
inline constexpr std::uint32_t kBmpPaletteEntryBytes = 4;
/// Bytes of a palette entry (blue, green, red) after the core header.
inline constexpr std::uint32_t kBmpCorePaletteEntryBytes = 3;

/// Bytes of one stored row of width pixels at bitCount bits each: rows are padded to whole 32-bit words.
constexpr std::uint64_t bmpRowBytes(std::uint64_t width, std::uint64_t bitCount)
{
    return (width * bitCount + 31) / 32 * 4;
}

} // namespace waves
