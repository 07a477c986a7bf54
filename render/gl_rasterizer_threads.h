#pragma once

namespace waves {

/// How many rasterizer threads Mesa's software OpenGL (llvmpipe) gets when the user leaves LP_NUM_THREADS unset.
/// It starts one per core otherwise, and every frame wakes them all: on many cores most of an idle program's
/// processor time goes to those wake-ups. Fewer than three make the wait for a full frame's points longer.
inline constexpr unsigned kRasterizerThreads = 4;

/// Sets LP_NUM_THREADS to kRasterizerThreads, or to the number of cores when there are fewer, unless the
/// environment names a number already. Must run before the first OpenGL connection is made: the driver reads it
/// once, when it starts.
void chooseRasterizerThreads();

} // namespace waves
