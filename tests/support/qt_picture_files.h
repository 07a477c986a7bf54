#pragma once

#include "bitmap/bitmap_file.h"

#include <cstdint>
#include <span>
#include <vector>

namespace waves {

/// The picture's bytes in a format that Qt writes ("jpeg", "png", "webp", "tiff"), at the quality given (-1 for
/// the writer's default; 100 makes WebP lossless), a JPEG in progressive scans where asked; empty when Qt cannot
/// write it.
std::vector<std::uint8_t> qtPictureBytes(const RgbPicture &picture, const char *format, int quality = -1,
                                         bool progressive = false);

/// A greyscale JPEG (one component) of the picture's red channel.
std::vector<std::uint8_t> greyJpegBytes(const RgbPicture &picture, int quality = 90);

/// The JPEG with its frame header (baseline or progressive) claiming width x height pixels over the data it has.
std::vector<std::uint8_t> withJpegFrameSize(std::vector<std::uint8_t> jpeg, int width, int height);

/// The JPEG with an Exif segment holding the orientation tag (1..8, as Exif numbers them) put in after its JFIF
/// segment: Qt's writer turns the pixels instead of writing the tag, so a tagged file is made here.
std::vector<std::uint8_t> withExifOrientation(std::span<const std::uint8_t> jpeg, int orientation);

/// A four-component JPEG, CMYK as Adobe's programs store it, made from a one-component JPEG by giving each of
/// the four components the grey's scan: every component holds the grey.
std::vector<std::uint8_t> cmykJpegFromGrey(std::span<const std::uint8_t> greyJpeg);

} // namespace waves
