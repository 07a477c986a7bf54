#include "picture/cover_scaling.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <vector>

namespace waves {

namespace {

// How the view's pixels along one axis take the picture's: view pixel i is the sum of taps(i) pixels from
// first[i] on, each times its weight, divided by total.
struct AxisWeights {
    int pixels = 0;                     // the view pixels along the axis that show the picture, 1..400
    int taps = 0;                       // the most picture pixels one view pixel takes
    std::uint32_t total = 0;            // what every view pixel's weights add up to
    std::array<int, kViewSide> first{}; // the first picture pixel of each view pixel
    std::array<int, kViewSide> count{}; // how many it takes, 1..taps
    std::vector<std::uint32_t> weights; // taps weights for each view pixel, the unused ones 0
};

// The weights along an axis of `length` picture pixels, of which the middle `side` are shown on `pixels` view
// pixels. Positions are counted in units of 1 / (2 x pixels) of a picture pixel: the edges and the centres of the
// view's pixels then all fall on whole units, whatever the picture's size, and no rounding enters the weights.
AxisWeights axisWeights(int length, int side, int pixels)
{
    AxisWeights axis;
    axis.pixels = pixels;
    const std::int64_t unitsPerPixel = 2 * static_cast<std::int64_t>(pixels);
    const std::int64_t cutStart = static_cast<std::int64_t>((length - side) / 2) * unitsPerPixel;
    const std::int64_t lastCutPixelStart = cutStart + static_cast<std::int64_t>(side - 1) * unitsPerPixel;
    const bool shrinking = side >= pixels;
    // Shrinking: each view pixel covers 2 x side units, which touch at most this many pixels.
    axis.taps = shrinking ? static_cast<int>((2 * side + unitsPerPixel - 1) / unitsPerPixel) + 1 : 2;
    axis.total = shrinking ? static_cast<std::uint32_t>(2 * side) : static_cast<std::uint32_t>(unitsPerPixel);
    axis.weights.assign(static_cast<std::size_t>(pixels) * static_cast<std::size_t>(axis.taps), 0);
    for (int i = 0; i < pixels; ++i) {
        std::uint32_t *weights = axis.weights.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(axis.taps);
        if (shrinking) {
            const std::int64_t start = cutStart + static_cast<std::int64_t>(i) * 2 * side;
            const std::int64_t end = start + 2 * side;
            const int first = static_cast<int>(start / unitsPerPixel);
            const int last = static_cast<int>((end - 1) / unitsPerPixel);
            axis.first[i] = first;
            axis.count[i] = last - first + 1;
            for (int k = first; k <= last; ++k) {
                const std::int64_t pixelStart = static_cast<std::int64_t>(k) * unitsPerPixel;
                weights[k - first] = static_cast<std::uint32_t>(std::min(end, pixelStart + unitsPerPixel) -
                                                                std::max(start, pixelStart));
            }
        } else {
            // The centre of view pixel i, measured from the centre of picture pixel 0; the two pixels whose
            // centres lie either side of it share it by their distances, and past the outermost centres of the cut
            // its outermost pixel alone gives the colour: nothing from outside the cut shows.
            const std::int64_t centre = std::clamp<std::int64_t>(
                cutStart + static_cast<std::int64_t>(2 * i + 1) * side - unitsPerPixel / 2, cutStart, lastCutPixelStart);
            const int below = static_cast<int>(centre / unitsPerPixel);
            const auto beyond = static_cast<std::uint32_t>(centre % unitsPerPixel);
            axis.first[i] = below;
            axis.count[i] = beyond == 0 ? 1 : 2;
            weights[0] = static_cast<std::uint32_t>(unitsPerPixel) - beyond;
            weights[1] = beyond;
        }
        assert(axis.first[i] >= 0 && axis.first[i] + axis.count[i] <= length);
    }
    return axis;
}

// One picture row taken along the view's columns: three weighted channel sums for each view column.
using RowSums = std::array<std::uint32_t, 3 * kViewSide>;

void sumRow(const PixelRows &picture, int y, const AxisWeights &columns, RowSums &sums)
{
    for (int i = 0; i < columns.pixels; ++i) {
        const std::uint32_t *weights =
            columns.weights.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(columns.taps);
        std::uint32_t red = 0, green = 0, blue = 0;
        for (int k = 0; k < columns.count[i]; ++k) {
            const std::uint32_t pixel = picture.at(columns.first[i] + k, y);
            red += weights[k] * ((pixel >> 16) & 0xff);
            green += weights[k] * ((pixel >> 8) & 0xff);
            blue += weights[k] * (pixel & 0xff);
        }
        sums[3 * static_cast<std::size_t>(i)] = red;
        sums[3 * static_cast<std::size_t>(i) + 1] = green;
        sums[3 * static_cast<std::size_t>(i) + 2] = blue;
    }
}

// The picture scaled along each axis as the weights say, onto the view pixels from (left, top) on; the rest of
// the view stays black.
PictureSurface scaledOnto(const PixelRows &picture, const AxisWeights &columns, const AxisWeights &rows, int left, int top)
{
    // Sums reach 255 x total on each axis: within 32 bits along a row, and within 64 once the rows are summed.
    const std::uint64_t total = static_cast<std::uint64_t>(columns.total) * rows.total;

    // The row sums of the picture rows that the current view row takes, kept while the next view rows take them
    // too: rows.taps of them at most, picture row r in slot r % rows.taps.
    std::vector<RowSums> window(static_cast<std::size_t>(rows.taps));
    int windowFirst = 0;
    int windowEnd = 0;
    PictureSurface surface;
    for (int j = 0; j < rows.pixels; ++j) {
        const int first = rows.first[j];
        const int end = first + rows.count[j];
        windowFirst = std::max(windowFirst, first);
        windowEnd = std::max(windowEnd, windowFirst);
        for (; windowEnd < end; ++windowEnd)
            sumRow(picture, windowEnd, columns, window[static_cast<std::size_t>(windowEnd % rows.taps)]);
        const std::uint32_t *weights = rows.weights.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(rows.taps);
        for (int i = 0; i < columns.pixels; ++i) {
            std::uint64_t channels[3] = {0, 0, 0};
            for (int k = 0; k < rows.count[j]; ++k) {
                const RowSums &sums = window[static_cast<std::size_t>((first + k) % rows.taps)];
                for (std::size_t c = 0; c < 3; ++c)
                    channels[c] += static_cast<std::uint64_t>(weights[k]) * sums[3 * static_cast<std::size_t>(i) + c];
            }
            // Rounded to the nearest: the halfway case rounds up.
            const auto channel = [&](std::size_t c) { return static_cast<std::int32_t>((channels[c] + total / 2) / total); };
            surface.setColour(left + i, top + j, channel(0) | (channel(1) << 8) | (channel(2) << 16));
        }
    }
    return surface;
}

// View pixels that the shorter side of a picture takes when its longer one takes the view's side: the nearest
// whole number, halves rounded up, and at least one.
int shorterSidePixels(int shorter, int longer)
{
    const std::int64_t twice = 2 * static_cast<std::int64_t>(shorter) * kViewSide;
    return std::max(1, static_cast<int>((twice / longer + 1) / 2));
}

} // namespace

PictureSurface coverView(const PixelRows &picture)
{
    assert(picture.width > 0 && picture.height > 0);
    const int side = std::min(picture.width, picture.height);
    return scaledOnto(picture, axisWeights(picture.width, side, kViewSide), axisWeights(picture.height, side, kViewSide),
                      0, 0);
}

PictureSurface wholeInView(const PixelRows &picture)
{
    assert(picture.width > 0 && picture.height > 0);
    const int longer = std::max(picture.width, picture.height);
    const int width = picture.width == longer ? kViewSide : shorterSidePixels(picture.width, longer);
    const int height = picture.height == longer ? kViewSide : shorterSidePixels(picture.height, longer);
    return scaledOnto(picture, axisWeights(picture.width, picture.width, width),
                      axisWeights(picture.height, picture.height, height), (kViewSide - width) / 2,
                      (kViewSide - height) / 2);
}

PictureSurface fitView(const PixelRows &picture, PictureFit fit)
{
    return fit == PictureFit::Whole ? wholeInView(picture) : coverView(picture);
}

} // namespace waves
