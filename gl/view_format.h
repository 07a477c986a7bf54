#pragma once

#include <QSurfaceFormat>

namespace waves {

/// The view's context request: RGBA with 8 bits per colour and no alpha, a 32-bit depth buffer,
/// double-buffered, and a compatibility profile so immediate-mode points can be drawn.
QSurfaceFormat viewSurfaceFormat();

} // namespace waves
