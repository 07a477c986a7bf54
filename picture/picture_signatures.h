#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace waves {

/// A picture format other than BMP, recognised by the first bytes of a file.
struct ForeignPictureFormat {
    const char *name;  ///< as people call it: "PNG", "JPEG", ...
    bool mayHoldFrames; ///< a file can hold several pictures (frames or pages), of which a conversion takes one
    const char *qtFormat; ///< the name of Qt's image reader for it: "png", "jpeg", ...
};

/// The format whose signature the bytes begin with: PNG, JPEG, GIF, TIFF or WebP; nullopt for any other.
std::optional<ForeignPictureFormat> recogniseForeignPicture(std::span<const std::uint8_t> bytes);

} // namespace waves
