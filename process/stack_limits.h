#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace waves {

/// Bytes of stack that every thread the process starts without asking for a size gets (the toolkit's, the OpenGL
/// driver's, the movie writers'), whatever `ulimit -s` says: the usual default of Linux systems.
inline constexpr std::size_t kThreadStackBytes = std::size_t{8} << 20;

/// Least stack of the main thread that the programs and the drivers start with, in bytes. Measured: a window
/// opening a progressive JPEG or a TIFF ran from 128 KiB, the drivers opening every kind of picture from 80 KiB,
/// each crashing below; the floor leaves eight times the larger for what a measured run does not reach (a
/// dialog, the shader compiler, the deepest decoder paths).
inline constexpr std::size_t kLeastMainStackBytes = std::size_t{1} << 20;

/// Makes kThreadStackBytes the stack of every thread started from now on without a size of its own.
void giveThreadsKnownStacks();

/// Why the main thread's stack limit is too small to start, with the figures and the `ulimit -s` that would do,
/// after raising the soft limit as far as the hard one allows; nothing when it is enough.
std::optional<std::string> stackShortage();

} // namespace waves
