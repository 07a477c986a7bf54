// What a bitmap's headers claim, against its file: small bitmaps made field by field, each check's fault planted
// in one of them. The corpus of the reliability tests goes through the same checks file by file.
#include "picture/bitmap_check.h"
#include "picture/picture_loader.h"
#include "bitmap/bitmap_file.h"
#include "bitmap/bitmap_layout.h"
#include "bitmap/little_endian.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace waves {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A 3 x 2 bitmap of 24-bit pixels, 78 bytes: its rows of 12 bytes begin at byte 54.
Bytes valid24(bool topDown = false)
{
    return encodeBitmap24(makeRgbPicture(3, 2, [](int x, int y) { return x * 40 + y; }), topDown);
}

Bytes with32(Bytes bytes, std::size_t at, std::uint32_t value)
{
    putLittleEndian32(bytes, at, value);
    return bytes;
}

Bytes with16(Bytes bytes, std::size_t at, std::uint32_t value)
{
    putLittleEndian16(bytes, at, value);
    return bytes;
}

Bytes cutTo(Bytes bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

// A bitmap of the given layout with a palette of `colours` entries and the pixel data given.
Bytes indexed(int width, int storedHeight, int bitCount, std::uint32_t compression, std::uint32_t colours,
              const Bytes &pixels)
{
    Bytes bytes = startBitmapFile(width, storedHeight, bitCount, compression, colours);
    bytes.resize(bytes.size() + colours * kBmpPaletteEntryBytes, 0x7f);
    const std::size_t pixelOffset = bytes.size();
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    finishBitmapFile(bytes, pixelOffset);
    return bytes;
}

// A 4 x 2 picture in 8-bit run-length data, given its runs and their ends.
Bytes runLength(const Bytes &data, int storedHeight = 2)
{
    return indexed(4, storedHeight, 8, kBmpRle8, 4, data);
}

// Row 0: a run of one, an absolute run of three padded to four bytes, the end of the line; row 1: a run of four,
// the end of the line; the end of the picture.
const Bytes kRuns = {1, 1, 0, 3, 9, 9, 9, 0, 0, 0, 4, 3, 0, 0, 0, 1};

// A 2 x 1 bitmap with the oldest, 12-byte header: 1-bit pixels and a palette of two 3-byte entries.
Bytes coreBitmap(std::uint32_t width)
{
    Bytes bytes(bmp_core_field::kInfoEnd, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    putLittleEndian32(bytes, bmp_core_field::kHeaderSize, kBmpCoreHeaderBytes);
    putLittleEndian16(bytes, bmp_core_field::kWidth, width);
    putLittleEndian16(bytes, bmp_core_field::kHeight, 1);
    putLittleEndian16(bytes, bmp_core_field::kPlanes, 1);
    putLittleEndian16(bytes, bmp_core_field::kBitCount, 1);
    bytes.insert(bytes.end(), {0, 0, 0, 255, 255, 255, 0x80, 0, 0, 0});
    putLittleEndian32(bytes, bmp_field::kFileSize, static_cast<std::uint32_t>(bytes.size()));
    putLittleEndian32(bytes, bmp_field::kPixelOffset, bmp_core_field::kInfoEnd + 6);
    return bytes;
}

TEST(BitmapStructure, EveryClaimOfTheHeadersMustHoldInTheFile)
{
    const struct {
        const char *name;
        Bytes bytes;
        std::optional<std::string> fault;
    } cases[] = {
        {"24-bit", valid24(), std::nullopt},
        {"24-bit, top first", valid24(true), std::nullopt},
        {"8-bit run-length", runLength(kRuns), std::nullopt},
        {"the core header", coreBitmap(2), std::nullopt},
        {"cut in the file header", cutTo(valid24(), 16), "the file ends inside its header (16 bytes)"},
        {"cut in the info header", cutTo(valid24(), 40), "the file ends inside its header (40 bytes)"},
        {"an unknown header size", with32(valid24(), bmp_field::kHeaderSize, 41), "its info header has an unknown size of 41 bytes"},
        {"no width", with32(valid24(), bmp_field::kWidth, 0), "it claims a width of 0 and a height of 2 pixels"},
        {"the core header without width", coreBitmap(0), "it claims 0 x 1 pixels"},
        {"too wide", with32(valid24(), bmp_field::kWidth, 20000), "it claims 20000 x 2 pixels, more than 16384 on a side"},
        {"two planes", with16(valid24(), bmp_field::kPlanes, 2), "it claims 2 colour planes instead of 1"},
        {"7 bits", with16(valid24(), bmp_field::kBitCount, 7), "its bit count 7 is none of 1, 4, 8, 16, 24 and 32"},
        {"an unknown compression", with32(valid24(), bmp_field::kCompression, 4), "its compression 4 is not one this program reads"},
        {"run-length of 24 bits", with32(valid24(), bmp_field::kCompression, kBmpRle8), "its compression 1 does not go with 24 bits a pixel"},
        {"run-length top first", runLength(kRuns, -2), "its run-length rows are stored top-down, which that compression does not allow"},
        {"cut before its colour masks", cutTo(startBitmapFile(1, 1, 32, kBmpBitfields, 0), 54), "the file ends inside its colour masks"},
        {"more colours than the bits pick", indexed(1, 1, 1, kBmpRgb, 3, {0, 0, 0, 0}), "it claims 3 palette colours, but 1-bit pixels can pick only 2"},
        {"cut in its palette", cutTo(indexed(1, 1, 4, kBmpRgb, 0, {}), 60), "the file ends inside its palette of 16 colours"},
        {"pixels past the end", with32(valid24(), bmp_field::kPixelOffset, 1000), "its pixel data would begin at byte 1000, past the end of the 78-byte file"},
        {"pixels inside the headers", with32(valid24(), bmp_field::kPixelOffset, 40), "its pixel data would begin at byte 40, inside the headers and palette that end at byte 54"},
        {"cut in its pixels", cutTo(valid24(), 77), "its pixel data ends early: 2 rows take 24 bytes from byte 54 but the file holds 23"},
        {"a run-length skip", runLength({0, 2, 1, 0, 0, 1}), "its run-length data skips pixels, which would leave them unset"},
        {"a run-length row short", runLength({3, 1, 0, 0, 4, 3, 0, 1}), "its run-length row 0 ends after 3 of 4 pixels"},
        {"a run past its row", runLength({5, 1, 0, 0, 0, 1}), "its run-length data runs past the end of row 0"},
        {"run-length ending early", runLength({4, 1, 0, 1}), "its run-length data ends at row 0, pixel 4 of a 4 x 2 picture"},
        {"run-length past the last row", runLength({4, 1, 0, 0, 4, 1, 0, 0, 1, 1}), "its run-length data goes on past the last row"},
        {"cut in an absolute run", runLength({0, 4, 9, 9}), "its run-length data ends inside a run"},
        {"run-length without its end", runLength({4, 1, 0, 0, 4, 1, 0, 0}), "its run-length data ends without its end mark"},
    };
    for (const auto &[name, bytes, fault] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(bitmapStructureFault(bytes), fault);
    }
}

// The message of checkBitmap for the bytes, or "accepted".
std::string refusalOf(const Bytes &bytes)
{
    try {
        checkBitmap("photo", bytes);
        return "accepted";
    } catch (const PictureError &error) {
        return error.what();
    }
}

// Pictures of the common other formats are told by their first bytes; other bytes stay "not a BMP picture".
TEST(CheckBitmap, OtherFormatsAreToldByTheirSignatures)
{
    using namespace std::string_view_literals;
    const std::pair<std::string_view, const char *> cases[] = {
        {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR"sv, "PNG"}, {"\xff\xd8\xff"sv, "JPEG"}, {"\xff\xd8\xff\xe0\0\x10JFIF"sv, "JPEG"},
        {"GIF87a"sv, "GIF"},  {"GIF89a\x90\x01"sv, "GIF"},    {"II*\0\x08\0\0\0"sv, "TIFF"},
        {"MM\0*\0\0\0\x08"sv, "TIFF"}, {"RIFF\x24\0\0\0WEBPVP8 "sv, "WebP"},
        {"RIFF\x24\0\0\0WAVEfmt "sv, nullptr}, {"\xff\xd8"sv, nullptr}, {"\x89PNG"sv, nullptr}, {"GIF90a"sv, nullptr},
        {"II+\0"sv, nullptr}};
    for (const auto &[text, format] : cases) {
        SCOPED_TRACE(format ? format : "none");
        const std::string message = refusalOf(Bytes(text.begin(), text.end()));
        const std::string expected = format ? "cannot load picture \"photo\": it is a " + std::string(format) +
                                                  " picture, and the picture read at start-up must be a BMP (a "
                                                  "picture named on the command line opens in any format); convert it"
                                            : "cannot load picture \"photo\": not a BMP picture";
        EXPECT_TRUE(message.starts_with(expected)) << message;
    }
}

// What is no bitmap is refused for what it is: empty, another format with a conversion that works (of its first
// picture, where it may hold several), or bytes that begin as no picture does; a bitmap for its fault.
TEST(CheckBitmap, RefusesWhatIsNoBitmapForWhatItIsAndABitmapForItsFault)
{
    const std::string startUp =
        "and the picture read at start-up must be a BMP (a picture named on the command line opens in any format); ";
    const std::string convert = "convert it, for example with ImageMagick: convert ";
    const std::string toBitmap = " -resize 400x400^ -gravity center -extent 400x400 -type TrueColor BMP3:tmp400.bmp";
    const std::pair<Bytes, std::string> cases[] = {
        {valid24(), "accepted"},
        {{}, "cannot load picture \"photo\": the file is empty"},
        {{'B', 'A', 0, 0}, "cannot load picture \"photo\": not a BMP picture (it does not begin with \"BM\")"},
        {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'},
         "cannot load picture \"photo\": it is a PNG picture, " + startUp + convert +
             "'photo'" + toBitmap},
        {{'G', 'I', 'F', '8', '9', 'a'},
         "cannot load picture \"photo\": it is a GIF picture, " + startUp + convert +
             "'photo[0]'" + toBitmap},
        {cutTo(valid24(), 77),
         "cannot load picture \"photo\": its pixel data ends early: 2 rows take 24 bytes from byte 54 but the file holds 23"},
    };
    for (const auto &[bytes, refusal] : cases) {
        SCOPED_TRACE(refusal.substr(0, 50));
        EXPECT_EQ(refusalOf(bytes), refusal);
    }
}

} // namespace
} // namespace waves
