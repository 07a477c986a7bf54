#pragma once

// The lane type of the frame's pixel loops at width four: each operation of render/cell_kernel_wide.inl in AVX2
// instructions. Every function here is compiled for AVX2 and must run only where avx2CellKernels() found it.
// Private to the kernels.
#include "render/cell_column_sources.h"
#include "render/frame_point.h"
#include "render/image_planes.h"
#include "sim/mesh_node.h"

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <limits>

#define WAVES_AVX2 __attribute__((target("avx2")))

namespace waves {

static_assert(offsetof(MeshNode, height) == 0 && sizeof(MeshNode) == 3 * sizeof(float),
              "four nodes are read as twelve floats");
static_assert(offsetof(FramePoint, red) == 0 && offsetof(FramePoint, x) == 3 * sizeof(float) &&
                  offsetof(FramePoint, y) == 4 * sizeof(float) && sizeof(FramePoint) == 5 * sizeof(float),
              "a point is written as its three colours and x, then y");
static_assert(sizeof(PixelSource) == 2 * sizeof(std::int32_t), "sources are written as pairs of 32-bit words");
static_assert(sizeof(PackedChannels) == 4 && offsetof(PackedChannels, green) == 2 && offsetof(PackedChannels, blue) == 3,
              "a pixel's channels are read as one 32-bit word");

/// Four pixels along y at a time: heights as four floats, their arithmetic as four doubles, integers and masks as
/// four 32-bit lanes.
struct Avx2Lanes {
    static constexpr int kWidth = 4;

    using Floats = __m128;
    using Doubles = __m256d;
    using Ints = __m128i;
    /// A point as red, green, blue and x in one vector, and y in every lane of another.
    struct Point {
        __m128 colourAndX;
        __m128 y;
    };

    /// The heights of rows y..y+3 of a column indexed by y, read as four whole nodes of three floats each.
    WAVES_AVX2 static Floats heights(const MeshNode *column, int y)
    {
        const auto *floats = reinterpret_cast<const float *>(column + y);
        const __m128 first = _mm_loadu_ps(floats);      // h0 v0 w0 h1
        const __m128 second = _mm_loadu_ps(floats + 4); // v1 w1 h2 v2
        const __m128 third = _mm_loadu_ps(floats + 8);  // w2 h3 v3 w3
        const __m128 upToSecond = _mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 2, 3, 0));
        return _mm_insert_ps(upToSecond, third, (1 << 6) | (3 << 4));
    }
    /// The heights one row above those of row y, from the ones of row y and one more load.
    WAVES_AVX2 static Floats heightsAbove(Floats centre, const MeshNode *column, int y)
    {
        return _mm_insert_ps(_mm_shuffle_ps(centre, centre, _MM_SHUFFLE(2, 1, 0, 0)), _mm_load_ss(&column[y - 1].height), 0x00);
    }
    /// The heights one row below those of row y, from the ones of row y and one more load.
    WAVES_AVX2 static Floats heightsBelow(Floats centre, const MeshNode *column, int y)
    {
        return _mm_insert_ps(_mm_shuffle_ps(centre, centre, _MM_SHUFFLE(3, 3, 2, 1)), _mm_load_ss(&column[y + 4].height), 0x30);
    }
    WAVES_AVX2 static Doubles widen(Floats value) { return _mm256_cvtps_pd(value); }

    WAVES_AVX2 static Doubles doubles(double value) { return _mm256_set1_pd(value); }
    WAVES_AVX2 static Doubles sub(Doubles a, Doubles b) { return _mm256_sub_pd(a, b); }
    WAVES_AVX2 static Doubles mul(Doubles a, Doubles b) { return _mm256_mul_pd(a, b); }
    WAVES_AVX2 static Doubles div(Doubles a, Doubles b) { return _mm256_div_pd(a, b); }
    /// Nearest integer, ties to even, in the default rounding mode, as roundInDefaultMode rounds. A value beyond 32
    /// bits, a NaN or an infinity gives -2^31, which fails every range test.
    WAVES_AVX2 static Ints round(Doubles value) { return _mm256_cvtpd_epi32(value); }

    WAVES_AVX2 static Ints ints(std::int32_t value) { return _mm_set1_epi32(value); }
    /// The rows y..y+3 of the lanes.
    WAVES_AVX2 static Ints rows(int y) { return _mm_add_epi32(_mm_set1_epi32(y), _mm_setr_epi32(0, 1, 2, 3)); }
    WAVES_AVX2 static Ints add(Ints a, Ints b) { return _mm_add_epi32(a, b); }
    WAVES_AVX2 static Ints bitAnd(Ints a, Ints b) { return _mm_and_si128(a, b); }
    WAVES_AVX2 static Ints bitOr(Ints a, Ints b) { return _mm_or_si128(a, b); }
    /// All ones where value lies within 0..bound-1, 0 elsewhere (negative values included).
    WAVES_AVX2 static Ints below(Ints value, Ints bound)
    {
        // An unsigned comparison: a signed one of the values with their sign bits flipped.
        const __m128i signBit = _mm_set1_epi32(std::numeric_limits<std::int32_t>::min());
        return _mm_cmpgt_epi32(_mm_xor_si128(bound, signBit), _mm_xor_si128(value, signBit));
    }
    /// A kept offset (within -399..399) times kViewSide: its low 16 bits alone give the product.
    WAVES_AVX2 static Ints timesViewSide(Ints kept) { return _mm_madd_epi16(kept, _mm_set1_epi32(kViewSide)); }
    /// True when every lane of word lies within 0..bound-1; bound is a power of two.
    WAVES_AVX2 static bool allBelow(Ints word, std::uint32_t bound)
    {
        return _mm_testz_si128(word, _mm_set1_epi32(static_cast<std::int32_t>(~(bound - 1)))) != 0;
    }

    /// The table entries at the indices, which must lie inside the table, loaded one by one: a gather instruction
    /// is slower on some processors.
    WAVES_AVX2 static Doubles lookUp(const double *table, Ints indices)
    {
        const auto first = static_cast<std::uint64_t>(_mm_cvtsi128_si64(indices));
        const auto second = static_cast<std::uint64_t>(_mm_extract_epi64(indices, 1));
        const __m128d low = _mm_loadh_pd(_mm_load_sd(table + (first & 0xffffffffu)), table + (first >> 32));
        const __m128d high = _mm_loadh_pd(_mm_load_sd(table + (second & 0xffffffffu)), table + (second >> 32));
        return _mm256_set_m128d(high, low);
    }
    /// Writes the sources of the lanes' rows from out on.
    WAVES_AVX2 static void storeSources(PixelSource *out, Ints index, Ints shade)
    {
        auto *words = reinterpret_cast<__m128i *>(out);
        _mm_storeu_si128(words, _mm_unpacklo_epi32(index, shade));
        _mm_storeu_si128(words + 1, _mm_unpackhi_epi32(index, shade));
    }

    /// The point drawn in a colour brightened by shade, at (*x, *y).
    WAVES_AVX2 static Point point(const PackedChannels *colour, std::int32_t shade, const float *x, const float *y)
    {
        // Red's two bytes, then green and blue each widened to 16 bits, then a 0 for x's lane.
        const __m128i channels = _mm_shuffle_epi8(_mm_loadu_si32(colour),
                                                  _mm_setr_epi8(0, 1, 2, -1, 3, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1));
        // Added in 16-bit lanes: the sums wrap around in 16 bits, as the colour sums do.
        const __m128i sums = _mm_add_epi16(channels, _mm_set1_epi16(static_cast<std::int16_t>(shade)));
        // Every 16-bit value is exact in a float, so scaling by 2^-8 gives makeFramePoint's very quotients.
        const __m128 channelsScaled = _mm_mul_ps(_mm_cvtepi32_ps(_mm_cvtepi16_epi32(sums)), _mm_set1_ps(1.0f / 256.0f));
        return {_mm_blend_ps(channelsScaled, _mm_broadcast_ss(x), 0x8), _mm_broadcast_ss(y)};
    }
    /// Writes four points from out on as five vectors.
    WAVES_AVX2 static void writeFour(const Point (&points)[4], FramePoint *out)
    {
        const __m128 c0 = points[0].colourAndX;
        const __m128 c1 = points[1].colourAndX;
        const __m128 c2 = points[2].colourAndX;
        const __m128 c3 = points[3].colourAndX;
        auto *floats = reinterpret_cast<float *>(out);
        _mm_storeu_ps(floats, c0); // r0 g0 b0 x0
        _mm_storeu_ps(floats + 4, _mm_castsi128_ps(_mm_alignr_epi8(_mm_castps_si128(c1), _mm_castps_si128(points[0].y), 12))); // y0 r1 g1 b1
        _mm_storeu_ps(floats + 8, _mm_shuffle_ps(_mm_unpackhi_ps(c1, points[1].y), c2, _MM_SHUFFLE(1, 0, 3, 2))); // x1 y1 r2 g2
        _mm_storeu_ps(floats + 12, _mm_shuffle_ps(c2, _mm_unpacklo_ps(points[2].y, c3), _MM_SHUFFLE(1, 0, 3, 2))); // b2 x2 y2 r3
        _mm_storeu_ps(floats + 16, _mm_castsi128_ps(_mm_alignr_epi8(_mm_castps_si128(points[3].y), _mm_castps_si128(c3), 4))); // g3 b3 x3 y3
    }
    WAVES_AVX2 static void writeOne(const Point &point, FramePoint *out)
    {
        _mm_storeu_ps(reinterpret_cast<float *>(out), point.colourAndX);
        _mm_store_ss(&out->y, point.y);
    }
};

} // namespace waves
