#pragma once

#include "image_planes.h"

#include <stdexcept>
#include <string>

namespace waves {

/// A picture that cannot be used; the message names the file and the reason.
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Largest width or height a picture may claim; anything larger is refused before its pixels are read.
inline constexpr int kMaxPictureSide = 16384;

/// Reads the bitmap file at path and draws it at the top-left of a black 400 x 400 surface:
/// a smaller picture leaves the rest black, a larger one is cut at the edge.
/// Throws PictureError when the file is missing, unreadable or not a bitmap; nothing is returned half-loaded.
PictureSurface loadPicture(const std::string &path);

} // namespace waves
