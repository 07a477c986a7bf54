#pragma once

#include "sim/random_source.h"

namespace waves {

/// A random source that answers 0.5 to every draw, so that rain falls in the middle of the view, and counts them.
class CountingRandomSource final : public RandomSource {
public:
    float next() override
    {
        ++draws;
        return 0.5f;
    }
    /// Values drawn so far; a test may set it back to 0.
    int draws = 0;
};

} // namespace waves
