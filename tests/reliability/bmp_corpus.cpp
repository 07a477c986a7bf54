/*
 * Builds a set of BMP files in memory, sound and damaged, each paired with what a loader should
 * make of it: a picture, a refusal with its exact reason, or either outcome. Most damaged files
 * start from a small sound one that is then cut short or has one header field overwritten, so the
 * reason expected belongs to that single change. bmpCorpus() gathers the entries group by group,
 * and writeBmpCorpus() puts them on disk through writeCorpusEntry(). The expected reasons are
 * spelled out here, so a change to the loader's wording or to the order of its checks has to be
 * matched in this code.
 */
#include "tests/reliability/bmp_corpus.h"

#include "bitmap/little_endian.h"

#include <climits>
#include <stdexcept>
#include <string_view>

using namespace std::string_view_literals;

namespace waves::testing {

namespace {

// Red follows the column, green the row: a transposed load swaps them and cannot pass.
RgbPicture finePattern(int width, int height)
{
    // Colours are packed with red in the low byte, then green, then blue. The pixel at x = 1, y =
    // 2 gets red 1, green 2 and blue 1 * 7 + 2 * 3 = 13, which is 0x0d0201.
    return makeRgbPicture(width, height,
                          [](int x, int y) { return (x & 0xff) | (y & 0xff) << 8 | ((x * 7 + y * 3) & 0xff) << 16; });
}

// Channels of 0 or full strength, for the 16-bit layouts.
RgbPicture coarsePattern(int width, int height)
{
    // Red changes every 8 columns, green every 5 rows and blue along slanted bands, so the three
    // channels do not change together and a swapped pair shows up.
    return makeRgbPicture(width, height, [](int x, int y) {
        const int red = (x / 8) % 2 ? 0xff : 0;
        const int green = (y / 5) % 2 ? 0xff : 0;
        const int blue = ((x + 2 * y) / 16) % 2 ? 0xff : 0;
        return red | green << 8 | blue << 16;
    });
}

// A 16-bit pixel keeps the top bits of each channel, and they are read back with the low bits zero:
// full strength comes back as 248 from 5 bits and 252 from 6.
RgbPicture keptBits(RgbPicture picture, int redBits, int greenBits, int blueBits)
{
    // With 5 bits kept, 255 >> 3 is 31 and 31 << 3 is 248; a channel of 0 stays 0. The picture
    // comes in by value, so the caller can derive both the 555 and the 565 expectation from one
    // pattern.
    const auto keep = [](std::int32_t channel, int bits) { return channel >> (8 - bits) << (8 - bits); };
    for (std::int32_t &colour : picture.colours)
        colour = keep(colour & 0xff, redBits) | keep((colour >> 8) & 0xff, greenBits) << 8 |
                 keep((colour >> 16) & 0xff, blueBits) << 16;
    return picture;
}

// Blue is 255 - i, which alone keeps the entries distinct for sizes up to 256, the largest used
// here. Entry 0 has red 11, green 7 and blue 255.
std::vector<std::int32_t> distinctPalette(int size)
{
    std::vector<std::int32_t> palette;
    for (int i = 0; i < size; ++i)
        palette.push_back(((i * 37 + 11) & 0xff) | ((i * 91 + 7) & 0xff) << 8 | (255 - i) << 16);
    return palette;
}

// Blocks of equal indices with a stretch of differing ones in every row, so run-length files hold both
// kinds of record.
IndexedPicture indexedPattern(int width, int height, int bitCount)
{
    // The palette has one colour for each value the bits can hold, and both index formulas are
    // reduced modulo that count, so an index fits its bits and names a real entry.
    const int colours = 1 << bitCount;
    IndexedPicture picture{width, height, {}, distinctPalette(colours)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Columns 50 to 60 change from pixel to pixel: with 8 bits, row 0 holds 250, 255, 4
            // there, the last being 260 % 256. Elsewhere an index lasts 13 columns and 7 rows.
            // Only pictures wider than 50 pixels reach the changing stretch.
            const bool noisy = x >= 50 && x < 61;
            const int index = noisy ? (x * 5 + y) % colours : (x / 13 + (y / 7) * 3) % colours;
            picture.indices.push_back(static_cast<std::uint8_t>(index));
        }
    return picture;
}

void addLoads(std::vector<CorpusEntry> &corpus, std::string name, std::vector<std::uint8_t> bytes, RgbPicture picture)
{
    // A loadable entry carries the exact picture expected and no reason; addRefused() does the
    // reverse.
    corpus.push_back({std::move(name), std::move(bytes), LoadOutcome::Loads, std::move(picture), false, {}});
}

void addRefused(std::vector<CorpusEntry> &corpus, std::string name, std::vector<std::uint8_t> bytes,
                std::string reason)
{
    corpus.push_back({std::move(name), std::move(bytes), LoadOutcome::Refused, std::nullopt, false, std::move(reason)});
}

// Shared by the files that lack the two-byte mark, including one cut to a single byte.
const std::string kNotABitmap = "not a BMP picture (it does not begin with \"BM\")";

// The length is that of the whole file, not of the part of the header that is left.
std::string endsInsideHeader(std::size_t length)
{
    return "the file ends inside its header (" + std::to_string(length) + " bytes)";
}

// The reason of a file of rows rows whose pixel data of rowBytes a row begins at byte offset and has held bytes.
std::string pixelsEndEarly(int rows, int rowBytes, int offset, std::size_t held)
{
    // The row size includes padding to a multiple of 4, and held counts from the offset, not from
    // the start of the file. For 6 rows of 24 bytes at offset 54 in a file cut at byte 59, the
    // text says 144 bytes are needed and 5 are held.
    return "its pixel data ends early: " + std::to_string(rows) + " rows take " + std::to_string(rows * rowBytes) +
           " bytes from byte " + std::to_string(offset) + " but the file holds " + std::to_string(held);
}

std::string claimsSize(std::int64_t width, std::int64_t height)
{
    // The numbers appear with their sign, as the header gives them, unlike in moreThanASide(),
    // where a top-down height is reported without its minus.
    return "it claims a width of " + std::to_string(width) + " and a height of " + std::to_string(height) + " pixels";
}

std::string moreThanASide(std::int64_t width, std::int64_t height)
{
    return "it claims " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than 16384 on a side";
}

void addEither(std::vector<CorpusEntry> &corpus, std::string name, std::vector<std::uint8_t> bytes)
{
    // Neither a picture nor a reason is recorded, so the entry itself fixes no outcome to compare
    // with.
    corpus.push_back({std::move(name), std::move(bytes), LoadOutcome::Either, std::nullopt, false, {}});
}

std::vector<std::uint8_t> bytesOf(std::string_view text)
{
    // Copies by the view's length, so zero bytes inside the text are kept.
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> truncated(const std::vector<std::uint8_t> &bytes, std::size_t length)
{
    // The length must not exceed the size of the bytes, or the end iterator would lie outside the
    // vector.
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)};
}

// Works on its own copy and returns it, so one base file can serve many entries and calls can be
// nested to change two fields.
std::vector<std::uint8_t> with32(std::vector<std::uint8_t> bytes, std::size_t at, std::uint32_t value)
{
    putLittleEndian32(bytes, at, value);
    return bytes;
}

std::vector<std::uint8_t> with16(std::vector<std::uint8_t> bytes, std::size_t at, std::uint32_t value)
{
    putLittleEndian16(bytes, at, value);
    return bytes;
}

// A run-length file of width x height whose data is exactly the given records.
std::vector<std::uint8_t> rleWithData(int width, int height, int bitCount, std::vector<std::uint8_t> data)
{
    // An all-zero picture is encoded just to obtain matching headers and a full palette; its own
    // run-length data is thrown away below.
    IndexedPicture empty{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, 0),
                         distinctPalette(1 << bitCount)};
    std::vector<std::uint8_t> bytes = writeIndexedBmp(empty, bitCount, bitCount == 8 ? kBmpRle8 : kBmpRle4);
    // The records begin right after the palette: at 54 + 4 * 256 = 1078 for 8 bits and at 54 + 4 *
    // 16 = 118 for 4 bits. This holds because the palette above is full size.
    const std::size_t offset = bmp_field::kInfoEnd + kBmpPaletteEntryBytes * (static_cast<std::size_t>(1) << bitCount);
    bytes.resize(offset);
    bytes.insert(bytes.end(), data.begin(), data.end());
    // Both size fields still describe the discarded data, so they are set again; otherwise the
    // file would have a second defect besides its records.
    putLittleEndian32(bytes, bmp_field::kFileSize, static_cast<std::uint32_t>(bytes.size()));
    putLittleEndian32(bytes, bmp_field::kImageSize, static_cast<std::uint32_t>(data.size()));
    return bytes;
}

// Run-length records: one absolute run of the given number of pixels held in the given bytes, each byte the
// fill, then the end of the bitmap.
std::vector<std::uint8_t> absoluteRunThenEnd(std::uint8_t pixels, std::size_t bytes, std::uint8_t fill)
{
    // A zero byte followed by a count of 3 or more announces literal pixels; counts 0, 1 and 2 are
    // the end of line, end of bitmap and jump codes. The caller gives an even number of bytes,
    // since such runs are padded to 16 bits. For 200 pixels in 200 bytes the result is 204 bytes
    // long.
    std::vector<std::uint8_t> data(2 + bytes, fill);
    data[0] = 0;
    data[1] = pixels;
    data.insert(data.end(), {0, 1});
    return data;
}

void addValidPictures(std::vector<CorpusEntry> &corpus)
{
    // One pixel takes 3 bytes, so this smallest row already needs a padding byte.
    addLoads(corpus, "valid-1x1.bmp", encodeBitmap24(finePattern(1, 1)), finePattern(1, 1));
    // The expected picture comes from the same indices and palette that are written, looked up by
    // toRgb().
    for (int bits : {1, 4, 8}) {
        const IndexedPicture picture = indexedPattern(400, 400, bits);
        addLoads(corpus, "valid-400x400-" + std::to_string(bits) + "bit.bmp", writeIndexedBmp(picture, bits), picture.toRgb());
    }
    // A palette of fewer colours than the bits can pick, as its header says.
    IndexedPicture fewColours = indexedPattern(64, 16, 8);
    // Indices are brought into 0 to 99 before the palette is cut to 100 entries; the other way
    // round some would name colours no longer there.
    for (std::uint8_t &index : fewColours.indices)
        index %= 100;
    fewColours.palette.resize(100);
    addLoads(corpus, "valid-8bit-100-colours.bmp", writeIndexedBmp(fewColours, 8), fewColours.toRgb());
    const IndexedPicture rle8 = indexedPattern(400, 400, 8);
    addLoads(corpus, "valid-400x400-8bit-rle.bmp", writeIndexedBmp(rle8, 8, kBmpRle8), rle8.toRgb());
    const IndexedPicture rle4 = indexedPattern(400, 400, 4);
    addLoads(corpus, "valid-400x400-4bit-rle.bmp", writeIndexedBmp(rle4, 4, kBmpRle4), rle4.toRgb());
    // The expected picture is not the one written: 16-bit pixels lose low bits, so keptBits()
    // works out what comes back, with green keeping 5 bits in one layout and 6 in the other.
    const RgbPicture coarse = coarsePattern(400, 400);
    addLoads(corpus, "valid-400x400-16bit-555.bmp", writeTrueColourBmp(coarse, TrueColourLayout::Rgb555),
             keptBits(coarse, 5, 5, 5));
    addLoads(corpus, "valid-400x400-16bit-565.bmp", writeTrueColourBmp(coarse, TrueColourLayout::Rgb565),
             keptBits(coarse, 5, 6, 5));
    const RgbPicture fine = finePattern(400, 400);
    addLoads(corpus, "valid-400x400-24bit.bmp", encodeBitmap24(fine), fine);
    addLoads(corpus, "valid-400x400-32bit.bmp", writeTrueColourBmp(fine, TrueColourLayout::Bgrx32), fine);
    addLoads(corpus, "valid-400x400-32bit-masks.bmp", writeTrueColourBmp(fine, TrueColourLayout::Bgrx32Masks), fine);
    addLoads(corpus, "valid-400x400-24bit-core-header.bmp", writeCoreHeaderBmp(fine), fine);
    // The rows are stored in the opposite order but the picture expected is the same, so a loader
    // that ignores the sign of the height returns it upside down.
    addLoads(corpus, "valid-400x400-top-down.bmp", encodeBitmap24(fine, true), fine);
    addLoads(corpus, "valid-400x400-32bit-top-down.bmp", writeTrueColourBmp(fine, TrueColourLayout::Bgrx32, true), fine);
    addLoads(corpus, "valid-300x200.bmp", encodeBitmap24(finePattern(300, 200)),
             finePattern(300, 200));
    addLoads(corpus, "valid-640x480.bmp", encodeBitmap24(finePattern(640, 480)),
             finePattern(640, 480));
    // 401 pixels take 1203 bytes, so each row carries one byte of padding; widths of 300, 400 and
    // 640 need none in 24-bit files.
    addLoads(corpus, "valid-401x399.bmp", encodeBitmap24(finePattern(401, 399)),
             finePattern(401, 399));
    // The last row closed by an end of line before the end mark; rows are stored bottom first.
    const std::vector<std::int32_t> palette = distinctPalette(256);
    // The records read: two pixels of index 5, end of line, two of index 6, end of line, end of
    // bitmap. The first pair is the bottom row, so index 6 comes first in the picture. The second
    // end of line moves past the last row with no pixels after it, which must not count as an
    // extra row.
    addLoads(corpus, "valid-rle8-end-of-line-before-end.bmp", rleWithData(2, 2, 8, {2, 5, 0, 0, 2, 6, 0, 0, 0, 1}),
             RgbPicture{2, 2, {palette[6], palette[6], palette[5], palette[5]}});
    // Readers go by the header sizes and the pixel offset; the file-size field is commonly wrong.
    addLoads(corpus, "valid-file-size-field-zero.bmp",
             with32(encodeBitmap24(finePattern(30, 20)), bmp_field::kFileSize, 0),
             finePattern(30, 20));
}

void addNotBitmaps(std::vector<CorpusEntry> &corpus)
{
    addRefused(corpus, "empty.bmp", {}, "the file is empty");
    addRefused(corpus, "not-a-bitmap.bmp", bytesOf("This is a text file, not a picture.\n"), kNotABitmap);
    // The sv suffix matters: without it the text would stop at its first zero byte, right after
    // the eight-byte signature.
    addRefused(corpus, "png-signature.bmp", bytesOf("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\1\x90\0\0\1\x90\x08\x02\0\0\0"sv),
               "it is a PNG picture, and the picture read at start-up must be a BMP (a picture named on the command "
               "line opens in any format); convert it, for example with ImageMagick: convert ...");
    addRefused(corpus, "magic-only.bmp", bytesOf("BM"), endsInsideHeader(2));
    // Long enough to hold complete headers, so the missing mark is the reason and not the length.
    addRefused(corpus, "zeros.bmp", std::vector<std::uint8_t>(4096, 0), kNotABitmap);
    // The slash in the name puts this entry in a subfolder, and the true flag makes
    // writeCorpusEntry() create a folder where the file would be.
    corpus.push_back(
        {"directory/tmp400.bmp", {}, LoadOutcome::Refused, std::nullopt, true, "it is a directory, not a file"});
}

void addTruncations(std::vector<CorpusEntry> &corpus)
{
    // The whole file is 54 bytes of headers and 6 rows of 24 bytes, 198 bytes in all.
    const std::vector<std::uint8_t> base = encodeBitmap24(finePattern(8, 6));
    // Every field boundary of both headers, and the middle of the wider fields.
    const int stride = 24; // 8 pixels of 3 bytes, already a multiple of 4
    // One byte cannot hold the mark, so length 1 is refused as no bitmap. Lengths 2 to 52 end
    // inside the header, and 54 leaves the headers whole with no pixel data at all.
    for (std::size_t length : {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 27, 28, 29, 30, 32, 34, 38, 42, 46,
                               50, 52, 54})
        addRefused(corpus, "truncated-at-" + std::to_string(length) + ".bmp", truncated(base, length),
                   length < 2 ? kNotABitmap
                   : length < bmp_field::kInfoEnd ? endsInsideHeader(length)
                                                  : pixelsEndEarly(6, stride, 54, 0));
    addRefused(corpus, "truncated-in-first-row.bmp", truncated(base, bmp_field::kInfoEnd + 5),
               pixelsEndEarly(6, stride, 54, 5));
    // Three whole rows remain, 72 of the 144 bytes: a cut on a row boundary must be noticed like
    // one inside a row.
    addRefused(corpus, "truncated-half-pixels.bmp", truncated(base, bmp_field::kInfoEnd + 3 * stride),
               pixelsEndEarly(6, stride, 54, 72));
    addRefused(corpus, "truncated-last-byte.bmp", truncated(base, base.size() - 1), pixelsEndEarly(6, stride, 54, 143));

    const std::vector<std::uint8_t> indexed = writeIndexedBmp(indexedPattern(8, 6, 8), 8);
    // The cut falls two bytes into the 101st of 256 entries.
    addRefused(corpus, "truncated-in-palette.bmp", truncated(indexed, bmp_field::kInfoEnd + 4 * 100 + 2),
               "the file ends inside its palette of 256 colours");
    const std::vector<std::uint8_t> masked = writeTrueColourBmp(coarsePattern(8, 6), TrueColourLayout::Rgb565);
    // Three masks of 4 bytes follow the info header. Six bytes in is the middle of the second
    // mask, and ten bytes in, the next entry, is the middle of the third.
    addRefused(corpus, "truncated-in-masks.bmp", truncated(masked, bmp_field::kInfoEnd + 6),
               "the file ends inside its colour masks");
    addRefused(corpus, "truncated-in-last-mask.bmp", truncated(masked, bmp_field::kInfoEnd + 10),
               "the file ends inside its colour masks");
    const std::vector<std::uint8_t> rle = writeIndexedBmp(indexedPattern(64, 16, 8), 8, kBmpRle8);
    // The data starts at 1078, and the cut is halfway from there to the end of the file. Headers
    // and palette stay whole, while the end mark, which comes last, is lost.
    addRefused(corpus, "truncated-rle.bmp", truncated(rle, (bmp_field::kInfoEnd + 1024 + rle.size()) / 2),
               "its run-length data ends without its end mark");
}

void addBadSizes(std::vector<CorpusEntry> &corpus)
{
    const std::vector<std::uint8_t> base = encodeBitmap24(finePattern(8, 6));
    // Only the two header fields change; the file keeps its 144 bytes of pixels. The casts store
    // negative numbers as their two's complement bits.
    const auto sized = [&](std::int32_t width, std::int32_t height) {
        return with32(with32(base, bmp_field::kWidth, static_cast<std::uint32_t>(width)), bmp_field::kHeight,
                      static_cast<std::uint32_t>(height));
    };
    addRefused(corpus, "width-zero.bmp", sized(0, 6), claimsSize(0, 6));
    addRefused(corpus, "height-zero.bmp", sized(8, 0), claimsSize(8, 0));
    addRefused(corpus, "both-zero.bmp", sized(0, 0), claimsSize(0, 0));
    addRefused(corpus, "width-negative.bmp", sized(-8, 6), claimsSize(-8, 6));
    addRefused(corpus, "width-minus-one.bmp", sized(-1, 6), claimsSize(-1, 6));
    addRefused(corpus, "width-most-negative.bmp", sized(INT_MIN, 6), claimsSize(INT_MIN, 6));
    // This value has no positive counterpart in 32 bits, so it is expected to be refused as a
    // claimed size, not taken as a top-down height like -100000 below.
    addRefused(corpus, "height-most-negative.bmp", sized(8, INT_MIN), claimsSize(8, INT_MIN));
    addRefused(corpus, "huge-100000x100000.bmp", sized(100000, 100000), moreThanASide(100000, 100000));
    addRefused(corpus, "huge-100000x100000-top-down.bmp", sized(100000, -100000), moreThanASide(100000, 100000));
    addRefused(corpus, "huge-100000x1.bmp", sized(100000, 1), moreThanASide(100000, 1));
    addRefused(corpus, "huge-1x100000.bmp", sized(1, 100000), moreThanASide(1, 100000));
    // The pixel count is exactly 2 to the power 32, which becomes 0 in 32-bit arithmetic, so a
    // check on such a product would let it through.
    addRefused(corpus, "huge-65536x65536.bmp", sized(65536, 65536), moreThanASide(65536, 65536));
    addRefused(corpus, "huge-largest-int.bmp", sized(INT_MAX, INT_MAX), moreThanASide(INT_MAX, INT_MAX));
    // Exactly at the side limit, so the check on sides passes and the one on memory has to refuse
    // it: at 3 bytes a pixel this picture takes 768 MiB.
    addRefused(corpus, "huge-16384x16384.bmp", sized(16384, 16384),
               "it claims 16384 x 16384 pixels, more than the 256 MiB a picture may take");
    // Within both limits, since 8000 rows of 24000 bytes are 192,000,000 bytes. What refuses it is
    // the comparison with the 144 bytes really there.
    addRefused(corpus, "huge-8000x8000.bmp", sized(8000, 8000), pixelsEndEarly(8000, 24000, 54, 144));
    addRefused(corpus, "huge-32bit-20000x20000.bmp",
               with32(with32(writeTrueColourBmp(finePattern(8, 6), TrueColourLayout::Bgrx32), bmp_field::kWidth, 20000),
                      bmp_field::kHeight, 20000),
               moreThanASide(20000, 20000));
    // One-bit rows are small, 7500 bytes for 60000 pixels, yet the limit on sides applies whatever
    // the bit count.
    addRefused(corpus, "huge-1bit-60000x60000.bmp",
               with32(with32(writeIndexedBmp(indexedPattern(8, 6, 1), 1), bmp_field::kWidth, 60000), bmp_field::kHeight,
                      60000),
               moreThanASide(60000, 60000));
    // The length of run-length data does not follow from the picture's size, so the claimed sides
    // have to be checked by themselves.
    addRefused(corpus, "huge-rle8-30000x30000.bmp",
               with32(with32(writeIndexedBmp(indexedPattern(8, 6, 8), 8, kBmpRle8), bmp_field::kWidth, 30000),
                      bmp_field::kHeight, 30000),
               moreThanASide(30000, 30000));
    // Sixteen pixels make rows of 48 bytes, so 288 bytes are needed and 144 held. The next entry
    // needs the same 288 through 12 rows of 24.
    addRefused(corpus, "wider-than-pixels.bmp", sized(16, 6), pixelsEndEarly(6, 48, 54, 144));
    addRefused(corpus, "taller-than-pixels.bmp", sized(8, 12), pixelsEndEarly(12, 24, 54, 144));
}

void addBadOffsets(std::vector<CorpusEntry> &corpus)
{
    const std::vector<std::uint8_t> base = encodeBitmap24(finePattern(8, 6));
    const auto size = static_cast<std::uint32_t>(base.size());
    // The offset is taken as 64 bits so that the largest 32-bit values print as positive numbers.
    const auto pastTheEnd = [&](std::uint64_t offset) {
        return "its pixel data would begin at byte " + std::to_string(offset) + ", past the end of the " +
               std::to_string(size) + "-byte file";
    };
    addRefused(corpus, "offset-largest.bmp", with32(base, bmp_field::kPixelOffset, 0xffffffffu),
               pastTheEnd(0xffffffffu));
    // Read as a signed 32-bit number this offset is negative; the reason expected names it as
    // 2147483648.
    addRefused(corpus, "offset-negative.bmp", with32(base, bmp_field::kPixelOffset, 0x80000000u),
               pastTheEnd(0x80000000u));
    // An offset equal to the file size, 198, is not yet past the end: it is refused for holding 0
    // bytes of pixels. One byte further, in the next entry, the reason changes.
    addRefused(corpus, "offset-at-end.bmp", with32(base, bmp_field::kPixelOffset, size),
               pixelsEndEarly(6, 24, static_cast<int>(size), 0));
    addRefused(corpus, "offset-past-end.bmp", with32(base, bmp_field::kPixelOffset, size + 1), pastTheEnd(size + 1));
    // The offset becomes 198 - 120 = 78, which is past the headers and leaves five rows of the
    // six.
    addRefused(corpus, "offset-one-row-short.bmp", with32(base, bmp_field::kPixelOffset, size - 24 * 5),
               pixelsEndEarly(6, 24, static_cast<int>(size) - 24 * 5, 24 * 5));
    // The second number is where the pixels may begin at the earliest: 54 after plain headers, 66
    // after three masks, 1078 after 256 palette entries.
    const auto inside = [](std::uint32_t offset, std::uint32_t tablesEnd) {
        return "its pixel data would begin at byte " + std::to_string(offset) +
               ", inside the headers and palette that end at byte " + std::to_string(tablesEnd);
    };
    addRefused(corpus, "offset-inside-header.bmp", with32(base, bmp_field::kPixelOffset, 30), inside(30, 54));
    const std::vector<std::uint8_t> masked = writeTrueColourBmp(coarsePattern(8, 6), TrueColourLayout::Rgb565);
    addRefused(corpus, "offset-inside-masks.bmp", with32(masked, bmp_field::kPixelOffset, bmp_field::kInfoEnd + 8),
               inside(62, 66));
    const std::vector<std::uint8_t> indexed = writeIndexedBmp(indexedPattern(8, 6, 8), 8);
    addRefused(corpus, "offset-inside-palette.bmp", with32(indexed, bmp_field::kPixelOffset, bmp_field::kInfoEnd + 400),
               inside(454, 1078));
}

void addBadFormats(std::vector<CorpusEntry> &corpus)
{
    const std::vector<std::uint8_t> base = encodeBitmap24(finePattern(8, 6));
    // The values sit between and beyond the accepted counts, up to 0xffff, the largest the 16-bit
    // field can hold.
    for (std::uint32_t bits : {0u, 2u, 3u, 7u, 9u, 15u, 31u, 33u, 48u, 64u, 0xffffu})
        addRefused(corpus, "bit-count-" + std::to_string(bits) + ".bmp", with16(base, bmp_field::kBitCount, bits),
                   "its bit count " + std::to_string(bits) + " is none of 1, 4, 8, 16, 24 and 32");
    // Values 1 to 3 are left out because they are known compressions; they are tried below with
    // bit counts they do not suit.
    for (std::uint32_t compression : {4u, 5u, 6u, 11u, 99u, 0xffffffffu})
        addRefused(corpus, "compression-" + std::to_string(compression) + ".bmp",
                   with32(base, bmp_field::kCompression, compression),
                   "its compression " + std::to_string(compression) + " is not one this program reads");
    // Here the compression and the bit count are each acceptable alone, and the reason must name
    // the pair.
    const auto mismatch = [](int compression, int bits) {
        return "its compression " + std::to_string(compression) + " does not go with " + std::to_string(bits) +
               " bits a pixel";
    };
    addRefused(corpus, "rle8-on-24bit.bmp", with32(base, bmp_field::kCompression, kBmpRle8), mismatch(1, 24));
    addRefused(corpus, "rle4-on-24bit.bmp", with32(base, bmp_field::kCompression, kBmpRle4), mismatch(2, 24));
    const std::vector<std::uint8_t> indexed8 = writeIndexedBmp(indexedPattern(8, 6, 8), 8);
    addRefused(corpus, "rle4-on-8bit.bmp", with32(indexed8, bmp_field::kCompression, kBmpRle4), mismatch(2, 8));
    const std::vector<std::uint8_t> indexed4 = writeIndexedBmp(indexedPattern(8, 6, 4), 4);
    addRefused(corpus, "rle8-on-4bit.bmp", with32(indexed4, bmp_field::kCompression, kBmpRle8), mismatch(1, 4));
    addRefused(corpus, "masks-on-8bit.bmp", with32(indexed8, bmp_field::kCompression, kBmpBitfields), mismatch(3, 8));

    const std::vector<std::uint8_t> masked = writeTrueColourBmp(coarsePattern(8, 6), TrueColourLayout::Rgb565);
    // The masks lie straight after the info header, 4 bytes apart, and are overwritten in a copy
    // so that the sound file can serve again for the all-ones case.
    std::vector<std::uint8_t> zeroMasks = masked;
    for (std::size_t i = 0; i < 3; ++i)
        putLittleEndian32(zeroMasks, bmp_field::kInfoEnd + 4 * i, 0);
    // Masks that select nothing leave every channel at zero: a black picture.
    addLoads(corpus, "masks-all-zero.bmp", zeroMasks, RgbPicture{8, 6, std::vector<std::int32_t>(48, 0)});
    // With all bits set, the three channels claim the same bits, and more of them than a 16-bit
    // pixel has.
    std::vector<std::uint8_t> fullMasks = masked;
    for (std::size_t i = 0; i < 3; ++i)
        putLittleEndian32(fullMasks, bmp_field::kInfoEnd + 4 * i, 0xffffffffu);
    addRefused(corpus, "masks-all-ones.bmp", fullMasks, "its pixels cannot be decoded (...");

    // Includes the sizes just below and above 12 and 40, the lengths of the core and info headers,
    // so a loader that accepts nearby sizes is caught.
    for (std::uint32_t headerSize : {0u, 1u, 11u, 13u, 39u, 41u, 200u, 0x7fffffffu, 0xffffffffu})
        addRefused(corpus, "header-size-" + std::to_string(headerSize) + ".bmp",
                   with32(base, bmp_field::kHeaderSize, headerSize),
                   "its info header has an unknown size of " + std::to_string(headerSize) + " bytes");
    for (std::uint32_t planes : {0u, 2u, 0xffffu})
        addRefused(corpus, "planes-" + std::to_string(planes) + ".bmp", with16(base, bmp_field::kPlanes, planes),
                   "it claims " + std::to_string(planes) + " colour planes instead of 1");
    // The low byte is stored first, so the file begins with "MB", the mark reversed.
    addRefused(corpus, "wrong-magic.bmp", with16(base, bmp_field::kType, 'M' | 'B' << 8), kNotABitmap);
}

void addBadPalettes(std::vector<CorpusEntry> &corpus)
{
    // Claims 256 colours but holds 3 before the pixels begin.
    IndexedPicture short8 = indexedPattern(8, 6, 8);
    // The indices are kept below 3 so that the palette's claimed length is the only defect.
    for (std::uint8_t &index : short8.indices)
        index %= 3;
    short8.palette.resize(3);
    // The file has 54 + 12 + 48 = 114 bytes, while 256 entries would run to byte 1078, so the
    // palette is found to be cut off by the end of the file.
    addRefused(corpus, "palette-shorter-than-claimed.bmp",
               with32(writeIndexedBmp(short8, 8), bmp_field::kColoursUsed, 256),
               "the file ends inside its palette of 256 colours");
    const std::vector<std::uint8_t> indexed8 = writeIndexedBmp(indexedPattern(8, 6, 8), 8);
    // The limit is 1 << bits: 256 colours for 8 bits and 2 for 1 bit.
    const auto tooManyColours = [](std::uint32_t colours, int bits) {
        return "it claims " + std::to_string(colours) + " palette colours, but " + std::to_string(bits) +
               "-bit pixels can pick only " + std::to_string(1 << bits);
    };
    addRefused(corpus, "palette-claims-100000.bmp", with32(indexed8, bmp_field::kColoursUsed, 100000),
               tooManyColours(100000, 8));
    // Four bytes for each of this many entries overflow 32 bits, so the count has to be refused
    // before a palette size is computed from it.
    addRefused(corpus, "palette-claims-largest.bmp", with32(indexed8, bmp_field::kColoursUsed, 0xffffffffu),
               tooManyColours(0xffffffffu, 8));
    const std::vector<std::uint8_t> indexed1 = writeIndexedBmp(indexedPattern(8, 6, 1), 1);
    // A count of 300 would be too many even for 8 bits, but the reason must quote the limit of 2
    // that belongs to 1 bit.
    addRefused(corpus, "palette-1bit-claims-300.bmp", with32(indexed1, bmp_field::kColoursUsed, 300),
               tooManyColours(300, 1));
    // Indices past a short palette name no colour of the file.
    IndexedPicture beyond = indexedPattern(8, 6, 8);
    beyond.palette.resize(3);
    addEither(corpus, "index-beyond-palette.bmp", writeIndexedBmp(beyond, 8));
    IndexedPicture beyond4 = indexedPattern(8, 6, 4);
    beyond4.palette.resize(2);
    addEither(corpus, "index-beyond-palette-4bit.bmp", writeIndexedBmp(beyond4, 4, kBmpRle4));
}

// Apart from the last entry, each file has sound headers and a faulty stream of records, built by
// rleWithData(). The reasons count rows from 0 in the order they are stored.
void addBadRuns(std::vector<CorpusEntry> &corpus)
{
    // Widths of 8 pixels: every run below is longer than a row or jumps past the picture.
    addRefused(corpus, "rle8-run-past-row.bmp", rleWithData(8, 6, 8, {255, 1, 0, 0, 0, 1}),
               "its run-length data runs past the end of row 0");
    addRefused(corpus, "rle8-absolute-past-row.bmp", rleWithData(8, 6, 8, absoluteRunThenEnd(200, 200, 7)),
               "its run-length data runs past the end of row 0");
    // The run promises 250 pixels but 3 bytes follow. The expected reason is the row's end, so the
    // run's length is judged against the row before its bytes are looked for.
    addRefused(corpus, "rle8-absolute-past-end.bmp", rleWithData(8, 6, 8, {0, 250, 1, 2, 3}),
               "its run-length data runs past the end of row 0");
    // The codes 0, 2 ask for a jump, here 255 columns and 255 rows. The reason is the skipped
    // pixels and not the target outside the picture.
    addRefused(corpus, "rle8-delta-past-picture.bmp", rleWithData(8, 6, 8, {0, 2, 255, 255, 4, 1, 0, 1}),
               "its run-length data skips pixels, which would leave them unset");
    // The jump lacks its second distance, yet the reason is the same as for a complete one: a jump
    // is refused as such.
    addRefused(corpus, "rle8-delta-truncated.bmp", rleWithData(8, 6, 8, {0, 2, 3}),
               "its run-length data skips pixels, which would leave them unset");
    // Each round adds a full row of 8 pixels and an end of line. Six rounds fill the picture, so
    // the seventh run is the first with no row to go to.
    addRefused(corpus, "rle8-rows-past-height.bmp", [] {
        std::vector<std::uint8_t> data;
        for (int row = 0; row < 50; ++row)
            data.insert(data.end(), {8, 3, 0, 0});
        data.insert(data.end(), {0, 1});
        return rleWithData(8, 6, 8, data);
    }(), "its run-length data goes on past the last row");
    // Both rows given are complete; what is missing is the closing 0, 1.
    addRefused(corpus, "rle8-no-end-of-bitmap.bmp", rleWithData(8, 6, 8, {8, 3, 0, 0, 8, 4}),
               "its run-length data ends without its end mark");
    // The file ends exactly where its pixel data begins, at byte 1078.
    addRefused(corpus, "rle8-empty-data.bmp", rleWithData(8, 6, 8, {}),
               "its run-length data ends without its end mark");
    // In 4-bit data the count is still in pixels, and the byte 0x12 holds the two indices 1 and 2
    // that alternate along the run.
    addRefused(corpus, "rle4-run-past-row.bmp", rleWithData(8, 6, 4, {255, 0x12, 0, 0, 0, 1}),
               "its run-length data runs past the end of row 0");
    // Two pixels share a byte, so 100 pixels take 50 bytes.
    addRefused(corpus, "rle4-absolute-past-row.bmp", rleWithData(8, 6, 4, absoluteRunThenEnd(100, 50, 0x34)),
               "its run-length data runs past the end of row 0");
    addRefused(corpus, "rle4-delta-past-picture.bmp", rleWithData(8, 6, 4, {0, 2, 200, 200, 0, 1}),
               "its run-length data skips pixels, which would leave them unset");
    // The records are sound here; only the height's sign changes, from 6 to -6, which would mean
    // rows stored top first.
    addRefused(corpus, "rle8-top-down.bmp",
               with32(writeIndexedBmp(indexedPattern(8, 6, 8), 8, kBmpRle8), bmp_field::kHeight,
                      static_cast<std::uint32_t>(-6)),
               "its run-length rows are stored top-down, which that compression does not allow");
}

} // namespace

// Builds the whole list anew at each call. Entry names must differ, since writeBmpCorpus() puts
// them all under one folder and the name is the path.
std::vector<CorpusEntry> bmpCorpus()
{
    std::vector<CorpusEntry> corpus;
    addValidPictures(corpus);
    addNotBitmaps(corpus);
    addTruncations(corpus);
    addBadSizes(corpus);
    addBadOffsets(corpus);
    addBadFormats(corpus);
    addBadPalettes(corpus);
    addBadRuns(corpus);
    return corpus;
}

std::filesystem::path writeCorpusEntry(const std::filesystem::path &folder, const CorpusEntry &entry)
{
    const std::filesystem::path path = folder / entry.name;
    // For a plain name the parent is the folder itself; for a name with a slash it is the
    // subfolder, which has to exist before anything is written in it.
    std::filesystem::create_directories(path.parent_path());
    // The entry's bytes play no part here: the path itself becomes a folder.
    if (entry.directory) {
        std::filesystem::create_directories(path);
        return path;
    }
    // A file that could not be written must stop the run, or a test would judge the loader on a
    // missing or partial file.
    if (!writeFileBytes(path, entry.bytes))
        throw std::runtime_error("cannot write " + path.string());
    return path;
}

void writeBmpCorpus(const std::filesystem::path &folder)
{
    // The first entry that cannot be written ends the loop with its exception, leaving the earlier
    // ones on disk.
    for (const CorpusEntry &entry : bmpCorpus())
        writeCorpusEntry(folder, entry);
}

} // namespace waves::testing
