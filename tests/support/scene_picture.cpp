/*
 * Computes the scene picture from a formula of x and y, which the bitmap, the picture surface and
 * the written file all share.
 */
#include "tests/support/scene_picture.h"

namespace waves {

std::int32_t scenePictureColour(int x, int y)
{
    // The mask wraps the ramp: at (10, 0) red is 370 & 255 = 114.
    const int red = (x * 37 + y * 11) & 0xff;
    const int green = ((x * 5) ^ (y * 29)) & 0xff;
    const int blue = (((x * y) >> 3) ^ (x + 3 * y)) & 0xff;
    return red | (green << 8) | (blue << 16);
}

RgbPicture scenePicture()
{
    return makeRgbPicture(kViewSide, kViewSide, scenePictureColour);
}

PictureSurface scenePictureSurface()
{
    PictureSurface surface;
    for (int y = 0; y < kViewSide; ++y)
        for (int x = 0; x < kViewSide; ++x)
            surface.setColour(x, y, scenePictureColour(x, y));
    return surface;
}

bool writeScenePicture(const std::filesystem::path &path)
{
    return writeBitmap24(path, scenePicture());
}

} // namespace waves
