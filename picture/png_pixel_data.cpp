#include "picture/png_pixel_data.h"

#include <zlib.h>

#include <array>

namespace waves {

namespace {

constexpr std::uint8_t kPalette = 3;

int channelsOf(std::uint8_t colourType)
{
    switch (colourType) {
    case 0: return 1; // grey
    case 2: return 3; // red, green, blue
    case kPalette: return 1;
    case 4: return 2; // grey and alpha
    case 6: return 4; // red, green, blue and alpha
    default: return 0;
    }
}

// The rows of one pass over the picture (the whole picture when it is not interlaced): how many, and the bytes of
// each with its filter byte.
struct Pass {
    std::uint64_t rows = 0;
    std::uint64_t rowBytes = 0;
};

std::vector<Pass> passesOf(const PngHeader &header)
{
    const std::uint64_t bitsPerPixel = static_cast<std::uint64_t>(channelsOf(header.colourType)) * header.bitDepth;
    const auto rowBytes = [&](std::uint64_t pixels) { return 1 + (pixels * bitsPerPixel + 7) / 8; };
    if (header.interlace == 0)
        return {{header.height, rowBytes(header.width)}};
    // Adam7: each pass's first column and row, and its steps.
    constexpr std::array<std::array<std::uint32_t, 4>, 7> kAdam7 = {
        {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}};
    std::vector<Pass> passes;
    for (const auto &[x0, y0, dx, dy] : kAdam7) {
        const std::uint64_t columns = header.width > x0 ? (header.width - x0 + dx - 1) / dx : 0;
        const std::uint64_t rows = header.height > y0 ? (header.height - y0 + dy - 1) / dy : 0;
        if (columns > 0 && rows > 0)
            passes.push_back({rows, rowBytes(columns)});
    }
    return passes;
}

// Walks the inflated bytes through the passes' rows, checking each row's filter byte.
class RowWalk {
public:
    explicit RowWalk(std::vector<Pass> passes) : m_passes(std::move(passes)) {}

    /// Takes the next inflated bytes; the reason when a row names no filter.
    std::optional<std::string> take(const std::uint8_t *bytes, std::uint64_t count)
    {
        std::uint64_t at = 0;
        while (at < count && !done()) {
            const Pass &pass = m_passes[m_pass];
            if (m_inRow == 0 && bytes[at] > 4)
                return "its data is damaged: row " + std::to_string(m_row) + " names filter " +
                       std::to_string(bytes[at]) + ", which PNG does not have";
            const std::uint64_t step = std::min(pass.rowBytes - m_inRow, count - at);
            at += step;
            m_inRow += step;
            m_taken += step;
            if (m_inRow == pass.rowBytes) {
                m_inRow = 0;
                if (++m_row == pass.rows) {
                    m_row = 0;
                    ++m_pass;
                }
            }
        }
        return std::nullopt;
    }
    bool done() const { return m_pass == m_passes.size(); }
    std::uint64_t taken() const { return m_taken; }
    std::uint64_t needed() const
    {
        std::uint64_t total = 0;
        for (const Pass &pass : m_passes)
            total += pass.rows * pass.rowBytes;
        return total;
    }

private:
    std::vector<Pass> m_passes;
    std::size_t m_pass = 0;
    std::uint64_t m_row = 0;
    std::uint64_t m_inRow = 0;
    std::uint64_t m_taken = 0;
};

std::string shortOf(const RowWalk &walk)
{
    return "not enough image data: its compressed pixels give " + std::to_string(walk.taken()) + " of the " +
           std::to_string(walk.needed()) + " bytes its rows take";
}

// One call of inflate, into out, and what it made handed to the walk.
struct InflateRound {
    int status = Z_OK;
    std::uint64_t produced = 0;
    std::optional<std::string> fault; // the compressed pixels are damaged, or a row names no filter
};

// Z_BUF_ERROR only says that this call could make no progress, which the callers see in produced; whatever else
// is not Z_OK or Z_STREAM_END is damage, whether inflate meets it with input still to come or once it is all in.
InflateRound inflateRound(z_stream &stream, std::span<std::uint8_t> out, RowWalk &walk)
{
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    InflateRound round;
    round.status = inflate(&stream, Z_NO_FLUSH);
    if (round.status != Z_OK && round.status != Z_STREAM_END && round.status != Z_BUF_ERROR) {
        round.fault = "its data is damaged: its compressed pixels do not inflate (" +
                      std::string(stream.msg ? stream.msg : "zlib error " + std::to_string(round.status)) + ")";
        return round;
    }
    round.produced = out.size() - stream.avail_out;
    round.fault = walk.take(out.data(), round.produced);
    return round;
}

} // namespace

std::optional<std::string> pngHeaderFault(const PngHeader &header)
{
    const std::uint8_t depth = header.bitDepth;
    bool depthFits = false;
    switch (header.colourType) {
    case 0: depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16; break;
    case kPalette: depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8; break;
    case 2:
    case 4:
    case 6: depthFits = depth == 8 || depth == 16; break;
    default: return "its data is damaged: its header names colour type " + std::to_string(header.colourType);
    }
    if (!depthFits)
        return "its data is damaged: its header names " + std::to_string(depth) + " bits a sample for colour type " +
               std::to_string(header.colourType);
    if (header.interlace > 1)
        return "its data is damaged: its header names interlace method " + std::to_string(header.interlace);
    return std::nullopt;
}

std::optional<std::string> pngPixelDataFault(const PngHeader &header,
                                             const std::vector<std::span<const std::uint8_t>> &compressed)
{
    RowWalk walk(passesOf(header));
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return "there is not enough memory to check its compressed pixels";
    struct End {
        z_stream &stream;
        ~End() { inflateEnd(&stream); }
    } end{stream};
    std::array<std::uint8_t, 1 << 16> out{};
    int status = Z_OK;
    for (std::span<const std::uint8_t> chunk : compressed) {
        stream.next_in = const_cast<Bytef *>(chunk.data());
        stream.avail_in = static_cast<uInt>(chunk.size());
        while (stream.avail_in > 0 && status != Z_STREAM_END && !walk.done()) {
            const InflateRound round = inflateRound(stream, out, walk);
            if (round.fault)
                return round.fault;
            status = round.status;
        }
    }
    // What inflate still holds back once the input is all in.
    while (status != Z_STREAM_END && !walk.done()) {
        const InflateRound round = inflateRound(stream, out, walk);
        if (round.fault)
            return round.fault;
        status = round.status;
        if (round.produced == 0)
            break;
    }
    if (!walk.done())
        return shortOf(walk);
    return std::nullopt;
}

} // namespace waves
