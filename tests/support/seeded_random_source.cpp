#include "tests/support/seeded_random_source.h"

namespace waves {

float SeededRandomSource::next()
{
    // 24 bits scaled by 2^-24 are exact in a float and never reach 1.
    return static_cast<float>(m_engine() >> 8) * 0x1p-24f;
}

} // namespace waves
