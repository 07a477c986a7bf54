// Writes the sample picture that the programs look at through the water: a 400 x 400 24-bit bitmap of
// coloured floor tiles with light grout lines, a few round pebbles and a thin coloured grid. Straight lines
// and sharp edges make the bending by the water easy to see.
//   make_sample_picture OUTPUT.bmp

#include "bitmap/bitmap_file.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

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

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample_picture OUTPUT.bmp\n");
        return 2;
    }
    const waves::RgbPicture picture = waves::makeRgbPicture(kSide, kSide, [](int x, int y) {
        const Rgb pixel = pixelAt(x, y);
        return pixel.red | pixel.green << 8 | pixel.blue << 16;
    });
    if (!waves::writeBitmap24(argv[1], picture)) {
        std::fprintf(stderr, "make_sample_picture: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
