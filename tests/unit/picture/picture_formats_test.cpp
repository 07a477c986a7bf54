/*
 * Feeds short runs of bytes to the recogniser and checks which entry of the format table comes
 * back, or null when none fits. Expected names are written out by hand in the first test, while
 * the second builds its input from the table itself, so an entry added later is covered without a
 * new case.
 */
#include "picture/picture_formats.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace waves {
namespace {

std::vector<std::uint8_t> bytesOf(std::string_view text)
{
    return {text.begin(), text.end()};
}

// Each format is told by each spelling of its first bytes, whatever follows; near misses are none of them.
TEST(PictureFormats, EachIsToldByItsFirstBytesAndNearMissesByNone)
{
    using namespace std::string_view_literals;
    // The sv suffix keeps zero bytes inside a literal: "II*\0" as a plain C string would end after
    // three characters. A null name marks bytes that no format may claim.
    const std::pair<std::string_view, const char *> cases[] = {
        {"BM"sv, "BMP"},
        {"BM\x36\x00\x00\x00"sv, "BMP"},
        {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR"sv, "PNG"},
        {"\xff\xd8\xff\xe0"sv, "JPEG"},
        {"GIF87a"sv, "GIF"},
        {"GIF89a\x01\x00"sv, "GIF"},
        {"RIFF\x24\x00\x00\x00WEBPVP8 "sv, "WebP"},
        {"II*\0\x08\0\0\0"sv, "TIFF"},
        {"MM\0*\0\0\0\x08"sv, "TIFF"},
        {"B"sv, nullptr},
        {"bm"sv, nullptr},
        {"\x89PNG\r\n\x1a"sv, nullptr},
        {"\xff\xd8"sv, nullptr},
        {"GIF88a"sv, nullptr},
        {"RIFF\x24\x00\x00\x00WAVEfmt "sv, nullptr},
        {"RIFF\x24\x00\x00\x00WEB"sv, nullptr},
        {"II*\x01"sv, nullptr},
        {""sv, nullptr},
    };
    for (const auto &[text, name] : cases) {
        SCOPED_TRACE(std::string(text));
        const PictureFormat *format = recognisePicture(bytesOf(text));
        if (!name) {
            EXPECT_EQ(format, nullptr);
            continue;
        }
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(format->name, name);
    }
}

TEST(PictureFormats, TheBitmapComesFirstAndTheMessagesNameEveryFormat)
{
    // Addresses are compared, so bitmapFormat must refer to the table's own entry, not to an equal
    // copy.
    EXPECT_EQ(&bitmapFormat(), &pictureFormats().front());
    EXPECT_EQ(bitmapFormat().qtFormat, "bmp");
    EXPECT_EQ(pictureFormatNames(), "BMP, PNG, JPEG, GIF, WebP and TIFF");
    // Each entry's own bytes tell it, and no other entry.
    for (const PictureFormat &format : pictureFormats()) {
        SCOPED_TRACE(std::string(format.name));
        std::string first(format.signatures[0]);
        // A 4-byte signature gets four spaces, which puts atEight at byte 8.
        first.resize(8, ' ');
        EXPECT_EQ(recognisePicture(bytesOf(first + std::string(format.atEight))), &format);
    }
}

} // namespace
} // namespace waves
