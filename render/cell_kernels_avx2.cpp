// The frame's pixel loops for processors with AVX2. Only the functions marked WAVES_AVX2 are compiled for it;
// the file as a whole, and every inline function it shares with the others, keeps the build's default target,
// so nothing here can run on a processor without AVX2 unless avx2CellKernels() found it.
#include "render/cell_kernels.h"

#include "render/frame_point.h"
#include "render/pixel_offsets.h"
#include "sim/numeric.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <limits>

#define WAVES_AVX2 __attribute__((target("avx2")))

namespace waves {

namespace {

static_assert(offsetof(MeshNode, height) == 0 && sizeof(MeshNode) == 3 * sizeof(float),
              "four nodes are read as twelve floats");
static_assert(offsetof(FramePoint, red) == 0 && offsetof(FramePoint, x) == 3 * sizeof(float) &&
                  offsetof(FramePoint, y) == 4 * sizeof(float) && sizeof(FramePoint) == 5 * sizeof(float),
              "a point is written as its three colours and x, then y");
static_assert(sizeof(PixelSource) == 2 * sizeof(std::int32_t), "sources are written as pairs of 32-bit words");
static_assert(sizeof(PackedChannels) == 4 && offsetof(PackedChannels, green) == 2 && offsetof(PackedChannels, blue) == 3,
              "a pixel's channels are read as one 32-bit word");

/// Four pixels along y: their own heights and their four neighbours', widened to double.
struct Heights4 {
    __m256d centre;
    __m256d left;
    __m256d right;
    __m256d up;
    __m256d down;
};

/// The offsets of four pixels as 32-bit lanes, and their range word: below kFastRange in every lane when the
/// offsets are exactly the checked ones.
struct Offsets4 {
    __m128i dx;
    __m128i dy;
    __m128i range;
};

/// Four values rounded to the nearest integer, ties to even, in the default rounding mode, as roundInDefaultMode
/// rounds. A value beyond 32 bits, a NaN or an infinity gives -2^31, which fails every range test below as
/// roundInDefaultMode's results do.
WAVES_AVX2 inline __m128i round4(__m256d value)
{
    return _mm256_cvtpd_epi32(value);
}

/// The heights of rows y..y+3 of a column indexed by y, read as four whole nodes of three floats each.
WAVES_AVX2 inline __m128 heights4(const MeshNode *column, int y)
{
    const auto *floats = reinterpret_cast<const float *>(column + y);
    const __m128 first = _mm_loadu_ps(floats);      // h0 v0 w0 h1
    const __m128 second = _mm_loadu_ps(floats + 4); // v1 w1 h2 v2
    const __m128 third = _mm_loadu_ps(floats + 8);  // w2 h3 v3 w3
    const __m128 upToSecond = _mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 2, 3, 0));
    return _mm_insert_ps(upToSecond, third, (1 << 6) | (3 << 4));
}

/// The table entries at four indices, loaded one by one: a gather instruction is slower on some processors.
WAVES_AVX2 inline __m256d lookUp4(const double *table, __m128i indices)
{
    const auto first = static_cast<std::uint64_t>(_mm_cvtsi128_si64(indices));
    const auto second = static_cast<std::uint64_t>(_mm_extract_epi64(indices, 1));
    const __m128d low = _mm_loadh_pd(_mm_load_sd(table + (first & 0xffffffffu)), table + (first >> 32));
    const __m128d high = _mm_loadh_pd(_mm_load_sd(table + (second & 0xffffffffu)), table + (second >> 32));
    return _mm256_set_m128d(high, low);
}

/// The offsets of four pixels along one axis that are kept: where the move takes the pixel out of the picture, the
/// offset is dropped (0) for that axis alone.
WAVES_AVX2 inline __m128i keptOffsets(__m128i pixels, __m128i offsets)
{
    // moved < kViewSide as unsigned numbers, which also rejects the negative ones: a signed comparison of the
    // values with their sign bits flipped.
    const __m128i signBit = _mm_set1_epi32(std::numeric_limits<std::int32_t>::min());
    const __m128i moved = _mm_xor_si128(_mm_add_epi32(pixels, offsets), signBit);
    const __m128i inside = _mm_cmpgt_epi32(_mm_xor_si128(_mm_set1_epi32(kViewSide), signBit), moved);
    return _mm_and_si128(offsets, inside);
}

/// refractionOffsetFast for four pixels, in two steps: the table lookups first, the products once the factors
/// have arrived. Keeping the loads of several pixel columns ahead of the products they feed lets them overlap.
struct RefractionOffsets4 {
    /// The factors of four pixels and their range word.
    struct Factors {
        __m256d alongI;
        __m256d alongJ;
        __m128i range;
    };

    const double *factors;

    WAVES_AVX2 Factors lookUp(const Heights4 &h) const
    {
        const __m128i limit = _mm_set1_epi32(RefractionTable::kLimit);
        const __m128i indexI = _mm_add_epi32(round4(_mm256_sub_pd(h.right, h.left)), limit);
        const __m128i indexJ = _mm_add_epi32(round4(_mm256_sub_pd(h.down, h.up)), limit);
        // Masked so that even a failing pixel reads inside the table.
        const __m128i inTable = _mm_set1_epi32(kFastRange - 1);
        return {lookUp4(factors, _mm_and_si128(indexI, inTable)), lookUp4(factors, _mm_and_si128(indexJ, inTable)),
                _mm_or_si128(indexI, indexJ)};
    }
    WAVES_AVX2 Offsets4 offsets(const Factors &f, __m256d centre) const
    {
        return {round4(_mm256_mul_pd(centre, f.alongI)), round4(_mm256_mul_pd(centre, f.alongJ)), f.range};
    }
};

/// gradientOffsetFast for four pixels; it needs no table, so the first step does it all.
struct GradientOffsets4 {
    using Factors = Offsets4;

    WAVES_AVX2 Factors lookUp(const Heights4 &h) const
    {
        const __m256d half = _mm256_set1_pd(0.5);
        const __m128i dx = round4(_mm256_mul_pd(_mm256_sub_pd(h.right, h.centre), half));
        const __m128i dy = round4(_mm256_mul_pd(_mm256_sub_pd(h.down, h.centre), half));
        const __m128i bias = _mm_set1_epi32(kFastRange / 2);
        return {dx, dy, _mm_or_si128(_mm_add_epi32(dx, bias), _mm_add_epi32(dy, bias))};
    }
    WAVES_AVX2 Offsets4 offsets(const Factors &f, __m256d) const { return f; }
};

/// The sources of the cells firstCell..endCell-1 of cell column a, four rows of all five pixel columns at a time.
template <typename Offsets>
WAVES_AVX2 bool cellsWith(const Offsets &rule, const HeightMap &heightMap, int a, int firstCell, int endCell,
                          CellColumnSources &sources)
{
    const int firstX = kCellPixels * a;
    const int endY = kCellPixels * endCell;
    // The pixel columns of the cell column and one more on either side, each indexed by y.
    const MeshNode *columns[kCellPixels + 2];
    for (int i = 0; i < kCellPixels + 2; ++i)
        columns[i] = heightMap.column(firstX - 1 + i) - HeightMap::kFirst;
    const __m128i shadeBias = _mm_set1_epi32(kFastShadeRange / 2);
    __m128i range = _mm_setzero_si128();
    __m128i shadeRange = _mm_setzero_si128();
    typename Offsets::Factors factors[kCellPixels];
    __m256d centres[kCellPixels];
    for (int y = kCellPixels * firstCell; y < endY; y += 4) {
        const __m128i rows = _mm_add_epi32(_mm_set1_epi32(y), _mm_setr_epi32(0, 1, 2, 3));
        __m256d left = _mm256_cvtps_pd(heights4(columns[0], y));
        __m128 centre = heights4(columns[1], y);
        __m256d centreWide = _mm256_cvtps_pd(centre);
        for (int k = 0; k < kCellPixels; ++k) {
            const MeshNode *column = columns[k + 1];
            const __m128 right = heights4(columns[k + 2], y);
            const __m128 up = _mm_insert_ps(_mm_shuffle_ps(centre, centre, _MM_SHUFFLE(2, 1, 0, 0)),
                                            _mm_load_ss(&column[y - 1].height), 0x00);
            const __m128 down = _mm_insert_ps(_mm_shuffle_ps(centre, centre, _MM_SHUFFLE(3, 3, 2, 1)),
                                              _mm_load_ss(&column[y + 4].height), 0x30);
            const Heights4 h{centreWide, left, _mm256_cvtps_pd(right), _mm256_cvtps_pd(up), _mm256_cvtps_pd(down)};
            factors[k] = rule.lookUp(h);
            centres[k] = h.centre;
            left = centreWide;
            centre = right;
            centreWide = h.right;
        }
        __m128i rowRange = _mm_setzero_si128();
        __m128i rowShadeRange = _mm_setzero_si128();
        for (int k = 0; k < kCellPixels; ++k) {
            const Offsets4 offsets = rule.offsets(factors[k], centres[k]);
            const __m128i shade =
                round4(_mm256_div_pd(_mm256_mul_pd(centres[k], _mm256_set1_pd(90.0)), _mm256_set1_pd(100.0)));
            rowRange = _mm_or_si128(rowRange, offsets.range);
            rowShadeRange = _mm_or_si128(rowShadeRange, _mm_add_epi32(shade, shadeBias));
            const __m128i ownIndex = _mm_add_epi32(rows, _mm_set1_epi32((firstX + k) * kViewSide));
            const __m128i keptX = keptOffsets(_mm_set1_epi32(firstX + k), offsets.dx);
            const __m128i keptY = keptOffsets(rows, offsets.dy);
            // A kept offset lies within -399..399, so its low 16 bits alone give the product.
            const __m128i index =
                _mm_add_epi32(_mm_add_epi32(ownIndex, keptY), _mm_madd_epi16(keptX, _mm_set1_epi32(kViewSide)));
            auto *out = reinterpret_cast<__m128i *>(&sources.pixel[k][y]);
            _mm_storeu_si128(out, _mm_unpacklo_epi32(index, shade));
            _mm_storeu_si128(out + 1, _mm_unpackhi_epi32(index, shade));
        }
        // The last rows may reach past the run, at most to row 397: those lanes read real heights, but they stay
        // out of the range test and their sources are never read.
        const __m128i live = _mm_cmpgt_epi32(_mm_set1_epi32(endY), rows);
        range = _mm_or_si128(range, _mm_and_si128(rowRange, live));
        shadeRange = _mm_or_si128(shadeRange, _mm_and_si128(rowShadeRange, live));
    }
    return _mm_testz_si128(range, _mm_set1_epi32(~static_cast<int>(kFastRange - 1))) &&
           _mm_testz_si128(shadeRange, _mm_set1_epi32(~static_cast<int>(kFastShadeRange - 1)));
}

WAVES_AVX2 bool refractionCells(const HeightMap &heightMap, const double *factors, int a, int firstCell, int endCell,
                                CellColumnSources &sources)
{
    return cellsWith(RefractionOffsets4{factors}, heightMap, a, firstCell, endCell, sources);
}

WAVES_AVX2 bool gradientCells(const HeightMap &heightMap, int a, int firstCell, int endCell, CellColumnSources &sources)
{
    return cellsWith(GradientOffsets4{}, heightMap, a, firstCell, endCell, sources);
}

/// The points of one cell, in drawing order: pixel column by pixel column, each from the top down.
class CellPoints {
public:
    WAVES_AVX2 CellPoints(const PixelSource *firstSource, const PackedChannels *colours, const float *vertexX,
                          const float *vertexY)
        : m_sources(firstSource), m_colours(colours), m_vertexX(vertexX), m_vertexY(vertexY)
    {
    }

    /// Red, green, blue and x of point p, 0..24.
    WAVES_AVX2 __m128 colourAndX(int p) const
    {
        const PixelSource &source = m_sources[p / kCellPixels * kViewSide + p % kCellPixels];
        const std::int32_t index = source.index;
        // Red's two bytes, then green and blue each widened to 16 bits, then a 0 for x's lane.
        const __m128i channels = _mm_shuffle_epi8(_mm_loadu_si32(&m_colours[index]),
                                                  _mm_setr_epi8(0, 1, 2, -1, 3, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1));
        // Added in 16-bit lanes: the sums wrap around in 16 bits, as the colour sums do.
        const __m128i sums = _mm_add_epi16(channels, _mm_set1_epi16(static_cast<std::int16_t>(source.shade)));
        // Every 16-bit value is exact in a float, so scaling by 2^-8 gives makeFramePoint's very quotients.
        const __m128 colour = _mm_mul_ps(_mm_cvtepi32_ps(_mm_cvtepi16_epi32(sums)), _mm_set1_ps(1.0f / 256.0f));
        return _mm_blend_ps(colour, _mm_broadcast_ss(&m_vertexX[p / kCellPixels]), 0x8);
    }
    /// The y of point p in every lane.
    WAVES_AVX2 __m128 y(int p) const { return _mm_broadcast_ss(&m_vertexY[p % kCellPixels]); }

    /// Writes the points p..p+3 at out as five vectors.
    WAVES_AVX2 void writeFour(int p, FramePoint *out) const
    {
        const __m128 c0 = colourAndX(p);
        const __m128 c1 = colourAndX(p + 1);
        const __m128 c2 = colourAndX(p + 2);
        const __m128 c3 = colourAndX(p + 3);
        const __m128 y0 = y(p);
        const __m128 y1 = y(p + 1);
        const __m128 y2 = y(p + 2);
        const __m128 y3 = y(p + 3);
        auto *floats = reinterpret_cast<float *>(out);
        _mm_storeu_ps(floats, c0); // r0 g0 b0 x0
        _mm_storeu_ps(floats + 4, _mm_castsi128_ps(_mm_alignr_epi8(_mm_castps_si128(c1), _mm_castps_si128(y0), 12))); // y0 r1 g1 b1
        _mm_storeu_ps(floats + 8, _mm_shuffle_ps(_mm_unpackhi_ps(c1, y1), c2, _MM_SHUFFLE(1, 0, 3, 2))); // x1 y1 r2 g2
        _mm_storeu_ps(floats + 12, _mm_shuffle_ps(c2, _mm_unpacklo_ps(y2, c3), _MM_SHUFFLE(1, 0, 3, 2))); // b2 x2 y2 r3
        _mm_storeu_ps(floats + 16, _mm_castsi128_ps(_mm_alignr_epi8(_mm_castps_si128(y3), _mm_castps_si128(c3), 4))); // g3 b3 x3 y3
    }
    /// Writes point p alone at out.
    WAVES_AVX2 void writeOne(int p, FramePoint *out) const
    {
        _mm_storeu_ps(reinterpret_cast<float *>(out), colourAndX(p));
        _mm_store_ss(&out->y, y(p));
    }

private:
    const PixelSource *m_sources; // the cell's first pixel column from its first row on
    const PackedChannels *m_colours;
    const float *m_vertexX; // the cell's five pixel columns
    const float *m_vertexY; // the cell's five rows
};

WAVES_AVX2 FramePoint *emitCells(const CellColumnSources &sources, int firstCell, int endCell,
                                 const PackedChannels *colours, const float *vertexX, const float *vertexY,
                                 FramePoint *out)
{
    static_assert(kCellArea == 6 * 4 + 1, "a cell's points go out as six groups of four and one more");
    for (int b = firstCell; b < endCell; ++b, out += kCellArea) {
        const CellPoints cell(&sources.pixel[0][kCellPixels * b], colours, vertexX, &vertexY[kCellPixels * b]);
        cell.writeFour(0, out);
        cell.writeFour(4, out + 4);
        cell.writeFour(8, out + 8);
        cell.writeFour(12, out + 12);
        cell.writeFour(16, out + 16);
        cell.writeFour(20, out + 20);
        cell.writeOne(24, out + 24);
    }
    return out;
}

const CellKernels kAvx2Kernels{refractionCells, gradientCells, emitCells};

} // namespace

const CellKernels *avx2CellKernels()
{
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return supported ? &kAvx2Kernels : nullptr;
}

} // namespace waves

#else

namespace waves {

const CellKernels *avx2CellKernels()
{
    return nullptr;
}

} // namespace waves

#endif
