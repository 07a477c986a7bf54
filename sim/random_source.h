#pragma once

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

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

/// Another source's values, each also kept in a log as it is handed out, so that what a tick's rain drew can be
/// written down and drawn again.
class LoggedRandomSource final : public RandomSource {
public:
    /// Hands out source's values; source must outlive this.
    explicit LoggedRandomSource(RandomSource &source) : m_source(source) {}
    float next() override
    {
        const float value = m_source.next();
        m_log.push_back(value);
        return value;
    }
    /// The values handed out since the last call, oldest first; the log is empty afterwards.
    std::vector<float> takeLog() { return std::exchange(m_log, {}); }

private:
    RandomSource &m_source;
    std::vector<float> m_log;
};

} // namespace waves
