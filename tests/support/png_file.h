#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace waves {

/// What a PNG file of our own making holds: any colour type and a bit depth of 8 or 16, with a palette and
/// transparency where wanted. The pixels are stored without compression, so the file is the same whatever zlib
/// the machine has.
struct PngPicture {
    /// PNG's colour types.
    enum ColourType : std::uint8_t { Grey = 0, Rgb = 2, Palette = 3, GreyAlpha = 4, Rgba = 6 };

    int width = 0;
    int height = 0;
    int bitDepth = 8;          ///< 8 or 16 bits a sample; 8 for a palette
    ColourType colourType = Rgba;
    /// The samples row by row, each pixel's channels in the file's order (grey; red, green, blue; an index; with
    /// alpha last), each 0..255 or 0..65535 by the depth.
    std::vector<std::uint16_t> samples;
    std::vector<std::array<std::uint8_t, 3>> palette; ///< for Palette: red, green, blue of each index
    std::vector<std::uint8_t> transparency;           ///< the tRNS chunk's bytes, if any
    std::optional<std::pair<std::uint32_t, std::uint32_t>> claimedSize; ///< a width and height for the header to claim instead
};

/// A width x height picture of the colour type and bit depth, the samples of pixel (x, y) from samplesAt, row by row.
PngPicture pngOfSamples(int width, int height, PngPicture::ColourType type, int bitDepth,
                        const std::function<std::vector<std::uint16_t>(int x, int y)> &samplesAt);

/// The PNG file's bytes: signature, IHDR, PLTE and tRNS where given, one IDAT of stored deflate blocks, IEND.
std::vector<std::uint8_t> encodePng(const PngPicture &picture);

} // namespace waves
