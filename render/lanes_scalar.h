#pragma once

// The lane type of the frame's pixel loops at width one: each operation of render/cell_kernel_wide.inl on one
// pixel's plain numbers, for every processor. Private to the kernels and their tests.
#include "render/cell_column_sources.h"
#include "render/frame_point.h"
#include "render/image_planes.h"
#include "sim/mesh_node.h"
#include "sim/numeric.h"

#include <cstdint>

namespace waves {

/// One pixel at a time: heights as float, their arithmetic in double, integers and masks in 64-bit words.
struct ScalarLanes {
    static constexpr int kWidth = 1;

    using Floats = float;
    using Doubles = double;
    /// Wrapping unsigned arithmetic, so that a failing pixel's meaningless integers never overflow.
    using Ints = std::uint64_t;
    using Point = FramePoint;

    /// The height of row y of a column indexed by y.
    static Floats heights(const MeshNode *column, int y) { return column[y].height; }
    /// The heights one row above those of row y.
    static Floats heightsAbove(Floats, const MeshNode *column, int y) { return column[y - 1].height; }
    /// The heights one row below those of row y.
    static Floats heightsBelow(Floats, const MeshNode *column, int y) { return column[y + 1].height; }
    static Doubles widen(Floats value) { return value; }

    static Doubles doubles(double value) { return value; }
    static Doubles sub(Doubles a, Doubles b) { return a - b; }
    static Doubles mul(Doubles a, Doubles b) { return a * b; }
    static Doubles div(Doubles a, Doubles b) { return a / b; }
    /// Nearest integer, ties to even, in the default rounding mode; a NaN, an infinity or a value of magnitude 2^31
    /// or more gives a word that fails every range test.
    static Ints round(Doubles value) { return static_cast<Ints>(roundInDefaultMode(value)); }

    static Ints ints(std::int32_t value) { return static_cast<Ints>(static_cast<std::int64_t>(value)); }
    /// The rows y, y + 1, ... of the lanes.
    static Ints rows(int y) { return ints(y); }
    static Ints add(Ints a, Ints b) { return a + b; }
    static Ints bitAnd(Ints a, Ints b) { return a & b; }
    static Ints bitOr(Ints a, Ints b) { return a | b; }
    /// All ones where value lies within 0..bound-1, 0 elsewhere (negative values included).
    static Ints below(Ints value, Ints bound) { return value < bound ? ~Ints{0} : Ints{0}; }
    /// A kept offset (within -399..399) times kViewSide.
    static Ints timesViewSide(Ints kept) { return kept * kViewSide; }
    /// True when every lane of word lies within 0..bound-1; bound is a power of two.
    static bool allBelow(Ints word, std::uint32_t bound) { return word < bound; }

    /// The table entries at the indices, which must lie inside the table.
    static Doubles lookUp(const double *table, Ints index) { return table[index]; }
    /// Writes the sources of the lanes' rows from out on.
    static void storeSources(PixelSource *out, Ints index, Ints shade)
    {
        *out = {static_cast<std::int32_t>(index), static_cast<std::int32_t>(shade)};
    }

    /// The point drawn in a colour brightened by shade, at (*x, *y).
    static Point point(const PackedChannels *colour, std::int32_t shade, const float *x, const float *y)
    {
        const auto brightening = static_cast<std::int16_t>(shade);
        return makeFramePoint(wrap16(colour->red + brightening), wrap16(colour->green + brightening),
                              wrap16(colour->blue + brightening), *x, *y);
    }
    /// Writes four points from out on.
    static void writeFour(const Point (&points)[4], FramePoint *out)
    {
        for (const Point &point : points)
            *out++ = point;
    }
    static void writeOne(const Point &point, FramePoint *out) { *out = point; }
};

} // namespace waves
