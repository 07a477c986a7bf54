#include "picture/bitmap_check.h"

#include "bitmap/bitmap_layout.h"
#include "bitmap/little_endian.h"
#include "picture/picture_loader.h"
#include "picture/picture_formats.h"
#include "quoting/shell_quoted.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <optional>
#include <utility>

namespace waves {

namespace {

std::string number(std::uint64_t value)
{
    return std::to_string(value);
}

// Why the bitmap is refused, on its way out of the checks to bitmapStructureFault.
struct Refusal {
    std::string reason;
};

[[noreturn]] void refuse(std::string reason)
{
    throw Refusal{std::move(reason)};
}

// What the headers claim, in the form the checks need.
struct BitmapLayout {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    bool topDown = false;
    std::uint32_t planes = 0;
    std::uint32_t bitCount = 0;
    std::uint32_t compression = kBmpRgb;
    std::uint64_t coloursUsed = 0; // 0: as many as the bits can pick
    std::uint64_t paletteEntryBytes = kBmpPaletteEntryBytes;
    std::uint64_t headersEnd = 0; // the first byte after the info header and any colour masks
    std::uint64_t pixelOffset = 0;

    bool runLength() const { return compression == kBmpRle8 || compression == kBmpRle4; }
};

// What a picture of another format is, and one way to make the picture this program takes out of it: 400 x 400
// pixels, filled by scaling and cutting, in 24-bit colour, in the BMP version the decoder reads. A picture that
// itself bears the bitmap's name is first kept under a name of its own: the command never writes over the only copy.
std::string foreignFormatAdvice(const std::string &name, const PictureFormat &format)
{
    const std::string needs = "it is a " + std::string(format.name) +
                              " picture, and the picture read at start-up must be a BMP (a picture named on the "
                              "command line opens in any format); ";
    const std::string making = " -resize 400x400^ -gravity center -extent 400x400 -type TrueColor BMP3:tmp400.bmp";
    std::string source = name;
    std::string keeping;
    if (std::filesystem::path(name).filename() == "tmp400.bmp") {
        std::string extension(format.name);
        std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
        source = std::filesystem::path(name).replace_extension(extension == "jpeg" ? "jpg" : extension).string();
        keeping = "mv " + shellQuoted(name) + " " + shellQuoted(source) + " && ";
    }
    // A format that can hold several pictures is converted from its first, or each one becomes a file of its own.
    const std::string converted = shellQuoted(format.mayHoldFrames ? source + "[0]" : source);
    if (!keeping.empty())
        return needs + "keep it under a name of its own and make the BMP from it, for example with ImageMagick: " +
               keeping + "convert " + converted + making;
    return needs + "convert it, for example with ImageMagick: convert " + converted + making;
}

// The file holds something, no picture of another format, and begins as a bitmap does.
void checkSignature(const std::string &name, std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        throw PictureError(name, "the file is empty");
    const PictureFormat *format = recognisePicture(bytes);
    if (format && format != &bitmapFormat())
        throw PictureError(name, foreignFormatAdvice(name, *format));
    if (!format)
        throw PictureError(name, "not a BMP picture (it does not begin with \"BM\")");
}

// The size of the info header: one the decoder reads, held whole by the file.
std::uint32_t infoHeaderSize(std::span<const std::uint8_t> bytes)
{
    const std::string endsInside = "the file ends inside its header (" + number(bytes.size()) + " bytes)";
    if (bytes.size() < bmp_field::kHeaderSize + 4)
        refuse(endsInside);
    const std::uint32_t headerSize = readLittleEndian32(bytes, bmp_field::kHeaderSize);
    if (std::find(std::begin(kBmpKnownHeaderBytes), std::end(kBmpKnownHeaderBytes), headerSize) ==
        std::end(kBmpKnownHeaderBytes))
        refuse("its info header has an unknown size of " + number(headerSize) + " bytes");
    if (bytes.size() < bmp_field::kFileHeaderEnd + headerSize)
        refuse(endsInside);
    return headerSize;
}

// What the 12-byte core header claims: sizes that cannot be negative, no compression, 3-byte palette entries.
BitmapLayout readCoreHeader(std::span<const std::uint8_t> bytes)
{
    BitmapLayout layout;
    layout.width = readLittleEndian16(bytes, bmp_core_field::kWidth);
    layout.height = readLittleEndian16(bytes, bmp_core_field::kHeight);
    layout.planes = readLittleEndian16(bytes, bmp_core_field::kPlanes);
    layout.bitCount = readLittleEndian16(bytes, bmp_core_field::kBitCount);
    layout.paletteEntryBytes = kBmpCorePaletteEntryBytes;
    if (layout.width == 0 || layout.height == 0)
        refuse("it claims " + number(layout.width) + " x " + number(layout.height) + " pixels");
    return layout;
}

// What the 40-byte info header, or a later one that extends it, claims; a negative height stores the rows top
// first.
BitmapLayout readInfoHeader(std::span<const std::uint8_t> bytes)
{
    BitmapLayout layout;
    const auto width = static_cast<std::int32_t>(readLittleEndian32(bytes, bmp_field::kWidth));
    const auto height = static_cast<std::int32_t>(readLittleEndian32(bytes, bmp_field::kHeight));
    layout.planes = readLittleEndian16(bytes, bmp_field::kPlanes);
    layout.bitCount = readLittleEndian16(bytes, bmp_field::kBitCount);
    layout.compression = readLittleEndian32(bytes, bmp_field::kCompression);
    layout.coloursUsed = readLittleEndian32(bytes, bmp_field::kColoursUsed);
    if (width <= 0 || height == 0 || height == INT_MIN)
        refuse("it claims a width of " + std::to_string(width) + " and a height of " +
               std::to_string(height) + " pixels");
    layout.width = static_cast<std::uint64_t>(width);
    layout.topDown = height < 0;
    layout.height = layout.topDown ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(height))
                                   : static_cast<std::uint64_t>(height);
    return layout;
}

// What the headers claim, from either kind of info header.
BitmapLayout readHeaders(std::span<const std::uint8_t> bytes)
{
    const std::uint32_t headerSize = infoHeaderSize(bytes);
    BitmapLayout layout =
        headerSize == kBmpCoreHeaderBytes ? readCoreHeader(bytes) : readInfoHeader(bytes);
    layout.pixelOffset = readLittleEndian32(bytes, bmp_field::kPixelOffset);
    layout.headersEnd = bmp_field::kFileHeaderEnd + headerSize;
    if (headerSize == kBmpInfoHeaderBytes && layout.compression == kBmpBitfields)
        layout.headersEnd += kBmpColourMaskBytes; // the three colour masks follow the short header
    return layout;
}

// One plane, a bit count and a compression that the decoder reads, and that go together.
void checkPixelFormat(const BitmapLayout &layout)
{
    if (layout.planes != 1)
        refuse("it claims " + number(layout.planes) + " colour planes instead of 1");
    const std::uint32_t bitCount = layout.bitCount;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        refuse("its bit count " + number(bitCount) + " is none of 1, 4, 8, 16, 24 and 32");
    const std::uint32_t compression = layout.compression;
    if (compression > kBmpBitfields)
        refuse("its compression " + number(compression) + " is not one this program reads");
    if ((compression == kBmpRle8 && bitCount != 8) || (compression == kBmpRle4 && bitCount != 4) ||
        (compression == kBmpBitfields && bitCount != 16 && bitCount != 32))
        refuse("its compression " + number(compression) + " does not go with " +
               number(bitCount) + " bits a pixel");
    if (layout.runLength() && layout.topDown)
        refuse("its run-length rows are stored top-down, which that compression does not allow");
}

// Where the headers, any colour masks and the palette end; the file holds all of them.
std::uint64_t colourTablesEnd(const BitmapLayout &layout, std::uint64_t fileBytes)
{
    if (layout.headersEnd > fileBytes)
        refuse("the file ends inside its colour masks");
    if (layout.bitCount > 8)
        return layout.headersEnd;
    const std::uint64_t indexable = std::uint64_t{1} << layout.bitCount;
    if (layout.coloursUsed > indexable)
        refuse("it claims " + number(layout.coloursUsed) + " palette colours, but " +
               number(layout.bitCount) + "-bit pixels can pick only " + number(indexable));
    const std::uint64_t colours = layout.coloursUsed == 0 ? indexable : layout.coloursUsed;
    const std::uint64_t paletteEnd = layout.headersEnd + colours * layout.paletteEntryBytes;
    if (paletteEnd > fileBytes)
        refuse("the file ends inside its palette of " + number(colours) + " colours");
    return paletteEnd;
}

// The pixel data begins inside the file, after the headers and the palette.
void checkPixelOffset(const BitmapLayout &layout, std::uint64_t paletteEnd,
                      std::uint64_t fileBytes)
{
    if (layout.pixelOffset > fileBytes)
        refuse("its pixel data would begin at byte " + number(layout.pixelOffset) +
               ", past the end of the " + number(fileBytes) + "-byte file");
    if (layout.pixelOffset < paletteEnd)
        refuse("its pixel data would begin at byte " + number(layout.pixelOffset) +
               ", inside the headers and palette that end at byte " + number(paletteEnd));
}

// Run-length data must set every pixel exactly once, row by row: the decoder leaves any pixel it is not
// given unset, so a short row, a skip or a missing end would show whatever memory held before.
std::optional<std::string> runLengthFault(std::span<const std::uint8_t> data, const BitmapLayout &layout)
{
    const bool fourBits = layout.compression == kBmpRle4;
    std::uint64_t x = 0;
    std::uint64_t row = 0;
    std::size_t at = 0;
    while (at + 2 <= data.size()) {
        const std::uint32_t first = data[at];
        const std::uint32_t second = data[at + 1];
        at += 2;
        const bool endOfLine = first == 0 && second == 0;
        const bool endOfPicture = first == 0 && second == 1;
        if (first == 0 && second == 2)
            return "its run-length data skips pixels, which would leave them unset";
        if (endOfPicture) {
            const bool complete = (row + 1 == layout.height && x == layout.width) || (row == layout.height && x == 0);
            if (!complete)
                return "its run-length data ends at row " + number(row) + ", pixel " + number(x) + " of a " +
                       number(layout.width) + " x " + number(layout.height) + " picture";
            return std::nullopt;
        }
        if (row >= layout.height)
            return "its run-length data goes on past the last row";
        if (endOfLine) {
            if (x != layout.width)
                return "its run-length row " + number(row) + " ends after " + number(x) + " of " +
                       number(layout.width) + " pixels";
            ++row;
            x = 0;
            continue;
        }
        const std::uint64_t count = first > 0 ? first : second; // a counted run, or an absolute one
        if (x + count > layout.width)
            return "its run-length data runs past the end of row " + number(row);
        x += count;
        if (first == 0) {
            const std::size_t stored = fourBits ? (count + 1) / 2 : count;
            at += stored + stored % 2; // absolute runs are padded to 16 bits
            if (at > data.size())
                return "its run-length data ends inside a run";
        }
    }
    return "its run-length data ends without its end mark";
}

// Every pixel comes from the file: every run of run-length data, every row of uncompressed data.
void checkPixelData(const BitmapLayout &layout, std::span<const std::uint8_t> data)
{
    if (layout.runLength()) {
        if (const std::optional<std::string> fault = runLengthFault(data, layout))
            refuse(*fault);
        return;
    }
    const std::uint64_t stride = bmpRowBytes(layout.width, layout.bitCount);
    if (stride * layout.height > data.size())
        refuse("its pixel data ends early: " + number(layout.height) + " rows take " +
               number(stride * layout.height) + " bytes from byte " +
               number(layout.pixelOffset) + " but the file holds " + number(data.size()));
}

} // namespace

std::optional<std::string> bitmapStructureFault(std::span<const std::uint8_t> bytes)
{
    try {
        const BitmapLayout layout = readHeaders(bytes);
        if (const std::optional<std::string> fault = claimedSizeFault(layout.width, layout.height))
            return fault;
        checkPixelFormat(layout);
        const std::uint64_t paletteEnd = colourTablesEnd(layout, bytes.size());
        checkPixelOffset(layout, paletteEnd, bytes.size());
        checkPixelData(layout, bytes.subspan(layout.pixelOffset));
    } catch (const Refusal &refusal) {
        return refusal.reason;
    }
    return std::nullopt;
}

void checkBitmap(const std::string &name, std::span<const std::uint8_t> bytes)
{
    checkSignature(name, bytes);
    if (const std::optional<std::string> fault = bitmapStructureFault(bytes))
        throw PictureError(name, *fault);
}

} // namespace waves
