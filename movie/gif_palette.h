#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace waves {

/// The colours of a GIF movie: up to 255 picked from a frame by median cut, the last entry left transparent for the
/// encoder to mark pixels that did not change, and each pixel of a frame mapped to the nearest colour.
class GifPalette {
public:
    /// Entries of a palette, the transparent one included.
    static constexpr int kEntries = 256;
    /// The entry left transparent.
    static constexpr std::uint8_t kTransparent = kEntries - 1;

    GifPalette();

    /// Picks the palette from the colours of pixels, given as red, green and blue bytes, pixel after pixel.
    void pickFrom(const std::uint8_t *rgb, std::size_t pixels);
    /// Writes the index of each pixel's nearest colour; returns the mean squared distance of the pixels from their
    /// colours. The palette must have been picked.
    double map(const std::uint8_t *rgb, std::size_t pixels, std::uint8_t *indices);
    /// The entries as 0xAARRGGBB, opaque but for kTransparent.
    const std::array<std::uint32_t, kEntries> &entries() const { return m_entries; }

private:
    std::uint8_t nearest(std::uint32_t key);

    std::array<std::uint32_t, kEntries> m_entries{};
    int m_colours = 0;
    // The nearest entry of each colour at six bits a channel, worked out when first met; -1 until then.
    std::vector<std::int16_t> m_nearest;
};

} // namespace waves
