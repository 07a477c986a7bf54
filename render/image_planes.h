#pragma once

#include "sim/grid.h"
#include "sim/grid_sizes.h"

#include <cassert>
#include <cstdint>
#include <vector>

namespace waves {

/// A 400 x 400 surface of colour values 0x00BBGGRR that a picture was drawn onto; positions outside it answer -1.
class PictureSurface {
public:
    /// A black surface.
    PictureSurface() : m_colours(static_cast<std::size_t>(kViewSide) * kViewSide, 0) {}

    /// Colour at (x, y), or -1 outside the surface.
    std::int32_t colourAt(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= kViewSide || y >= kViewSide)
            return -1;
        return m_colours[static_cast<std::size_t>(y) * kViewSide + x];
    }
    /// Sets the colour at (x, y), which must lie on the surface, to a colour value 0..0xFFFFFF.
    void setColour(int x, int y, std::int32_t colour)
    {
        assert(colour >= 0 && colour <= 0xFFFFFF);
        m_colours[static_cast<std::size_t>(y) * kViewSide + x] = colour;
    }

private:
    std::vector<std::int32_t> m_colours; // row-major, black (0) where nothing was drawn
};

/// The three channels of one colour value.
struct ColourChannels {
    std::int16_t red;
    std::int16_t green;
    std::int16_t blue;
};

/// Splits a colour value 0x00BBGGRR into its channels; -1 gives (-1, 0, 0).
ColourChannels splitColour(std::int32_t colour);

/// The three channels of one pixel in four bytes, so that a pixel's colour is read in one small load: a surface's
/// colour values give every channel within 0..255, and red keeps the 16 bits of imgR to fill the four. What it buys
/// against reading the three planes, in the window's worst-case tick (gl_bench BM_WorstCaseTickInWindow,
/// own_cpu_ms): bench/results.md, Tuning constants.
struct PackedChannels {
    std::int16_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

/// The source picture split into channels, each indexed (x, y) with x the column. The frames read the same channels
/// from `packed`.
struct ImagePlanes {
    Grid<std::int16_t, 0, kViewLast> imgR;
    Grid<std::int16_t, 0, kViewLast> imgG;
    Grid<std::int16_t, 0, kViewLast> imgB;
    /// The same channels pixel by pixel, indexed x * kViewSide + y: what a frame reads its colours from.
    std::vector<PackedChannels> packed = std::vector<PackedChannels>(static_cast<std::size_t>(kViewSide) * kViewSide);

    /// Fills every element of the planes and of packed from the surface, column by column.
    void loadFrom(const PictureSurface &surface);
};

} // namespace waves
