#pragma once

#include "render/frame_sink.h"
#include "render/image_planes.h"
#include "render/variant.h"
#include "sim/water_model.h"

#include <cstdint>

namespace waves {

/// The frame computed step by step for every pixel, with nothing precomputed: the refraction rule through getDxDy
/// (two arctangents, two sines, two ASin and two tangents per pixel) or the gradient rule, and every shade, colour
/// and position computed afresh. Counts the marks down like the renderer and hands each drawn cell to the sink as a
/// run of its own, the frame ended also when a conversion fails. Kept only as the reference that the renderer's
/// fast path is checked and measured against; the programs never draw through it.
void drawLiteralFrame(Variant variant, Mesh &mesh, const HeightMap &heightMap, const ImagePlanes &planes,
                      std::int16_t distortion, bool forceRefresh, FrameSink &sink);

} // namespace waves
