/*
 * Reduces 24-bit RGB pixels to palette indices by median cut. pickFrom counts the colours in a
 * coarse histogram, cuts its filled bins into boxes and makes each box's average colour one entry.
 * map then gives each pixel an entry through m_nearest, a table that nearest fills on first use
 * and pickFrom empties, as its answers hold only for the entries they were found with. So pickFrom
 * comes before map, whose returned error lets the caller judge whether the entries still suit a
 * frame.
 */
#include "movie/gif_palette.h"

#include <algorithm>
#include <limits>

namespace waves {

namespace {

// The histogram keeps five bits a channel: enough to tell apart the colours a palette can hold, few enough bins
// to cut in a fraction of a millisecond.
constexpr int kHistogramBits = 5;
constexpr int kHistogramBins = 1 << (3 * kHistogramBits);
// The nearest-colour table keeps six bits a channel.
constexpr int kTableBits = 6;

// The sums keep all eight bits of each channel, so an entry's average is finer than the bins. The
// level is stored because packing and sorting move a bin away from the index that told its colour.
struct Bin {
    std::uint32_t count = 0;
    std::uint64_t sum[3] = {0, 0, 0};
    std::uint8_t level[3] = {0, 0, 0}; // the bin's own position on each channel, 0..31
};

// A run of bins, begin included and end not. The boxes never overlap, so sorting the bins of one
// leaves the others intact.
struct Box {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::uint64_t count = 0;
    int widestChannel = 0;
    int extent = 0;
};

void measure(Box &box, const std::vector<Bin> &bins)
{
    int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
    box.count = 0;
    for (std::size_t i = box.begin; i < box.end; ++i) {
        box.count += bins[i].count;
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min<int>(low[c], bins[i].level[c]);
            high[c] = std::max<int>(high[c], bins[i].level[c]);
        }
    }
    // Starting below zero lets even a box of one bin, with extent 0, set its channel; on a tie the
    // earlier channel stays.
    box.extent = -1;
    for (int c = 0; c < 3; ++c) {
        if (high[c] - low[c] > box.extent) {
            box.extent = high[c] - low[c];
            box.widestChannel = c;
        }
    }
}

// Splits the box at the median of its widest channel, weighted by the pixels of each bin; both halves keep a bin.
Box split(Box &box, std::vector<Bin> &bins)
{
    const int c = box.widestChannel;
    const auto first = bins.begin() + static_cast<std::ptrdiff_t>(box.begin);
    const auto last = bins.begin() + static_cast<std::ptrdiff_t>(box.end);
    std::sort(first, last, [c](const Bin &a, const Bin &b) { return a.level[c] < b.level[c]; });
    std::uint64_t below = 0;
    std::size_t cut = box.begin + 1;
    // Stopping one bin short leaves the upper half at least one. With counts 1, 1, 6 the half of 8
    // is never reached, and the cut falls before the last bin.
    for (std::size_t i = box.begin; i + 1 < box.end; ++i) {
        below += bins[i].count;
        cut = i + 1;
        if (2 * below >= box.count)
            break;
    }
    Box upper;
    upper.begin = cut;
    upper.end = box.end;
    box.end = cut;
    measure(box, bins);
    measure(upper, bins);
    return upper;
}

// A colour's bin: the top bits of each channel, red highest.
std::uint32_t keyOf(const std::uint8_t *rgb, int bits)
{
    const int shift = 8 - bits;
    // With five bits, (255, 128, 0) gives 31, 16, 0 and so the key 31 * 1024 + 16 * 32 = 32256.
    return (std::uint32_t{rgb[0]} >> shift) << (2 * bits) | (std::uint32_t{rgb[1]} >> shift) << bits |
           std::uint32_t{rgb[2]} >> shift;
}

// Packs alpha, red, green, blue from the top byte down; a channel above 255 would spill into its
// neighbour.
std::uint32_t opaque(std::uint64_t red, std::uint64_t green, std::uint64_t blue)
{
    return 0xff000000u | static_cast<std::uint32_t>(red << 16 | green << 8 | blue);
}

} // namespace

GifPalette::GifPalette() : m_nearest(std::size_t{1} << (3 * kTableBits), -1) {}

void GifPalette::pickFrom(const std::uint8_t *rgb, std::size_t pixels)
{
    std::vector<Bin> histogram(kHistogramBins);
    constexpr int kShift = 8 - kHistogramBits;
    for (std::size_t p = 0; p < pixels; ++p, rgb += 3) {
        Bin &bin = histogram[keyOf(rgb, kHistogramBits)];
        ++bin.count;
        for (int c = 0; c < 3; ++c) {
            bin.sum[c] += rgb[c];
            bin.level[c] = static_cast<std::uint8_t>(rgb[c] >> kShift);
        }
    }
    std::vector<Bin> bins;
    for (const Bin &bin : histogram)
        if (bin.count > 0)
            bins.push_back(bin);

    std::vector<Box> boxes;
    if (!bins.empty()) {
        boxes.push_back({0, bins.size(), 0, 0, 0});
        measure(boxes.back(), bins);
    }
    // The box most worth cutting holds many pixels over a wide range of one channel.
    while (boxes.size() < static_cast<std::size_t>(kTransparent)) {
        Box *widest = nullptr;
        for (Box &box : boxes)
            if (box.end - box.begin > 1 && (!widest || box.count * static_cast<std::uint64_t>(box.extent) >
                                                           widest->count * static_cast<std::uint64_t>(widest->extent)))
                widest = &box;
        if (!widest)
            break;
        // The pointer is used up before push_back, which may move the boxes.
        const Box upper = split(*widest, bins);
        boxes.push_back(upper);
    }

    m_entries.fill(0xff000000u);
    m_colours = static_cast<int>(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        std::uint64_t sum[3] = {0, 0, 0};
        for (std::size_t b = boxes[i].begin; b < boxes[i].end; ++b)
            for (int c = 0; c < 3; ++c)
                sum[c] += bins[b].sum[c];
        const std::uint64_t count = boxes[i].count;
        // Adding half the count rounds to nearest: 10 and 13 sum to 23, and (23 + 1) / 2 gives 12.
        // The count is never zero, as empty bins were dropped.
        m_entries[i] = opaque((sum[0] + count / 2) / count, (sum[1] + count / 2) / count, (sum[2] + count / 2) / count);
    }
    m_entries[kTransparent] = 0; // alpha 0: the encoder's index for pixels unchanged since the last frame
    std::fill(m_nearest.begin(), m_nearest.end(), std::int16_t{-1});
}

std::uint8_t GifPalette::nearest(std::uint32_t key)
{
    std::int16_t &known = m_nearest[key];
    if (known >= 0)
        return static_cast<std::uint8_t>(known);
    // Each six-bit step covers four values: 32 stands for 128 to 131 and is measured as 130.
    constexpr int kShift = 8 - kTableBits;
    constexpr int kMask = (1 << kTableBits) - 1;
    // The middle of the colours that share the key.
    const int red = static_cast<int>((key >> (2 * kTableBits)) & kMask) << kShift | (1 << (kShift - 1));
    const int green = static_cast<int>((key >> kTableBits) & kMask) << kShift | (1 << (kShift - 1));
    const int blue = static_cast<int>(key & kMask) << kShift | (1 << (kShift - 1));
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    // Only picked entries are compared, which keeps the transparent one out; on a tie the lower
    // index wins.
    for (int i = 0; i < std::max(m_colours, 1); ++i) {
        const std::uint32_t entry = m_entries[static_cast<std::size_t>(i)];
        const int dr = static_cast<int>(entry >> 16 & 0xff) - red;
        const int dg = static_cast<int>(entry >> 8 & 0xff) - green;
        const int db = static_cast<int>(entry & 0xff) - blue;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    known = static_cast<std::int16_t>(best);
    return static_cast<std::uint8_t>(best);
}

// The error is the mean squared distance from the pixels themselves, not from their keys' middles:
// one pixel off by (3, 4, 0) and one exact give 12.5. No pixels give 0.
double GifPalette::map(const std::uint8_t *rgb, std::size_t pixels, std::uint8_t *indices)
{
    double squared = 0.0;
    for (std::size_t p = 0; p < pixels; ++p, rgb += 3) {
        const std::uint8_t index = nearest(keyOf(rgb, kTableBits));
        indices[p] = index;
        const std::uint32_t entry = m_entries[index];
        const int dr = static_cast<int>(entry >> 16 & 0xff) - rgb[0];
        const int dg = static_cast<int>(entry >> 8 & 0xff) - rgb[1];
        const int db = static_cast<int>(entry & 0xff) - rgb[2];
        squared += dr * dr + dg * dg + db * db;
    }
    return pixels ? squared / static_cast<double>(pixels) : 0.0;
}

} // namespace waves
