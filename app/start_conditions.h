#pragma once

#include "gl/rasterizer_threads.h"

#include <optional>
#include <string>

namespace waves {

/// Smallest and largest QT_SCALE_FACTOR taken: the window from about 49 x 55 to 7760 x 8784 pixels.
inline constexpr double kLeastScaleFactor = 0.1;
inline constexpr double kGreatestScaleFactor = 16.0;

/// Why QT_SCALE_FACTOR cannot be used, and what to do: a value that is no number from kLeastScaleFactor to
/// kGreatestScaleFactor would make the window invisible or larger than any screen. Nothing when it is unset,
/// empty or usable.
std::optional<std::string> scaleFactorFault();

/// Why the process lacks what the toolkit needs to start, and what to do: too few file descriptors (after
/// raising the soft limit as far as the hard one allows), too few threads under the process limit, or less
/// address space than the program takes without rasterizer threads, the last two as room (threadRoom) gives
/// them. Nothing when it has enough.
std::optional<std::string> resourceShortage(const ThreadRoom &room);

} // namespace waves
