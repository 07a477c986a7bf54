#include "render/cell_kernel_scalar.h"
#include "render/cell_kernels.h"

namespace waves {

namespace {

// The gradient rule at width one, pixel by pixel in one pass: the one algorithm at width one takes 15 % more
// instructions for it (13.3 against 11.6 million a forced shallows frame, counted by callgrind) and 12 to 14 % more
// time (0.73 against 0.65 ms). It gives the same sources and the same verdict as the algorithm at any width, which
// the frame tests check against the step-by-step rule.
bool gradientCellsOnePass(const HeightMap &heightMap, int a, int firstCell, int endCell, CellColumnSources &sources)
{
    using scalar_kernel::kFastRange;
    using scalar_kernel::kFastShadeRange;
    std::uint64_t range = 0;
    std::uint64_t shadeRange = 0;
    const int firstY = kCellPixels * firstCell;
    const int endY = kCellPixels * endCell;
    for (int k = 0; k < kCellPixels; ++k) {
        const int x = kCellPixels * a + k;
        const MeshNode *centre = heightMap.column(x) - HeightMap::kFirst;
        const MeshNode *right = heightMap.column(x + 1) - HeightMap::kFirst;
        double own = centre[firstY].height;
        for (int y = firstY; y < endY; ++y) {
            const double down = centre[y + 1].height;
            // Halving is exact, so multiplying by 0.5 gives the quotient of the division by 2.
            const std::int64_t dx = roundInDefaultMode((right[y].height - own) * 0.5);
            const std::int64_t dy = roundInDefaultMode((down - own) * 0.5);
            const std::int64_t shade = roundInDefaultMode(own * 90.0 / 100.0);
            constexpr std::int64_t kHalf = kFastRange / 2;
            range |= static_cast<std::uint64_t>(dx + kHalf) | static_cast<std::uint64_t>(dy + kHalf);
            shadeRange |= static_cast<std::uint64_t>(shade + static_cast<std::int64_t>(kFastShadeRange / 2));
            // An offset that leaves the picture is dropped for that axis alone. Unsigned sums: a failing pixel's
            // meaningless offset must not overflow.
            const auto sx = static_cast<std::uint64_t>(x) + static_cast<std::uint64_t>(dx);
            const auto sy = static_cast<std::uint64_t>(y) + static_cast<std::uint64_t>(dy);
            const std::uint64_t fromX = sx < kViewSide ? sx : static_cast<std::uint64_t>(x);
            const std::uint64_t fromY = sy < kViewSide ? sy : static_cast<std::uint64_t>(y);
            sources.pixel[k][y] = {static_cast<std::int32_t>(fromX * kViewSide + fromY), static_cast<std::int32_t>(shade)};
            own = down;
        }
    }
    return range < kFastRange && shadeRange < kFastShadeRange;
}

} // namespace

const CellKernels &scalarCellKernels()
{
    static const CellKernels kernels{ScalarLanes::kWidth, scalar_kernel::refractionCells, gradientCellsOnePass,
                                     scalar_kernel::emitCells};
    return kernels;
}

} // namespace waves
