#pragma once

#include "render/view_raster.h"

#include <string>

namespace waves {

/// Writes the view to path as a 400 x 400 PNG with 8-bit red, green and blue channels. Throws ScriptError
/// naming the file and the reason when it cannot be written.
void writeViewPng(const ViewRaster &view, const std::string &path);

} // namespace waves
