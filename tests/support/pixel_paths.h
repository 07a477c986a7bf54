#pragma once

#include "render/frame_renderer.h"

#include <string>

namespace waves {

/// Both pixel paths, for the rows of a frame test.
inline constexpr PixelPath kPixelPaths[] = {PixelPath::Fastest, PixelPath::Scalar};

/// The path's name in a test row's name: "fastest" or "scalar".
const char *pathName(PixelPath path);

/// Why a test of the path cannot run on this processor, or an empty text when it can: without AVX2 the fastest path
/// is the scalar one, which the scalar rows test already, so its rows are skipped rather than passed unnoticed.
std::string pathUnavailable(PixelPath path);

} // namespace waves
