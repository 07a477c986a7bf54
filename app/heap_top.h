#pragma once

#include <cstddef>

namespace waves {

/// Bytes of freed memory that the C library keeps at the top of the heap instead of giving them back to the
/// system; see keepHeapTop.
// Mesa's software rasterizer takes the points of a frame in 64 KiB blocks, some 19 MiB of them for a frame of every
// cell, and frees them once the frame is drawn. They lie at the top of the heap, so the C library gave them back to
// the system after every busy frame and the next frame faulted every page in again. Measured on lagoon with "Rain"
// and a continuous drag (bench/lagoon_tick_run.sh, interleaved runs against main): TODO
inline constexpr std::size_t kKeptHeapTop = std::size_t{24} << 20;

/// Makes the C library keep kKeptHeapTop bytes at the top of the heap, and take as much more whenever it grows it.
/// Call it first, before the toolkit allocates anything. False where the C library has no such setting (under
/// AddressSanitizer's allocator, say), which changes nothing else.
bool keepHeapTop();

} // namespace waves
