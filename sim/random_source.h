#pragma once

#include <cstdint>
#include <random>

namespace waves {

/// Where rain takes its positions from: uniform 32-bit floats in [0, 1).
class RandomSource {
public:
    virtual ~RandomSource() = default;
    /// Next value, 0 <= value < 1.
    virtual float next() = 0;
};

/// The program's own source: a Mersenne Twister at its standard default seed, never reseeded,
/// so every run rains alike.
class DefaultRandomSource final : public RandomSource {
public:
    float next() override;

private:
    std::mt19937 m_engine; // default-constructed: the standard seed 5489
};

} // namespace waves
