#pragma once

#include "picture/cover_scaling.h"
#include "render/image_planes.h"

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace waves {

/// A picture that cannot be used; the message names the file and the reason.
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    /// "cannot load picture PATH: REASON", the path quoted as a word; advice, if any, says what would do instead.
    PictureError(const std::string &path, const std::string &reason, std::string advice = {});

    /// What the user can do to open the picture after all, for the reports that a person reads; empty for none.
    const std::string &advice() const { return m_advice; }

private:
    std::string m_advice;
};

/// Largest width or height a picture may claim; anything larger is refused before its pixels are read.
inline constexpr int kMaxPictureSide = 16384;

/// Most memory, in MiB, that the decoded pixels of a picture may take at 4 bytes a pixel; a picture claiming
/// more is refused from its header, and the decoder is held to the same limit.
inline constexpr int kMaxPictureMiB = 256;

/// Bytes in a MiB, the unit of kMaxPictureMiB.
inline constexpr std::uint64_t kBytesPerMiB = 1024 * 1024;

/// Whether the pixels of a picture of width x height take no more than kMaxPictureMiB at 4 bytes a pixel.
bool fitsInMemory(std::uint64_t width, std::uint64_t height);

/// Why a picture claiming width x height pixels is refused: a side of more than kMaxPictureSide pixels, or more
/// pixels, once its decoder has divided both sides by reduction, than kMaxPictureMiB holds at 4 bytes a pixel;
/// nullopt when it may be decoded. Every such reason begins "it claims".
std::optional<std::string> claimedSizeFault(std::uint64_t width, std::uint64_t height, int reduction = 1);

/// Why a picture whose header or decoder gives it width x height, one of them 0 or less, is refused: one reason for
/// every format, saying the size it was given. Signed, as a decoder may give -1 for a size it could not read.
std::string noPixelsFault(std::int64_t width, std::int64_t height);

/// The advice for a picture too large to open: a command that makes a smaller copy of the file name beside it.
std::string smallerCopyAdvice(const std::string &name);

/// Throws a PictureError naming name and the reason claimedSizeFault gives, if any, with smallerCopyAdvice.
void checkClaimedSize(const std::string &name, std::uint64_t width, std::uint64_t height, int reduction = 1);

/// Reads the bitmap file at path and draws it at the top-left of a black 400 x 400 surface:
/// a smaller picture leaves the rest black, a larger one is cut at the edge.
/// Throws PictureError when the file is missing, unreadable or not a bitmap; nothing is returned half-loaded.
PictureSurface loadPicture(const std::string &path);

/// The same as loadPicture for a file already read into memory; name is the file named in the messages.
PictureSurface decodePicture(const std::string &name, std::span<const std::uint8_t> bytes);

/// Reads the picture file at path, named on the command line or dropped on the window, and lays it on the view:
/// a BMP, PNG, JPEG, GIF, WebP or TIFF picture, told by its first bytes, whatever its name; its first frame or
/// page, upright; a 400 x 400 picture pixel for pixel, any other size scaled to cover the view and cut to its
/// middle (coverView), or with fit Whole laid whole inside it (wholeInView), transparent parts over black, a
/// bitmap's colours as loadPicture takes them.
/// Throws PictureError when the file is missing, unreadable, of another format, damaged or too large.
PictureSurface openPicture(const std::string &path, PictureFit fit = PictureFit::Cover);

/// The same as openPicture for a file already read into memory; name is the file named in the messages.
PictureSurface decodeOpenedPicture(const std::string &name, std::span<const std::uint8_t> bytes,
                                   PictureFit fit = PictureFit::Cover);

} // namespace waves
