#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace waves {

/// A picture format the programs read, with everything the opening of a picture needs to know of it.
struct PictureFormat {
    std::string_view name;     ///< as people call it: "BMP", "PNG", ...
    std::string_view qtFormat; ///< the name of Qt's image reader for it: "bmp", "png", ...
    /// The bytes a file of the format begins with, in each spelling the format has; the second is empty for one.
    std::array<std::string_view, 2> signatures;
    /// The bytes from byte 8 on, where the format needs them to be told (a length stands before them); else empty.
    std::string_view atEight;
    /// A file can hold several pictures (frames or pages), of which a conversion takes one.
    bool mayHoldFrames;
    /// Its transparency is shown over black; a bitmap's colours are taken as they stand, as start-up takes them.
    bool transparencyOverBlack;
    /// Its decoder can decode it reduced by 2, 4 or 8 on each side, for less than the whole picture's cost.
    bool decodesReduced;
    /// Why data of the format cannot give its picture whole, found before its decoder sees it: what the decoder
    /// would not notice, or would say only on standard error; nullopt when nothing is wrong.
    std::optional<std::string> (*structureFault)(std::span<const std::uint8_t> bytes);
};

/// Every format the programs read, BMP first, in the order the messages name them.
std::span<const PictureFormat> pictureFormats();

/// The bitmap's entry: the format start-up reads.
const PictureFormat &bitmapFormat();

/// The format whose signature the bytes begin with; null for none of them.
const PictureFormat *recognisePicture(std::span<const std::uint8_t> bytes);

/// The formats' names as a message lists them: "BMP, PNG, JPEG, GIF, WebP and TIFF".
std::string pictureFormatNames();

} // namespace waves
