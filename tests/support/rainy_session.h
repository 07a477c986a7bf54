#pragma once

#include <cstdint>
#include <string>

namespace waves {

/// A replay script of a session as a user plays it: the picture at path opened by start-up, "Rain" checked, and
/// every tick preceded by its eight rain values (seeded, as bit patterns); a stroke through the water over 30
/// ticks of every 100, starting at the fifth. Tests and benchmarks share it.
std::string rainySession(const std::string &picture, int ticks, std::uint32_t seed = 1);

} // namespace waves
