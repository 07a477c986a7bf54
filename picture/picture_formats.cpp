/*
 * Tells a picture's format from its opening bytes by walking one constant table, whose entries
 * also carry what decoding needs later. Recognition compares signatures only; the structure check
 * is left to the caller. Pointers and spans handed out refer to the static table, so nobody frees
 * them.
 */
#include "picture/picture_formats.h"

#include "picture/bitmap_check.h"
#include "picture/stream_checks.h"

#include <algorithm>

namespace waves {

namespace {

using namespace std::string_view_literals;

// BMP must stay first, since bitmapFormat takes entry 0. The sv suffix keeps the zero byte inside
// TIFF's signatures, where a plain C string would end.
const PictureFormat kFormats[] = {
    {"BMP", "bmp", {"BM"sv, {}}, {}, false, false, false, bitmapStructureFault},
    {"PNG", "png", {"\x89PNG\r\n\x1a\n"sv, {}}, {}, false, true, false, pngStructureFault},
    {"JPEG", "jpeg", {"\xff\xd8\xff"sv, {}}, {}, false, true, true, jpegStructureFault},
    {"GIF", "gif", {"GIF87a"sv, "GIF89a"sv}, {}, true, true, false, gifStructureFault},
    {"WebP", "webp", {"RIFF"sv, {}}, "WEBP"sv, true, true, false, webpStructureFault}, // a length stands between
    {"TIFF", "tiff", {"II*\0"sv, "MM\0*"sv}, {}, true, true, false, tiffStructureFault},
};

bool holdsAt(std::span<const std::uint8_t> bytes, std::string_view text, std::size_t at)
{
    // The length test comes first, so short input is never overread: WEBP at 8 needs 12 bytes. The
    // cast lets \x89 match where char is signed.
    return text.empty() || (bytes.size() >= at + text.size() &&
           std::equal(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char c, std::uint8_t byte) { return static_cast<std::uint8_t>(c) == byte; }));
}

bool beginsAs(std::span<const std::uint8_t> bytes, const PictureFormat &format)
{
    // Empty spellings are skipped because holdsAt accepts empty text, which would match every
    // file.
    const bool signature = std::any_of(format.signatures.begin(), format.signatures.end(), [&](std::string_view first) {
        return !first.empty() && holdsAt(bytes, first, 0);
    });
    return signature && holdsAt(bytes, format.atEight, 8);
}

} // namespace

std::span<const PictureFormat> pictureFormats()
{
    return kFormats;
}

const PictureFormat &bitmapFormat()
{
    return kFormats[0];
}

const PictureFormat *recognisePicture(std::span<const std::uint8_t> bytes)
{
    for (const PictureFormat &format : kFormats) {
        if (beginsAs(bytes, format))
            return &format;
    }
    return nullptr;
}

std::string pictureFormatNames()
{
    std::string names;
    const std::size_t count = std::size(kFormats);
    for (std::size_t i = 0; i < count; ++i) {
        // With six names, " and " precedes i = 5.
        if (i > 0)
            names += i + 1 == count ? " and " : ", ";
        names += kFormats[i].name;
    }
    return names;
}

} // namespace waves
