// The frame's pixel loops, written once over a lane type that computes kWidth pixels of a pixel column side by
// side: render/lanes_scalar.h (one) and render/lanes_avx2.h (four). A file that sets the width includes this one
// inside a namespace of its own, after naming the lane type `Lanes` and the instruction set of every function here,
// `WAVES_LANES_TARGET`, and after including the headers below; render/cell_kernel_scalar.h and
// render/cell_kernels_avx2.cpp do. Both widths give exactly the points of the step-by-step rule: the same double
// arithmetic in the same order, rounded half to even through the default rounding mode, and the same range words,
// which send a run that any pixel fails to the checked path.
//
// Needs: render/cell_column_sources.h, render/frame_point.h, render/image_planes.h, render/pixel_offsets.h,
// sim/water_model.h, <cstdint>.

/// The bound of a range word of offsets: below it in every lane when the offsets are exactly the checked ones. The
/// words of many pixels may be or-ed together and tested once. Otherwise the offsets are meaningless, but no memory
/// was read amiss.
inline constexpr std::uint32_t kFastRange = 4096;
/// The bound of a range word of shades: below it when the shade lies within -16384..16383, that is when the height's
/// magnitude is below 18204 (a NaN or an infinity fails). Then the shade is exact, and so is every offset taken
/// through a bounded RefractionTable.
inline constexpr std::uint32_t kFastShadeRange = 32768;

/// The heights of the lanes' pixels and of their four neighbours, widened to double.
struct Heights {
    Lanes::Doubles centre;
    Lanes::Doubles left;  ///< x - 1
    Lanes::Doubles right; ///< x + 1
    Lanes::Doubles up;    ///< y - 1
    Lanes::Doubles down;  ///< y + 1
};

/// The lanes' offsets and their range word, below kFastRange in every lane when they are exactly the checked ones.
struct Offsets {
    Lanes::Ints dx;
    Lanes::Ints dy;
    Lanes::Ints range;
};

/// The lanes' shades and their range word, below kFastShadeRange in every lane when they are exact.
struct Shades {
    Lanes::Ints shade;
    Lanes::Ints range;
};

/// refractionOffset through a bounded table's factors, in two steps: the table look-ups first, the products once
/// the factors have arrived, so that the look-ups of several pixel columns overlap instead of each waiting in turn.
/// Valid when both rounded differences lie within -2048..2047, which the range word tells; the own height is
/// checked by the shade's range word.
struct RefractionOffsets {
    /// The factors of the lanes and their range word.
    struct Factors {
        Lanes::Doubles alongI;
        Lanes::Doubles alongJ;
        Lanes::Ints range;
    };

    const double *factors; ///< of the differences -kLimit..kLimit from index 0 on

    WAVES_LANES_TARGET Factors lookUp(const Heights &h) const
    {
        // Float differences are exact in double, so the rounded difference is the one refractionOffset gets. Offset
        // by 2048, a valid difference is 0..4095; anything else, a NaN or infinity included, sets higher bits.
        const Lanes::Ints limit = Lanes::ints(RefractionTable::kLimit);
        const Lanes::Ints indexI = Lanes::add(Lanes::round(Lanes::sub(h.right, h.left)), limit);
        const Lanes::Ints indexJ = Lanes::add(Lanes::round(Lanes::sub(h.down, h.up)), limit);
        // Masked so that even a failing pixel reads inside the table.
        const Lanes::Ints inTable = Lanes::ints(kFastRange - 1);
        return {Lanes::lookUp(factors, Lanes::bitAnd(indexI, inTable)), Lanes::lookUp(factors, Lanes::bitAnd(indexJ, inTable)),
                Lanes::bitOr(indexI, indexJ)};
    }
    WAVES_LANES_TARGET Offsets offsets(const Factors &f, Lanes::Doubles centre) const
    {
        return {Lanes::round(Lanes::mul(centre, f.alongI)), Lanes::round(Lanes::mul(centre, f.alongJ)), f.range};
    }
};

/// gradientOffset: it needs no table, so the first step does it all. Valid when both offsets lie within
/// -2048..2047, which the range word tells.
struct GradientOffsets {
    using Factors = Offsets;

    WAVES_LANES_TARGET Factors lookUp(const Heights &h) const
    {
        // Halving is exact, so multiplying by 0.5 gives the quotient of the division by 2.
        const Lanes::Doubles half = Lanes::doubles(0.5);
        const Lanes::Ints dx = Lanes::round(Lanes::mul(Lanes::sub(h.right, h.centre), half));
        const Lanes::Ints dy = Lanes::round(Lanes::mul(Lanes::sub(h.down, h.centre), half));
        const Lanes::Ints bias = Lanes::ints(kFastRange / 2);
        return {dx, dy, Lanes::bitOr(Lanes::add(dx, bias), Lanes::add(dy, bias))};
    }
    WAVES_LANES_TARGET Offsets offsets(const Factors &f, Lanes::Doubles) const { return f; }
};

/// shadeForHeight of the lanes' own heights.
WAVES_LANES_TARGET inline Shades shadesOf(Lanes::Doubles centre)
{
    // In shadeForHeight's order: the product first, then the quotient.
    const Lanes::Ints shade = Lanes::round(Lanes::div(Lanes::mul(centre, Lanes::doubles(90.0)), Lanes::doubles(100.0)));
    return {shade, Lanes::add(shade, Lanes::ints(kFastShadeRange / 2))};
}

/// The offsets of the lanes' pixels along one axis that are kept: where the move takes the pixel out of the picture,
/// the offset is dropped (0) for that axis alone. Wrapping sums: a failing pixel's meaningless offset must not
/// overflow.
WAVES_LANES_TARGET inline Lanes::Ints keptOffsets(Lanes::Ints pixels, Lanes::Ints offsets)
{
    return Lanes::bitAnd(offsets, Lanes::below(Lanes::add(pixels, offsets), Lanes::ints(kViewSide)));
}

/// The sources of the cells firstCell..endCell-1 of cell column a, kWidth rows of all five pixel columns at a time.
/// False when a pixel fails its range test; the sources are then meaningless.
template <typename Rule>
WAVES_LANES_TARGET inline bool cellsWith(const Rule &rule, const HeightMap &heightMap, int a, int firstCell, int endCell,
                                         CellColumnSources &sources)
{
    const int firstX = kCellPixels * a;
    const int endY = kCellPixels * endCell;
    // The pixel columns of the cell column and one more on either side, each indexed by y. The grid keeps its
    // columns one after another, so they are all reached from one pointer at constant distances.
    const MeshNode *const firstColumn = heightMap.column(firstX - 1) - HeightMap::kFirst;
    const auto columns = [firstColumn](int i) { return firstColumn + i * HeightMap::kSide; };
    Lanes::Ints range = Lanes::ints(0);
    Lanes::Ints shadeRange = Lanes::ints(0);
    typename Rule::Factors factors[kCellPixels];
    Lanes::Doubles centres[kCellPixels];
    for (int y = kCellPixels * firstCell; y < endY; y += Lanes::kWidth) {
        const Lanes::Ints rows = Lanes::rows(y);
        Lanes::Doubles left = Lanes::widen(Lanes::heights(columns(0), y));
        Lanes::Floats centre = Lanes::heights(columns(1), y);
        Lanes::Doubles centreWide = Lanes::widen(centre);
        for (int k = 0; k < kCellPixels; ++k) {
            const MeshNode *column = columns(k + 1);
            const Lanes::Floats right = Lanes::heights(columns(k + 2), y);
            const Heights h{centreWide, left, Lanes::widen(right), Lanes::widen(Lanes::heightsAbove(centre, column, y)),
                            Lanes::widen(Lanes::heightsBelow(centre, column, y))};
            factors[k] = rule.lookUp(h);
            centres[k] = h.centre;
            left = centreWide;
            centre = right;
            centreWide = h.right;
        }
        Lanes::Ints rowRange = Lanes::ints(0);
        Lanes::Ints rowShadeRange = Lanes::ints(0);
        for (int k = 0; k < kCellPixels; ++k) {
            const Offsets offsets = rule.offsets(factors[k], centres[k]);
            const Shades shades = shadesOf(centres[k]);
            rowRange = Lanes::bitOr(rowRange, offsets.range);
            rowShadeRange = Lanes::bitOr(rowShadeRange, shades.range);
            const Lanes::Ints ownIndex = Lanes::add(rows, Lanes::ints((firstX + k) * kViewSide));
            const Lanes::Ints keptX = keptOffsets(Lanes::ints(firstX + k), offsets.dx);
            const Lanes::Ints keptY = keptOffsets(rows, offsets.dy);
            const Lanes::Ints index = Lanes::add(Lanes::add(ownIndex, keptY), Lanes::timesViewSide(keptX));
            Lanes::storeSources(&sources.pixel[k][y], index, shades.shade);
        }
        // Lanes past the run's last row (at most to row 397) read real heights, but they stay out of the range
        // test and their sources are never read.
        const Lanes::Ints live = Lanes::below(rows, Lanes::ints(endY));
        range = Lanes::bitOr(range, Lanes::bitAnd(rowRange, live));
        shadeRange = Lanes::bitOr(shadeRange, Lanes::bitAnd(rowShadeRange, live));
    }
    return Lanes::allBelow(range, kFastRange) && Lanes::allBelow(shadeRange, kFastShadeRange);
}

/// CellKernels::refractionCells at this width.
WAVES_LANES_TARGET inline bool refractionCells(const HeightMap &heightMap, const double *factors, int a, int firstCell,
                                               int endCell, CellColumnSources &sources)
{
    return cellsWith(RefractionOffsets{factors}, heightMap, a, firstCell, endCell, sources);
}

/// CellKernels::gradientCells at this width.
WAVES_LANES_TARGET inline bool gradientCells(const HeightMap &heightMap, int a, int firstCell, int endCell,
                                             CellColumnSources &sources)
{
    return cellsWith(GradientOffsets{}, heightMap, a, firstCell, endCell, sources);
}

/// Point p, 0..24, of the cell whose first source, five x and five y are given: pixel column p / 5, row p % 5.
WAVES_LANES_TARGET inline Lanes::Point cellPoint(const PixelSource *cellSources, const PackedChannels *colours,
                                                 const float *vertexX, const float *vertexY, int p)
{
    const PixelSource &source = cellSources[p / kCellPixels * kViewSide + p % kCellPixels];
    return Lanes::point(&colours[source.index], source.shade, &vertexX[p / kCellPixels], &vertexY[p % kCellPixels]);
}

/// Writes the points p..p+3 of a cell at out.
WAVES_LANES_TARGET inline void writeFourPoints(const PixelSource *cellSources, const PackedChannels *colours,
                                               const float *vertexX, const float *vertexY, int p, FramePoint *out)
{
    const Lanes::Point points[4] = {cellPoint(cellSources, colours, vertexX, vertexY, p),
                                    cellPoint(cellSources, colours, vertexX, vertexY, p + 1),
                                    cellPoint(cellSources, colours, vertexX, vertexY, p + 2),
                                    cellPoint(cellSources, colours, vertexX, vertexY, p + 3)};
    Lanes::writeFour(points, out);
}

/// CellKernels::emitCells at this width: each cell's points in drawing order, pixel column by pixel column, each
/// from the top down, as six groups of four and one more.
WAVES_LANES_TARGET inline FramePoint *emitCells(const CellColumnSources &sources, int firstCell, int endCell,
                                                const PackedChannels *colours, const float *vertexX,
                                                const float *vertexY, FramePoint *out)
{
    static_assert(kCellArea == 6 * 4 + 1, "a cell's points go out as six groups of four and one more");
    for (int b = firstCell; b < endCell; ++b, out += kCellArea) {
        const PixelSource *cellSources = &sources.pixel[0][kCellPixels * b];
        const float *cellY = &vertexY[kCellPixels * b];
        // Written out, so that every point's pixel column and row are constants.
        writeFourPoints(cellSources, colours, vertexX, cellY, 0, out);
        writeFourPoints(cellSources, colours, vertexX, cellY, 4, out + 4);
        writeFourPoints(cellSources, colours, vertexX, cellY, 8, out + 8);
        writeFourPoints(cellSources, colours, vertexX, cellY, 12, out + 12);
        writeFourPoints(cellSources, colours, vertexX, cellY, 16, out + 16);
        writeFourPoints(cellSources, colours, vertexX, cellY, 20, out + 20);
        Lanes::writeOne(cellPoint(cellSources, colours, vertexX, cellY, 24), out + 24);
    }
    return out;
}
