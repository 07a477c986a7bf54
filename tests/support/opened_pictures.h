#pragma once

#include "bitmap/bitmap_file.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace waves {

/// A file that a test opens, by its name and its bytes.
struct NamedFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

/// The pictures that the drivers' `open` and the window's drop and Ctrl+O are tested on, each in the format its
/// name says, and bitmaps to compare them with:
///   scene.bmp, scene.png          the scene picture, 400 x 400, in both formats
///   other.bmp, other.png          a second 400 x 400 picture, in both formats
///   alpha.png, alpha-on-black.bmp a 400 x 400 picture with every opacity, and its colours worked out over black
///   photo.jpg                     1000 x 700 pixels stored, tagged to be turned a quarter clockwise: 700 x 1000
///   small.gif                     120 x 90 pixels, 64 colours
///   wide.png, wide-whole.bmp,     800 x 400 pixels in blocks of 2 x 2 of one colour, and the view laid whole
///   wide-cover.bmp                with it (the blocks as pixels on rows 100..299, black above and below) and
///                                 covered with it (its middle 400 columns)
std::vector<NamedFile> openedPictures();

/// The 400 x 400 picture of other.bmp and other.png.
RgbPicture otherPicture();

/// The 800 x 400 picture of wide.png.
RgbPicture widePicture();

/// The 1000 x 700 picture stored in photo.jpg, before it is turned upright.
RgbPicture photoPicture();

/// A picture as a camera takes one, for timing: smooth light over the whole, and grain in every pixel, which
/// leaves a JPEG decoder more to do than a smooth picture would.
RgbPicture grainyPhoto(int width, int height);

/// Writes every picture of openedPictures into folder (which must exist); false when one cannot be written.
bool writeOpenedPictures(const std::filesystem::path &folder);

} // namespace waves
