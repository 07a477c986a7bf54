// The writer of valid bitmaps: the headers' fields, the rows bottom first (or top first) padded to whole words,
// each pixel blue, green, red; and the file written, or false.
#include "bitmap/bitmap_file.h"
#include "bitmap/bitmap_layout.h"
#include "bitmap/little_endian.h"
#include "tests/support/folder_files.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>


namespace waves {
namespace {

// Three by two, every channel of every pixel a value of its own.
RgbPicture smallPicture()
{
    return makeRgbPicture(3, 2, [](int x, int y) { return (0x10 + x + 3 * y) | (0x40 + x + 3 * y) << 8 | (0x70 + x + 3 * y) << 16; });
}

TEST(BitmapFile, A24BitFileHoldsItsHeadersAndItsRowsPaddedToWords)
{
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top first" : "bottom first");
        const std::vector<std::uint8_t> bytes = encodeBitmap24(smallPicture(), topDown);
        ASSERT_EQ(bytes.size(), 54u + 2 * 12);
        EXPECT_EQ(bytes[0], 'B');
        EXPECT_EQ(bytes[1], 'M');
        const std::pair<std::size_t, std::uint32_t> fields[] = {
            {bmp_field::kFileSize, 78},  {bmp_field::kReserved, 0},      {bmp_field::kPixelOffset, 54},
            {bmp_field::kHeaderSize, 40}, {bmp_field::kWidth, 3},        {bmp_field::kHeight, topDown ? 0xfffffffeu : 2u},
            {bmp_field::kCompression, kBmpRgb}, {bmp_field::kImageSize, 24}, {bmp_field::kXPixelsPerMetre, 2835},
            {bmp_field::kYPixelsPerMetre, 2835}, {bmp_field::kColoursUsed, 0}, {bmp_field::kColoursImportant, 0},
        };
        for (const auto &[at, value] : fields) {
            SCOPED_TRACE(at);
            EXPECT_EQ(readLittleEndian32(bytes, at), value);
        }
        EXPECT_EQ(readLittleEndian16(bytes, bmp_field::kPlanes), 1u);
        EXPECT_EQ(readLittleEndian16(bytes, bmp_field::kBitCount), 24u);
        // Each pixel blue, green, red, and three bytes of padding after the nine of a row.
        const std::vector<std::uint8_t> topRow = {0x70, 0x40, 0x10, 0x71, 0x41, 0x11, 0x72, 0x42, 0x12, 0, 0, 0};
        const std::vector<std::uint8_t> bottomRow = {0x73, 0x43, 0x13, 0x74, 0x44, 0x14, 0x75, 0x45, 0x15, 0, 0, 0};
        std::vector<std::uint8_t> rows = topDown ? topRow : bottomRow;
        const std::vector<std::uint8_t> &second = topDown ? bottomRow : topRow;
        rows.insert(rows.end(), second.begin(), second.end());
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 54, bytes.end()), rows);
    }
}

// Any other layout starts from the same headers and is finished once its palette and pixels are appended.
TEST(BitmapFile, StartedAndFinishedFilesRecordTheirSizesWhereThePixelsBegin)
{
    std::vector<std::uint8_t> bytes = startBitmapFile(5, -7, 8, kBmpRle8, 16);
    ASSERT_EQ(bytes.size(), std::size_t{bmp_field::kInfoEnd});
    EXPECT_EQ(readLittleEndian32(bytes, bmp_field::kHeight), static_cast<std::uint32_t>(-7));
    EXPECT_EQ(readLittleEndian16(bytes, bmp_field::kBitCount), 8u);
    EXPECT_EQ(readLittleEndian32(bytes, bmp_field::kCompression), kBmpRle8);
    EXPECT_EQ(readLittleEndian32(bytes, bmp_field::kColoursUsed), 16u);
    bytes.resize(bytes.size() + 16 * kBmpPaletteEntryBytes + 30, 0);
    finishBitmapFile(bytes, 54 + 64);
    EXPECT_EQ(readLittleEndian32(bytes, bmp_field::kFileSize), 54u + 64 + 30);
    EXPECT_EQ(readLittleEndian32(bytes, bmp_field::kPixelOffset), 54u + 64);
    EXPECT_EQ(readLittleEndian32(bytes, bmp_field::kImageSize), 30u);
}

TEST(BitmapFile, WritingReplacesTheFileWholeOrSaysItFailed)
{
    const TemporaryFolder folder;
    const std::filesystem::path path = folder.path() / "picture.bmp";
    ASSERT_TRUE(writeFileBytes(path, std::vector<std::uint8_t>(500, 0xaa)));
    ASSERT_TRUE(writeBitmap24(path, smallPicture()));
    const std::vector<std::uint8_t> expected = encodeBitmap24(smallPicture());
    EXPECT_EQ(contentOf(path), std::string(expected.begin(), expected.end()));
    EXPECT_FALSE(writeBitmap24(folder.path() / "missing" / "picture.bmp", smallPicture()));
    EXPECT_FALSE(writeFileBytes("/dev/full", std::vector<std::uint8_t>(10, 1)));
}

} // namespace
} // namespace waves
