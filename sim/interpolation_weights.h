#pragma once

#include <array>

namespace waves {

/// One row of the interpolation weights: the weight of the far corner and the complement of the near one.
struct InterpolationWeight {
    float weight;
    float complement;
};

/// The five rows, produced by running sums of 0.2 in double, each rounded to a float where it is stored: the
/// complement is 1 - sum rounded on its own, not 1 - weight, so rows 3 and 4 get 0.400000006 and 0.199999973.
inline std::array<InterpolationWeight, 5> makeInterpolationWeights()
{
    std::array<InterpolationWeight, 5> rows{};
    float weight = 0.0f;
    float complement = 1.0f;
    for (auto &row : rows) {
        row = {weight, complement};
        const double sum = static_cast<double>(weight) + 0.2;
        weight = static_cast<float>(sum);
        complement = static_cast<float>(1.0 - sum);
    }
    return rows;
}

} // namespace waves
