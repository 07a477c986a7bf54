#pragma once

namespace waves {

/// How many rasterizer threads Mesa's software OpenGL (llvmpipe) gets when the user leaves LP_NUM_THREADS unset;
/// it starts one per core otherwise, and every frame wakes them all. Measured on 15 shared cores, medians of
/// interleaved runs: the window's worst-case tick (bench/gl_bench.cpp) 17.1 ms with 6 threads, 16.3 with 4, 16.6
/// with 8, 15.3 with one per core and 19.5 with 2; the calm, idle lagoon (bench/idle_cpu_run.sh) 2.6-3.0 % of a
/// core with 6 threads, 2.8 % with one per core. Beyond two threads the count is within noise on such a machine.
inline constexpr unsigned kRasterizerThreads = 6;

/// Sets LP_NUM_THREADS to kRasterizerThreads, or to the number of cores when there are fewer, unless the
/// environment names a number already. Must run before the first OpenGL connection is made: the driver reads it
/// once, when it starts.
void chooseRasterizerThreads();

} // namespace waves
