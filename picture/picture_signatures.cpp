#include "picture/picture_signatures.h"

#include <algorithm>
#include <string_view>

namespace waves {

namespace {

struct Signature {
    std::string_view first;  ///< the bytes the file begins with
    std::string_view atEight; ///< the bytes from byte 8 on, where the format needs them; empty otherwise
    ForeignPictureFormat format;
};

using namespace std::string_view_literals;

const Signature kSignatures[] = {
    {"\x89PNG\r\n\x1a\n"sv, {}, {"PNG", false, "png"}},
    {"\xff\xd8\xff"sv, {}, {"JPEG", false, "jpeg"}},
    {"GIF87a"sv, {}, {"GIF", true, "gif"}},
    {"GIF89a"sv, {}, {"GIF", true, "gif"}},
    {"II*\0"sv, {}, {"TIFF", true, "tiff"}},
    {"MM\0*"sv, {}, {"TIFF", true, "tiff"}},
    {"RIFF"sv, "WEBP"sv, {"WebP", true, "webp"}}, // a length stands between the two
};

bool holdsAt(std::span<const std::uint8_t> bytes, std::string_view text, std::size_t at)
{
    return text.empty() || (bytes.size() >= at + text.size() &&
           std::equal(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char c, std::uint8_t byte) { return static_cast<std::uint8_t>(c) == byte; }));
}

} // namespace

std::optional<ForeignPictureFormat> recogniseForeignPicture(std::span<const std::uint8_t> bytes)
{
    for (const Signature &signature : kSignatures) {
        if (holdsAt(bytes, signature.first, 0) && holdsAt(bytes, signature.atEight, 8))
            return signature.format;
    }
    return std::nullopt;
}

} // namespace waves
