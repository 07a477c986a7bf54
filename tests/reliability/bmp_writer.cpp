/*
 * Builds complete bitmap files in memory, as byte vectors, from true-colour and palette pictures.
 * The true-colour and palette writers share one course: startBitmapFile begins the file, masks or
 * palette entries follow, the size reached so far is kept as the pixel offset, rows are appended,
 * and finishBitmapFile gets that offset last. The core-header writer instead reuses the pixel
 * bytes of encodeBitmap24 under a header it fills field by field. Pictures hold their top row
 * first, so bottom-up files take their rows in reverse.
 */
#include "tests/reliability/bmp_writer.h"

#include "bitmap/little_endian.h"

#include <algorithm>
#include <cassert>

namespace waves::testing {

namespace {

std::size_t rowStride(int width, int bitCount)
{
    return static_cast<std::size_t>(bmpRowBytes(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(bitCount)));
}

// Red sits in the lowest byte: 0x00102030 gives red 0x30, green 0x20 and blue 0x10.
std::uint8_t redOf(std::int32_t colour)
{
    return static_cast<std::uint8_t>(colour & 0xff);
}
std::uint8_t greenOf(std::int32_t colour)
{
    return static_cast<std::uint8_t>((colour >> 8) & 0xff);
}
std::uint8_t blueOf(std::int32_t colour)
{
    return static_cast<std::uint8_t>((colour >> 16) & 0xff);
}

// Palette entries are stored blue first and filled up to four bytes: 0x00102030 becomes 10 20 30
// 00.
void appendPalette(std::vector<std::uint8_t> &bytes, const std::vector<std::int32_t> &palette)
{
    for (std::int32_t colour : palette) {
        bytes.push_back(blueOf(colour));
        bytes.push_back(greenOf(colour));
        bytes.push_back(redOf(colour));
        bytes.push_back(0);
    }
}

// In a bottom-up file of height 3, stored rows 0, 1, 2 are picture rows 2, 1, 0.
int storedRow(int row, int height, bool topDown)
{
    return topDown ? row : height - 1 - row;
}

// One row of run-length data: runs of equal indices as counted pairs, stretches of three or more
// differing indices in absolute mode, so both kinds of record occur.
void appendRleRow(std::vector<std::uint8_t> &bytes, const std::uint8_t *row, int width, int bitCount)
{
    int at = 0;
    while (at < width) {
        int run = 1;
        // The count must fit one byte, so 300 equal indices become a run of 255 and one of 45.
        while (at + run < width && run < 255 && row[at + run] == row[at])
            ++run;
        if (run >= 2) {
            bytes.push_back(static_cast<std::uint8_t>(run));
            // A 4-bit run alternates between the two halves of its byte, so the index goes in
            // both: 5 gives 0x55.
            bytes.push_back(bitCount == 8 ? row[at] : static_cast<std::uint8_t>(row[at] << 4 | row[at]));
            at += run;
            continue;
        }
        int literal = 1;
        // Stops before an index that equals its successor, leaving that pair to the next pass as a
        // run: 1 2 3 4 4 gives the stretch 1 2 3, then a run of two 4s.
        while (at + literal < width && literal < 255 &&
               !(at + literal + 1 < width && row[at + literal] == row[at + literal + 1]))
            ++literal;
        // After a zero byte the values 0, 1 and 2 mean end of line, end of bitmap and a position
        // jump, so an absolute stretch needs at least three indices; shorter ones become runs of
        // one.
        if (literal < 3) {
            for (int i = 0; i < literal; ++i) {
                bytes.push_back(1);
                bytes.push_back(bitCount == 8 ? row[at + i] : static_cast<std::uint8_t>(row[at + i] << 4));
            }
        } else {
            bytes.push_back(0);
            bytes.push_back(static_cast<std::uint8_t>(literal));
            std::size_t written = 0;
            if (bitCount == 8) {
                for (int i = 0; i < literal; ++i)
                    bytes.push_back(row[at + i]);
                written = static_cast<std::size_t>(literal);
            } else {
                // Two indices share a byte, the first in the high half; an odd count leaves the
                // last low half zero. Five indices take three bytes, and the padding below makes
                // them four.
                for (int i = 0; i < literal; i += 2) {
                    const std::uint8_t low = i + 1 < literal ? row[at + i + 1] : 0;
                    bytes.push_back(static_cast<std::uint8_t>(row[at + i] << 4 | low));
                }
                written = static_cast<std::size_t>(literal + 1) / 2;
            }
            if (written % 2 != 0) // absolute runs end on a 16-bit boundary
                bytes.push_back(0);
        }
        at += literal;
    }
}

} // namespace

RgbPicture IndexedPicture::toRgb() const
{
    RgbPicture rgb{width, height, {}};
    rgb.colours.reserve(indices.size());
    // at() throws std::out_of_range for an index past the end of the palette.
    for (std::uint8_t index : indices)
        rgb.colours.push_back(palette.at(index));
    return rgb;
}

std::vector<std::uint8_t> writeTrueColourBmp(const RgbPicture &picture, TrueColourLayout layout, bool topDown)
{
    const bool masks = layout == TrueColourLayout::Rgb565 || layout == TrueColourLayout::Bgrx32Masks;
    const int bitCount = layout == TrueColourLayout::Rgb555 || layout == TrueColourLayout::Rgb565 ? 16 : 32;
    // The negative height has to agree with the topDown given to storedRow, or the picture would
    // come out upside down.
    std::vector<std::uint8_t> bytes = startBitmapFile(picture.width, topDown ? -picture.height : picture.height, bitCount,
                                                      masks ? kBmpBitfields : kBmpRgb, 0);
    // The masks go in the order red, green, blue and must be appended before pixelOffset is taken,
    // or the offset would point at them.
    if (layout == TrueColourLayout::Rgb565) {
        appendLittleEndian(bytes, 0xf800, 4);
        appendLittleEndian(bytes, 0x07e0, 4);
        appendLittleEndian(bytes, 0x001f, 4);
    } else if (layout == TrueColourLayout::Bgrx32Masks) {
        appendLittleEndian(bytes, 0x00ff0000, 4);
        appendLittleEndian(bytes, 0x0000ff00, 4);
        appendLittleEndian(bytes, 0x000000ff, 4);
    }
    const std::size_t pixelOffset = bytes.size();
    const std::size_t stride = rowStride(picture.width, bitCount);
    for (int stored = 0; stored < picture.height; ++stored) {
        const int y = storedRow(stored, picture.height, topDown);
        const std::size_t rowStart = bytes.size();
        for (int x = 0; x < picture.width; ++x) {
            const std::int32_t colour = picture.at(x, y);
            const std::uint32_t r = redOf(colour), g = greenOf(colour), b = blueOf(colour);
            switch (layout) {
            case TrueColourLayout::Rgb555:
                // Red 255, green 128, blue 8 become 31, 16, 1 and the word 0x7e01; the low three
                // bits of each channel are lost.
                appendLittleEndian(bytes, (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3), 2);
                break;
            case TrueColourLayout::Rgb565:
                // Green keeps six bits here, so the same colour becomes 31, 32, 1 and the word
                // 0xfc01, matching the masks above.
                appendLittleEndian(bytes, (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3), 2);
                break;
            case TrueColourLayout::Bgrx32:
            case TrueColourLayout::Bgrx32Masks:
                appendLittleEndian(bytes, b | g << 8 | r << 16, 4);
                break;
            }
        }
        // Pads the row with zeros up to the stride: three 16-bit pixels fill 6 bytes of a row of
        // 8.
        bytes.resize(rowStart + stride, 0);
    }
    finishBitmapFile(bytes, pixelOffset);
    return bytes;
}

// The picture must hold width * height indices, and with 1 or 4 bits each index must be below 2 or
// 16, since a larger one would spill into its neighbour's bits.
std::vector<std::uint8_t> writeIndexedBmp(const IndexedPicture &picture, int bitCount, BmpCompression compression)
{
    assert(bitCount == 1 || bitCount == 4 || bitCount == 8);
    assert(compression == kBmpRgb || (compression == kBmpRle8 && bitCount == 8) ||
           (compression == kBmpRle4 && bitCount == 4));
    std::vector<std::uint8_t> bytes = startBitmapFile(picture.width, picture.height, bitCount, compression,
                                                      static_cast<std::uint32_t>(picture.palette.size()));
    appendPalette(bytes, picture.palette);
    const std::size_t pixelOffset = bytes.size();
    const std::size_t stride = rowStride(picture.width, bitCount);
    for (int stored = 0; stored < picture.height; ++stored) {
        const int y = picture.height - 1 - stored;
        const std::uint8_t *row = &picture.indices[static_cast<std::size_t>(y) * picture.width];
        // Run-length rows vary in length and are not filled up to the stride; a two-byte escape
        // ends them instead.
        if (compression != kBmpRgb) {
            appendRleRow(bytes, row, picture.width, bitCount);
            bytes.push_back(0);
            bytes.push_back(stored + 1 < picture.height ? 0 : 1); // end of line, or end of the bitmap
            continue;
        }
        std::vector<std::uint8_t> packed(stride, 0);
        for (int x = 0; x < picture.width; ++x) {
            // With 4 bits, x = 2 starts at bit 8 and takes the high half of byte 1 (shift 4), and
            // x = 3 starts at bit 12 and takes the low half (shift 0).
            const std::size_t bit = static_cast<std::size_t>(x) * bitCount;
            const int shift = 8 - bitCount - static_cast<int>(bit % 8); // leftmost pixel in the high bits
            packed[bit / 8] = static_cast<std::uint8_t>(packed[bit / 8] | row[x] << shift);
        }
        bytes.insert(bytes.end(), packed.begin(), packed.end());
    }
    finishBitmapFile(bytes, pixelOffset);
    return bytes;
}

std::vector<std::uint8_t> writeCoreHeaderBmp(const RgbPicture &picture)
{
    const std::vector<std::uint8_t> modern = encodeBitmap24(picture);
    std::vector<std::uint8_t> bytes(bmp_core_field::kInfoEnd, 0);
    bytes[bmp_field::kType] = 'B';
    bytes[bmp_field::kType + 1] = 'M';
    putLittleEndian32(bytes, bmp_core_field::kHeaderSize, kBmpCoreHeaderBytes);
    // The core header has 16-bit fields for width and height, so both sides of the picture must
    // fit in them.
    putLittleEndian16(bytes, bmp_core_field::kWidth, static_cast<std::uint32_t>(picture.width));
    putLittleEndian16(bytes, bmp_core_field::kHeight, static_cast<std::uint32_t>(picture.height));
    putLittleEndian16(bytes, bmp_core_field::kPlanes, 1);
    putLittleEndian16(bytes, bmp_core_field::kBitCount, 24);
    // Copying from the end of the modern header relies on encodeBitmap24 placing its pixels
    // straight after it.
    bytes.insert(bytes.end(), modern.begin() + bmp_field::kInfoEnd, modern.end());
    // Has to follow the insert, because the file size counts the pixels too.
    putLittleEndian32(bytes, bmp_field::kFileSize, static_cast<std::uint32_t>(bytes.size()));
    putLittleEndian32(bytes, bmp_field::kPixelOffset, static_cast<std::uint32_t>(bmp_core_field::kInfoEnd));
    return bytes;
}

} // namespace waves::testing
