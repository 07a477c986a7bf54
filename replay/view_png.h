#pragma once

#include "render/view_raster.h"
#include "streams/whole_file.h"

#include <optional>
#include <span>
#include <string>

namespace waves {

/// The view as a 400 x 400 PNG with 8-bit red, green and blue channels, the bytes that writeViewPng writes; nothing
/// when the encoder fails.
std::optional<std::string> viewPng(const ViewRaster &view);

/// Writes the view to path as a 400 x 400 PNG with 8-bit red, green and blue channels, whole or not at all (see
/// writeFileWhole), leaving the kept files alone. Throws ScriptError naming the file and the reason when it
/// cannot be written.
void writeViewPng(const ViewRaster &view, const std::string &path, std::span<const KeptFile> kept);

} // namespace waves
