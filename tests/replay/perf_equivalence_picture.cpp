// Writes the picture that the equivalence scripts load: 400 x 400, 24 bits, every channel changing from one
// pixel to the next in both directions, so that an offset that is one pixel off changes the colour drawn.
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

void put16(std::vector<unsigned char> &bytes, std::uint32_t value)
{
    bytes.push_back(static_cast<unsigned char>(value & 0xff));
    bytes.push_back(static_cast<unsigned char>((value >> 8) & 0xff));
}

void put32(std::vector<unsigned char> &bytes, std::uint32_t value)
{
    put16(bytes, value & 0xffff);
    put16(bytes, value >> 16);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: perf_equivalence_picture FILE\n");
        return 1;
    }
    constexpr std::uint32_t kSide = 400;
    constexpr std::uint32_t kRowBytes = kSide * 3; // 1200, already a multiple of 4
    constexpr std::uint32_t kHeaderBytes = 14 + 40;
    std::vector<unsigned char> bytes;
    bytes.push_back('B');
    bytes.push_back('M');
    put32(bytes, kHeaderBytes + kRowBytes * kSide);
    put32(bytes, 0);
    put32(bytes, kHeaderBytes);
    put32(bytes, 40);
    put32(bytes, kSide);
    put32(bytes, kSide); // positive: rows stored bottom-up
    put16(bytes, 1);
    put16(bytes, 24);
    put32(bytes, 0);
    put32(bytes, kRowBytes * kSide);
    put32(bytes, 2835);
    put32(bytes, 2835);
    put32(bytes, 0);
    put32(bytes, 0);
    for (std::uint32_t row = 0; row < kSide; ++row) {
        const std::uint32_t y = kSide - 1 - row;
        for (std::uint32_t x = 0; x < kSide; ++x) {
            const std::uint32_t red = (x * 37 + y * 11) & 0xff;
            const std::uint32_t green = ((x * 5) ^ (y * 29)) & 0xff;
            const std::uint32_t blue = (((x * y) >> 3) ^ (x + 3 * y)) & 0xff;
            bytes.push_back(static_cast<unsigned char>(blue));
            bytes.push_back(static_cast<unsigned char>(green));
            bytes.push_back(static_cast<unsigned char>(red));
        }
    }
    std::FILE *file = std::fopen(argv[1], "wb");
    if (!file) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::fprintf(stderr, "perf_equivalence_picture: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
