// The structure checks of the formats whose decoders accept damaged files without saying so, or say it only on
// standard error: small files made byte by byte, each whole, then cut or damaged where each check looks.
#include "picture/png_pixel_data.h"
#include "picture/stream_checks.h"
#include "tests/support/gif_file.h"
#include "tests/support/png_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace waves {
namespace {

using Bytes = std::vector<std::uint8_t>;
using StructureCheck = std::function<std::optional<std::string>(std::span<const std::uint8_t>)>;

// A file and what the check must say of it: nothing for a whole file.
struct StructureCase {
    const char *name;
    Bytes bytes;
    std::optional<std::string> fault;
};

void expectFaults(const StructureCheck &check, const std::vector<StructureCase> &cases)
{
    for (const StructureCase &structureCase : cases) {
        SCOPED_TRACE(structureCase.name);
        EXPECT_EQ(check(structureCase.bytes), structureCase.fault);
    }
}

Bytes cutTo(Bytes bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

Bytes joined(std::initializer_list<Bytes> parts)
{
    Bytes bytes;
    for (const Bytes &part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

const std::string kCutShort = "the file is cut short: ";

TEST(JpegStructure, AFileIsWholeUpToItsEndMarker)
{
    const Bytes start = {0xff, 0xd8};
    const Bytes app0 = {0xff, 0xe0, 0x00, 0x04, 0xaa, 0xbb};
    const Bytes scan = {0xff, 0xda, 0x00, 0x03, 0x01};
    // Compressed pixels may hold a stuffed 0xff 0x00 and restart markers.
    const Bytes pixels = {0x12, 0xff, 0x00, 0x34, 0xff, 0xd3, 0x56};
    const Bytes end = {0xff, 0xd9};
    const Bytes whole = joined({start, app0, scan, pixels, end});
    expectFaults(jpegStructureFault, {
        {"whole", whole, std::nullopt},
        {"fill bytes before a marker", joined({start, {0xff, 0xff}, app0, scan, pixels, end}), std::nullopt},
        {"cut in the pixels", joined({start, app0, scan, pixels}), kCutShort + "it ends inside its compressed pixels"},
        {"cut in a segment's header", cutTo(whole, 4), kCutShort + "it ends inside a segment's header"},
        {"cut in a segment", cutTo(whole, 6), kCutShort + "it ends inside a segment"},
        {"no end marker after a segment", joined({start, app0}), kCutShort + "it ends before its end marker"},
        {"a length below 2", joined({start, {0xff, 0xe0, 0x00, 0x01}, end}),
         "its data is damaged: a segment at byte 4 claims a length of 1"},
        {"no marker after a segment", joined({start, app0, {0x00}, end}),
         "its data is damaged: byte 8 should begin a marker"},
    });
}

// A 2 x 2 PNG of our own making, with its chunks' offsets: IHDR at 8, IDAT at 33.
Bytes smallPng()
{
    PngPicture picture;
    picture.width = 2;
    picture.height = 2;
    picture.colourType = PngPicture::Rgb;
    picture.samples = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    return encodePng(picture);
}

Bytes flipped(Bytes bytes, std::size_t at)
{
    bytes[at] ^= 0x5a;
    return bytes;
}

TEST(PngStructure, EveryChunkIsWholeAndEveryCriticalOneChecksOut)
{
    const Bytes whole = smallPng();
    ASSERT_EQ(std::string(whole.begin() + 37, whole.begin() + 41), "IDAT");
    const Bytes ihdr(whole.begin(), whole.begin() + 33);
    const Bytes rest(whole.begin() + 33, whole.end());
    // An ancillary chunk, named in lower case first, whose check sum is wrong: the decoder may skip it.
    const Bytes text = {0, 0, 0, 1, 't', 'E', 'X', 't', 'a', 0, 0, 0, 0};
    PngPicture none;
    none.width = none.height = 1;
    none.colourType = PngPicture::Rgb;
    none.samples = {1, 2, 3};
    none.claimedSize = {{0, 7}};
    const Bytes overlong = joined({cutTo(whole, 33), {0x80, 0, 0, 0, 'I', 'D', 'A', 'T', 0, 0, 0, 0}});
    expectFaults(pngStructureFault, {
        {"whole", whole, std::nullopt},
        {"an ancillary chunk damaged", joined({ihdr, text, rest}), std::nullopt},
        {"cut before its end chunk", cutTo(whole, whole.size() - 12), kCutShort + "it ends before its end chunk"},
        {"cut in its pixels", cutTo(whole, 50), kCutShort + "it ends inside its IDAT chunk"},
        {"a pixel damaged", flipped(whole, 50), "its data is damaged: the check sum of its IDAT chunk does not match"},
        {"its header damaged", flipped(whole, 20), "its data is damaged: the check sum of its IHDR chunk does not match"},
        {"no header first", joined({cutTo(whole, 8), rest}), "its data is damaged: it does not begin with its header chunk"},
        {"no pixels", encodePng(none), "it has no pixels (0 x 7)"},
        {"a chunk claiming 2 GiB", overlong, "its data is damaged: chunk IDAT claims 2147483648 bytes"},
    });
}

// The compressed pixels of a 1 x 1 RGB picture, its row a filter byte and three samples: in one stored block,
// damaged, short or naming no filter, whole or in two pieces, as IDAT chunks may split them anywhere.
TEST(PngPixelData, EveryRowInflatesWholeWithAFilterOrTheDamageIsSaid)
{
    const PngHeader header{1, 1, 8, 2, 0};
    const Bytes zlibHeader = {0x78, 0x01};
    const Bytes row = {0x01, 0x04, 0x00, 0xfb, 0xff, 0, 1, 2, 3}; // the last block, stored, of 4 bytes
    const Bytes check = {0x00, 0x0e, 0x00, 0x07};                // Adler-32 of 0, 1, 2, 3
    const Bytes whole = joined({zlibHeader, row, check});
    const Bytes badFilter = joined({zlibHeader, {0x01, 0x04, 0x00, 0xfb, 0xff, 5, 1, 2, 3}});
    const Bytes shortRow = joined({zlibHeader, {0x01, 0x02, 0x00, 0xfd, 0xff, 0, 1}});
    const Bytes badBlock = joined({zlibHeader, {0x07}}); // a block type deflate does not have
    const auto fault = [&](std::vector<Bytes> pieces) {
        std::vector<std::span<const std::uint8_t>> compressed(pieces.begin(), pieces.end());
        return pngPixelDataFault(header, compressed);
    };
    EXPECT_EQ(fault({whole}), std::nullopt);
    EXPECT_EQ(fault({cutTo(whole, 5), Bytes(whole.begin() + 5, whole.end())}), std::nullopt);
    EXPECT_EQ(fault({badBlock}), "its data is damaged: its compressed pixels do not inflate (invalid block type)");
    EXPECT_EQ(fault({badFilter}), "its data is damaged: row 0 names filter 5, which PNG does not have");
    EXPECT_EQ(fault({shortRow}), "not enough image data: its compressed pixels give 2 of the 4 bytes its rows take");
}

// A 2 x 2 TIFF of one strip of 4 bytes after its directory of four entries: width, height, where the strip lies
// and its length; in either byte order.
Bytes smallTiff(bool bigEndian, std::uint32_t width, std::uint32_t stripBytes, std::uint32_t directory = 8)
{
    Bytes bytes;
    const auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * (bigEndian ? size - 1 - i : i))));
    };
    const auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
        put(tag, 2);
        put(type, 2);
        put(1, 4);
        put(value, type == 3 ? 2 : 4);
        if (type == 3)
            put(0, 2);
    };
    bytes = bigEndian ? Bytes{'M', 'M', 0, 42} : Bytes{'I', 'I', 42, 0};
    put(directory, 4);
    put(4, 2);
    entry(256, 3, width);
    entry(257, 3, 2);
    entry(273, 4, 8 + 2 + 4 * 12 + 4);
    entry(279, 4, stripBytes);
    put(0, 4); // no next directory
    put(0x01020304, 4);
    return bytes;
}

TEST(TiffStructure, TheFirstDirectoryAndEveryStripItListsLieInTheFile)
{
    const Bytes whole = smallTiff(false, 2, 4);
    ASSERT_EQ(whole.size(), 66u);
    // The strip offsets' values, two of them, at byte 1000.
    Bytes valuesOutside = whole;
    valuesOutside[8 + 2 + 2 * 12 + 4] = 2;
    valuesOutside[8 + 2 + 2 * 12 + 8] = 0xe8;
    valuesOutside[8 + 2 + 2 * 12 + 9] = 0x03;
    expectFaults(tiffStructureFault, {
        {"whole", whole, std::nullopt},
        {"whole, big-endian", smallTiff(true, 2, 4), std::nullopt},
        {"cut in its header", cutTo(whole, 6), kCutShort + "it ends inside its header"},
        {"its directory past the end", smallTiff(false, 2, 4, 1000),
         kCutShort + "its first directory would lie at byte 1000, past its end"},
        {"cut in its directory", cutTo(whole, 30), kCutShort + "it ends inside its first directory"},
        {"its strip past the end", smallTiff(false, 2, 100), kCutShort + "its pixels run to byte 162 of a 66-byte file"},
        {"its strip past the end, big-endian", smallTiff(true, 2, 5), kCutShort + "its pixels run to byte 67 of a 66-byte file"},
        {"cut in its pixels", cutTo(whole, 65), kCutShort + "its pixels run to byte 66 of a 65-byte file"},
        {"values past the end", valuesOutside, kCutShort + "it ends inside the values of its tag 273"},
        {"no pixels", smallTiff(false, 0, 4), "it has no pixels (0 x 2)"},
    });
}

// A GIF's parts, to be put together: the 13-byte header with a global table of two colours, an extension, the
// first picture's descriptor, its pixels and the trailer.
const Bytes kGifHeader = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 3, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
const Bytes kGifExtension = {0x21, 0xf9, 4, 0, 0, 0, 0, 0};
const Bytes kGifDescriptor = {0x2c, 0, 0, 0, 0, 2, 0, 3, 0, 0};
const Bytes kGifPixels = {2, 2, 0x44, 0x01, 0};
const Bytes kGifTrailer = {0x3b};

Bytes gifScreen(std::uint8_t width, std::uint8_t widthHigh)
{
    Bytes header = kGifHeader;
    header[6] = width;
    header[7] = widthHigh;
    return joined({header, kGifDescriptor, kGifPixels, kGifTrailer});
}

TEST(GifStructure, TheFirstPictureIsWhole)
{
    const Bytes whole = joined({kGifHeader, kGifExtension, kGifDescriptor, kGifPixels, kGifTrailer});
    GifPicture two{4, 4, {{0, 0, 0}, {9, 9, 9}}, {}};
    two.frames.push_back({0, 0, 4, 4, Bytes(16, 1), -1});
    two.frames.push_back({0, 0, 4, 4, Bytes(16, 0), 0});
    const Bytes animation = encodeGif(two);
    expectFaults(gifStructureFault, {
        {"whole", whole, std::nullopt},
        {"no trailer", joined({kGifHeader, kGifDescriptor, kGifPixels}), std::nullopt},
        {"an animation whose second frame is cut", cutTo(animation, animation.size() - 8), std::nullopt},
        {"cut in its header", cutTo(whole, 10), kCutShort + "it ends inside its header"},
        {"no screen", gifScreen(0, 0), "it has no pixels (0 x 3)"},
        {"a screen too wide", gifScreen(0x30, 0x75), "it claims 30000 x 3 pixels, more than 16384 on a side"},
        {"only its header", joined({kGifHeader, kGifTrailer}), "it holds no picture, only its header"},
        {"nothing after its header", kGifHeader, kCutShort + "it ends before its first picture"},
        {"cut in an extension", joined({kGifHeader, cutTo(kGifExtension, 5)}), kCutShort + "it ends inside an extension block"},
        {"cut in the descriptor", joined({kGifHeader, cutTo(kGifDescriptor, 6)}),
         kCutShort + "it ends inside its first picture's descriptor"},
        {"cut in the pixels", joined({kGifHeader, kGifDescriptor, cutTo(kGifPixels, 4)}),
         kCutShort + "it ends inside its first picture's pixels"},
        {"an unknown block", joined({kGifHeader, {0x99}, kGifDescriptor, kGifPixels}),
         "its data is damaged: byte 19 begins no block a GIF file has"},
    });
}

TEST(WebpStructure, TheFileHoldsAllThatItsHeaderClaims)
{
    const Bytes whole = {'R', 'I', 'F', 'F', 8, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'L'};
    expectFaults(webpStructureFault, {
        {"whole", whole, std::nullopt},
        {"with bytes after it", joined({whole, {0, 0}}), std::nullopt},
        {"cut short", cutTo(whole, 14), kCutShort + "it holds 14 of the 16 bytes its header claims"},
        {"cut in its header", cutTo(whole, 11), kCutShort + "it ends inside its header"},
    });
    // The pixels begin as their kind says: lossy ones with their start code after the frame tag, lossless ones
    // with their signature byte.
    const Bytes lossy = {'R', 'I', 'F', 'F', 18, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', ' ', 6, 0, 0, 0,
                         0x50, 0x0d, 0x02, 0x9d, 0x01, 0x2a};
    const Bytes lossless = {'R', 'I', 'F', 'F', 13, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'L', 1, 0, 0, 0, 0x2f};
    Bytes noStartCode = lossy;
    noStartCode[24] = 0;
    Bytes noSignature = lossless;
    noSignature[20] = 0;
    expectFaults(webpStructureFault, {
        {"lossy", lossy, std::nullopt},
        {"lossless", lossless, std::nullopt},
        {"lossy without its start code", noStartCode, "its data is damaged: its pixels do not begin as lossy WebP pixels do"},
        {"lossless without its signature", noSignature,
         "its data is damaged: its pixels do not begin as lossless WebP pixels do"},
    });
}

} // namespace
} // namespace waves
