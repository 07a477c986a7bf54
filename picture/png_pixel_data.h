#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace waves {

/// What a PNG file's header chunk says of its pixels.
struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t bitDepth = 0;
    std::uint8_t colourType = 0;
    std::uint8_t interlace = 0; ///< 0 none, 1 Adam7
};

/// Why the header cannot describe a picture: a bit depth the colour type does not have, an unknown colour type,
/// compression, filter method or interlace; nullopt when it can.
std::optional<std::string> pngHeaderFault(const PngHeader &header);

/// Why the compressed pixel data, the IDAT chunks' data in order, cannot give every row the header claims: it does
/// not inflate, it holds fewer bytes than the rows take, or a row names no filter; nullopt when every row is whole.
/// libpng says these only on standard error, so they are found before it sees the file. The data is inflated a
/// piece at a time and nothing of it is kept.
std::optional<std::string> pngPixelDataFault(const PngHeader &header,
                                             const std::vector<std::span<const std::uint8_t>> &compressed);

} // namespace waves
