#include "render/image_planes.h"

namespace waves {

ColourChannels splitColour(std::int32_t colour)
{
    // The closed form of the split in doubles step by step: its divisions by 256 never leave a remainder, so
    // truncating division gives the same three bytes of a colour value, and (-1, 0, 0) for -1, several times faster
    // (bench/picture_bench, BM_LoadPicture).
    return {static_cast<std::int16_t>(colour % 256), static_cast<std::int16_t>(colour / 256 % 256),
            static_cast<std::int16_t>(colour / 65536)};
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
