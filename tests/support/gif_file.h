#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace waves {

/// One frame of a GIF file of our own making: a rectangle of palette indices on the logical screen.
struct GifFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices; ///< row by row, width * height
    int transparentIndex = -1;         ///< the index shown as transparent, or -1 for none
};

/// What a GIF file of our own making holds: a global palette and one frame or more; with several, an animation
/// that loops.
struct GifPicture {
    int width = 0;  ///< the logical screen's
    int height = 0;
    std::vector<std::array<std::uint8_t, 3>> palette; ///< 2..256 colours
    std::vector<GifFrame> frames;
};

/// The GIF89a file's bytes. The pixels are coded without compression (a clear code before every 9-bit code
/// width would run out), which every decoder reads.
std::vector<std::uint8_t> encodeGif(const GifPicture &picture);

} // namespace waves
