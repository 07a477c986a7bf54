#pragma once

#include "picture/picture_formats.h"

#include <QIODevice>
#include <QImage>

#include <cstdint>
#include <span>
#include <string>

namespace waves {

/// The bitmap, checked against what its headers claim (checkBitmap) and decoded whole by Qt's BMP reader, in the
/// format the reader gives. Throws PictureError naming name and the reason.
QImage decodeBitmapImage(const std::string &name, std::span<const std::uint8_t> bytes);

/// The same from source, which holds a bitmap that checkBitmap passed.
QImage decodeCheckedBitmap(const std::string &name, QIODevice &source);

/// A picture of any format the programs read decoded by Qt's reader for it, in a 32-bit format (0xAARRGGBB words,
/// the alpha byte not to be read): its first frame or page, turned upright as its orientation tag says,
/// transparent parts shown over black where the format says so. A format that decodes reduced is decoded reduced
/// by the largest of 2, 4 and 8 that still leaves it 400 pixels or more on its shorter side, if any does, without
/// the last rows and columns (fewer than the reduction) that make no whole block of it. Nothing the decoders say
/// reaches standard error. Throws PictureError naming name and the reason when Qt has no reader for the format,
/// the format's structure check refuses it, it claims more pixels than a picture may have, or its pixels cannot be
/// decoded.
QImage decodePictureImage(const std::string &name, std::span<const std::uint8_t> bytes, const PictureFormat &format);

/// The first half of decodePictureImage: throws its PictureError when Qt has no reader for the format or the
/// format's structure check refuses the bytes.
void checkPictureBytes(const std::string &name, std::span<const std::uint8_t> bytes, const PictureFormat &format);

/// The second half of decodePictureImage, reading from source, which holds bytes that checkPictureBytes passed:
/// a large file is decoded from the file itself, so that its bytes and its pixels are not in memory together.
QImage decodeCheckedPicture(const std::string &name, QIODevice &source, const PictureFormat &format);

} // namespace waves
