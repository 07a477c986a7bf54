#include "sim/random_source.h"

namespace waves {

float DefaultRandomSource::next()
{
    // 24 random bits scaled by 2^-24 are exact in a float and at most 1 - 2^-24, never 1.0
    // (a generic canonical-float draw can round up to 1.0).
    const std::uint32_t bits = m_engine() >> 8;
    return static_cast<float>(bits) * 0x1p-24f;
}

} // namespace waves
