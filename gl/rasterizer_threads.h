#pragma once

namespace waves {

/// How many rasterizer threads Mesa's software OpenGL (llvmpipe) gets when the user leaves LP_NUM_THREADS unset.
/// It starts one per core otherwise, and every frame wakes them all: on many cores most of an idle program's
/// processor time goes to those wake-ups. With fewer than six a full frame waits several milliseconds longer for
/// its points to be drawn, and with two or fewer the read-back takes several times as long.
inline constexpr unsigned kRasterizerThreads = 6;

/// Sets LP_NUM_THREADS to kRasterizerThreads, or to the number of cores when there are fewer, unless the
/// environment names a number already. Must run before the first OpenGL connection is made: the driver reads it
/// once, when it starts.
void chooseRasterizerThreads();

} // namespace waves
