#pragma once

#include "sim/random_source.h"

#include <cstdint>
#include <random>

namespace waves {

/// A random source with a chosen seed, so that rain falls the same on every machine and in every run:
/// 24-bit fractions in [0, 1), like the program's own source.
class SeededRandomSource final : public RandomSource {
public:
    /// A source started from seed: equal seeds give equal values.
    explicit SeededRandomSource(std::uint32_t seed) : m_engine(seed) {}
    /// Next value, 0 <= value < 1.
    float next() override;

private:
    std::mt19937 m_engine;
};

} // namespace waves
