#include "tests/support/gif_file.h"

#include <algorithm>

namespace waves {

namespace {

void appendLittleEndian16(std::vector<std::uint8_t> &bytes, int value)
{
    bytes.push_back(static_cast<std::uint8_t>(value & 0xff));
    bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xff));
}

// Codes of any width, packed from the lowest bit up.
class BitPacker {
public:
    void put(unsigned code, int width)
    {
        m_bits |= static_cast<std::uint64_t>(code) << m_count;
        m_count += width;
        while (m_count >= 8) {
            m_bytes.push_back(static_cast<std::uint8_t>(m_bits & 0xff));
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    std::vector<std::uint8_t> finish()
    {
        if (m_count > 0)
            m_bytes.push_back(static_cast<std::uint8_t>(m_bits & 0xff));
        return std::move(m_bytes);
    }

private:
    std::uint64_t m_bits = 0;
    int m_count = 0;
    std::vector<std::uint8_t> m_bytes;
};

// Every index as a literal 9-bit code: a decoder adds a table entry for each code after the first following a
// clear, and would widen its codes once the table reached 512, so a clear code comes well before that.
std::vector<std::uint8_t> literalLzw(const std::vector<std::uint8_t> &indices)
{
    constexpr unsigned kClear = 256;
    constexpr unsigned kEnd = 257;
    constexpr int kWidth = 9;
    constexpr std::size_t kCodesPerClear = 250;
    BitPacker packer;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (i % kCodesPerClear == 0)
            packer.put(kClear, kWidth);
        packer.put(indices[i], kWidth);
    }
    packer.put(kEnd, kWidth);
    return packer.finish();
}

void appendSubBlocks(std::vector<std::uint8_t> &file, const std::vector<std::uint8_t> &data)
{
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t length = std::min<std::size_t>(255, data.size() - at);
        file.push_back(static_cast<std::uint8_t>(length));
        file.insert(file.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                    data.begin() + static_cast<std::ptrdiff_t>(at + length));
    }
    file.push_back(0);
}

} // namespace

std::vector<std::uint8_t> encodeGif(const GifPicture &picture)
{
    std::vector<std::uint8_t> file = {'G', 'I', 'F', '8', '9', 'a'};
    appendLittleEndian16(file, picture.width);
    appendLittleEndian16(file, picture.height);
    int sizeBits = 1; // the table holds 2 << sizeBits colours
    while ((2u << sizeBits) < picture.palette.size())
        ++sizeBits;
    file.push_back(static_cast<std::uint8_t>(0x80 | 0x70 | sizeBits)); // a global table, 8-bit colour
    file.push_back(0);                                                  // background index
    file.push_back(0);                                                  // square pixels
    for (std::size_t i = 0; i < (2u << sizeBits); ++i) {
        const std::array<std::uint8_t, 3> colour = i < picture.palette.size() ? picture.palette[i]
                                                                               : std::array<std::uint8_t, 3>{};
        file.insert(file.end(), colour.begin(), colour.end());
    }
    if (picture.frames.size() > 1) {
        const std::uint8_t loop[] = {0x21, 0xff, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0};
        file.insert(file.end(), std::begin(loop), std::end(loop));
    }
    for (const GifFrame &frame : picture.frames) {
        const bool transparent = frame.transparentIndex >= 0;
        // The graphic control: keep the frame when the next comes, a tenth of a second each, the transparent index.
        file.insert(file.end(), {0x21, 0xf9, 4, static_cast<std::uint8_t>(0x04 | (transparent ? 1 : 0)), 10, 0,
                                 static_cast<std::uint8_t>(transparent ? frame.transparentIndex : 0), 0});
        file.push_back(0x2c);
        appendLittleEndian16(file, frame.left);
        appendLittleEndian16(file, frame.top);
        appendLittleEndian16(file, frame.width);
        appendLittleEndian16(file, frame.height);
        file.push_back(0); // no local table, not interlaced
        file.push_back(8); // the smallest code width, whatever the palette's size
        appendSubBlocks(file, literalLzw(frame.indices));
    }
    file.push_back(0x3b);
    return file;
}

} // namespace waves
