#include "render/image_planes.h"

#include "sim/numeric.h"

namespace waves {

ColourChannels splitColourStepByStep(std::int32_t colour)
{
    // The remainders keep the sign of the dividend, so -1 (outside the surface) splits into -1, 0, 0.
    const auto red = static_cast<std::int16_t>(colour % 256);
    const std::int32_t withoutRed = static_cast<std::int32_t>(static_cast<std::uint32_t>(colour) - static_cast<std::uint32_t>(red));
    const auto green = static_cast<std::int16_t>(roundToInt32(static_cast<double>(withoutRed) / 256.0) % 256);
    const std::int16_t blue = roundToInt16((static_cast<double>(withoutRed) / 256.0 - green) / 256.0);
    return {red, green, blue};
}

ColourChannels splitColour(std::int32_t colour)
{
    // Within 0..0xFFFFFF, every colour a surface holds, each step of the split is exact (the divisions by 256 leave
    // whole numbers, far inside a double's precision) and gives the value's three bytes, so they are taken as
    // bytes. With the bitmap's reading into a buffer of its size, start-up's picture loading (bench/picture_bench,
    // BM_LoadPicture, three interleaved runs each) took 1.25-1.64 ms instead of 6.03-6.25; in lagoon's start the
    // split went from 3.1-4.2 ms to 0.3-0.6.
    if (colour >= 0 && colour <= 0xFFFFFF)
        return {static_cast<std::int16_t>(colour & 0xFF), static_cast<std::int16_t>((colour >> 8) & 0xFF),
                static_cast<std::int16_t>(colour >> 16)};
    return splitColourStepByStep(colour);
}

void ImagePlanes::loadFrom(const PictureSurface &surface)
{
    for (int x = 0; x < kViewSide; ++x) {
        for (int y = 0; y < kViewSide; ++y) {
            const ColourChannels channels = splitColour(surface.colourAt(x, y));
            imgR(x, y) = channels.red;
            imgG(x, y) = channels.green;
            imgB(x, y) = channels.blue;
            packed[static_cast<std::size_t>(x) * kViewSide + y] = {channels.red, static_cast<std::uint8_t>(channels.green),
                                                                   static_cast<std::uint8_t>(channels.blue)};
        }
    }
}

} // namespace waves
