// Writes the sample picture that the programs look at through the water: a 400 x 400 24-bit bitmap of
// coloured floor tiles with light grout lines, a few round pebbles and a thin coloured grid. Straight lines
// and sharp edges make the bending by the water easy to see.
//   make_sample_picture OUTPUT.bmp

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

constexpr int kSide = 400;
constexpr int kTile = 50;
constexpr int kGrout = 3;
constexpr int kGridStep = 25;

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

struct Pebble {
    int x;
    int y;
    int radius;
    Rgb colour;
};

constexpr std::array<Rgb, 4> kTileColours{{
    {38, 110, 160},  // deep blue
    {60, 150, 130},  // sea green
    {200, 170, 90},  // sand
    {170, 80, 60},   // terracotta
}};

constexpr std::array<Pebble, 7> kPebbles{{
    {90, 95, 28, {235, 230, 215}},
    {270, 70, 20, {120, 120, 130}},
    {330, 250, 34, {210, 120, 50}},
    {150, 300, 24, {245, 245, 245}},
    {60, 330, 16, {40, 40, 45}},
    {230, 190, 18, {180, 50, 120}},
    {350, 360, 22, {90, 170, 60}},
}};

std::uint8_t clampChannel(double value)
{
    return static_cast<std::uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, value))));
}

Rgb pixelAt(int x, int y)
{
    for (const Pebble &pebble : kPebbles) {
        const double dx = x - pebble.x;
        const double dy = y - pebble.y;
        const double distance = std::sqrt(dx * dx + dy * dy);
        if (distance <= pebble.radius) {
            // Lit from the top left, with a dark rim, so each pebble reads as a rounded stone.
            const double light = 1.0 - 0.35 * ((dx + dy) / (2.0 * pebble.radius) + 0.5);
            const double rim = distance > pebble.radius - 2 ? 0.55 : 1.0;
            const double factor = light * rim;
            return {clampChannel(pebble.colour.red * factor), clampChannel(pebble.colour.green * factor),
                    clampChannel(pebble.colour.blue * factor)};
        }
    }
    if (x % kGridStep == 0 || y % kGridStep == 0)
        return {250, 220, 40};
    if (x % kTile < kGrout || y % kTile < kGrout)
        return {225, 225, 215};
    const int tileX = x / kTile;
    const int tileY = y / kTile;
    const Rgb base = kTileColours[static_cast<std::size_t>((tileX + 2 * tileY) % 4)];
    // A gentle shading across each tile keeps large areas from being flat.
    const double shade = 0.85 + 0.15 * (static_cast<double>(x % kTile + y % kTile) / (2.0 * kTile));
    return {clampChannel(base.red * shade), clampChannel(base.green * shade), clampChannel(base.blue * shade)};
}

void putLittleEndian(std::vector<std::uint8_t> &out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::vector<std::uint8_t> encodeBitmap()
{
    constexpr std::uint32_t kRowBytes = kSide * 3; // 1200, already a multiple of 4
    constexpr std::uint32_t kHeaderBytes = 14 + 40;
    constexpr std::uint32_t kPixelBytes = kRowBytes * kSide;
    std::vector<std::uint8_t> out;
    out.reserve(kHeaderBytes + kPixelBytes);
    out.push_back('B');
    out.push_back('M');
    putLittleEndian(out, kHeaderBytes + kPixelBytes, 4);
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, kHeaderBytes, 4);
    putLittleEndian(out, 40, 4);
    putLittleEndian(out, kSide, 4);
    putLittleEndian(out, kSide, 4); // positive height: rows stored bottom-up
    putLittleEndian(out, 1, 2);
    putLittleEndian(out, 24, 2);
    putLittleEndian(out, 0, 4); // no compression
    putLittleEndian(out, kPixelBytes, 4);
    putLittleEndian(out, 2835, 4); // 72 dots per inch
    putLittleEndian(out, 2835, 4);
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, 0, 4);
    for (int y = kSide - 1; y >= 0; --y) {
        for (int x = 0; x < kSide; ++x) {
            const Rgb pixel = pixelAt(x, y);
            out.push_back(pixel.blue);
            out.push_back(pixel.green);
            out.push_back(pixel.red);
        }
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample_picture OUTPUT.bmp\n");
        return 2;
    }
    const std::vector<std::uint8_t> bitmap = encodeBitmap();
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char *>(bitmap.data()), static_cast<std::streamsize>(bitmap.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "make_sample_picture: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
