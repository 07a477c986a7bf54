#pragma once

#include "bitmap/bitmap_file.h"
#include "render/image_planes.h"

#include <cstdint>
#include <filesystem>

namespace waves {

/// Colour 0x00BBGGRR of the scene picture at (x, y): all three channels change from one pixel to the next
/// along both axes, so that an offset one pixel off shows in the colour drawn.
std::int32_t scenePictureColour(int x, int y);

/// The 400 x 400 scene picture.
RgbPicture scenePicture();

/// The scene picture on a picture surface, as loading its file gives.
PictureSurface scenePictureSurface();

/// Writes the scene picture as a 24-bit bitmap file; false when it cannot be written.
bool writeScenePicture(const std::filesystem::path &path);

} // namespace waves
