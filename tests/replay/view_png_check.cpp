// Checks the drivers' PNG dumps from the outside.
//   view_png_check picture FILE   writes the picture the PNG scripts load: 400 x 400, the left half
//                                 (x < 200) red 255, green 128, blue 1, the right half 0, 64, 200
//   view_png_check check OUTPUT PIXELS
//       OUTPUT is a driver's standard output for a script that dumps every frame it draws. Each "png PATH" line's
//       file must be a 400 x 400 PNG of 8-bit red, green and blue, holding what the frames dumped before it
//       left: each point's colour at its pixel, black where none went. PIXELS holds lines "PATH X Y R G B" that
//       name pixels worked out by hand.
#include <QImage>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 400;

using Rgb = std::array<int, 3>;
using Raster = std::vector<Rgb>;

int failures = 0;

void fail(const std::string &text)
{
    if (++failures <= 20)
        std::cerr << "view_png_check: " << text << '\n';
}

float floatOf(const std::string &pattern)
{
    return std::bit_cast<float>(static_cast<std::uint32_t>(std::stoul(pattern, nullptr, 16)));
}

// The channel as the window's buffer stores a colour argument.
int storedChannel(float value)
{
    const double clamped = std::clamp(static_cast<double>(value), 0.0, 1.0);
    return static_cast<int>(std::floor(clamped * 255.0 + 0.5));
}

int writePicture(const char *path)
{
    QImage image(kSide, kSide, QImage::Format_RGB32);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            image.setPixel(x, y, x < kSide / 2 ? qRgb(255, 128, 1) : qRgb(0, 64, 200));
    if (!image.save(path, "BMP")) {
        std::cerr << "view_png_check: cannot write " << path << '\n';
        return 1;
    }
    return 0;
}

// The PNG's own header: 400 x 400, 8 bits a channel, colour type 2 (red, green, blue), not interlaced.
bool headerIsRgb8(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::array<unsigned char, 29> head{};
    file.read(reinterpret_cast<char *>(head.data()), head.size());
    const auto be32 = [&](int at) { return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
    const bool png = file && std::memcmp(head.data(), "\x89PNG\r\n\x1a\n", 8) == 0 && std::memcmp(head.data() + 12, "IHDR", 4) == 0;
    if (!png || be32(16) != kSide || be32(20) != kSide || head[24] != 8 || head[25] != 2 || head[28] != 0) {
        fail(path + ": not a 400 x 400 non-interlaced PNG of 8-bit RGB");
        return false;
    }
    return true;
}

void compare(const std::string &path, const Raster &expected, std::map<std::string, QImage> &images)
{
    if (!headerIsRgb8(path))
        return;
    QImage image(QString::fromStdString(path), "PNG");
    int differing = 0;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const QRgb pixel = image.pixel(x, y);
            const Rgb &want = expected[static_cast<std::size_t>(y) * kSide + x];
            if (qRed(pixel) != want[0] || qGreen(pixel) != want[1] || qBlue(pixel) != want[2]) {
                if (++differing <= 3)
                    fail(path + ": pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") differs from the frames");
            }
        }
    }
    images[path] = image;
}

int check(const char *outputPath, const char *pixelsPath)
{
    std::ifstream output(outputPath);
    Raster view(static_cast<std::size_t>(kSide) * kSide, Rgb{0, 0, 0});
    std::map<std::string, QImage> images;
    std::string line;
    long pointsLeft = 0;
    while (std::getline(output, line)) {
        std::istringstream words(line);
        if (pointsLeft > 0) {
            --pointsLeft;
            std::string red, green, blue, px, py;
            words >> red >> green >> blue >> px >> py;
            const double column = std::floor((static_cast<double>(floatOf(px)) + 1.0) * 200.0 + 0.5);
            const double row = std::floor((1.0 - static_cast<double>(floatOf(py))) * 200.0 + 0.5);
            if (column < 0 || column >= kSide || row < 0 || row >= kSide) {
                fail("a point off the view: " + line);
                continue;
            }
            view[static_cast<std::size_t>(row) * kSide + static_cast<std::size_t>(column)] = {
                storedChannel(floatOf(red)), storedChannel(floatOf(green)), storedChannel(floatOf(blue))};
            continue;
        }
        std::string header;
        words >> header;
        if (header == "frame")
            words >> pointsLeft;
        else if (header == "png")
            compare(line.substr(4), view, images);
    }
    if (images.empty())
        fail(std::string(outputPath) + ": no PNG dump");

    std::ifstream pixels(pixelsPath);
    int named = 0;
    while (std::getline(pixels, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string path;
        int x = 0, y = 0, red = 0, green = 0, blue = 0;
        words >> path >> x >> y >> red >> green >> blue;
        const auto image = images.find(path);
        if (image == images.end()) {
            fail(path + ": no such PNG dump");
            continue;
        }
        ++named;
        const QRgb pixel = image->second.pixel(x, y);
        if (qRed(pixel) != red || qGreen(pixel) != green || qBlue(pixel) != blue)
            fail(line + ": the PNG holds " + std::to_string(qRed(pixel)) + " " + std::to_string(qGreen(pixel)) + " " +
                 std::to_string(qBlue(pixel)));
    }
    if (named == 0)
        fail(std::string(pixelsPath) + ": no pixels named");
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "picture" && argc == 3)
        return writePicture(argv[2]);
    if (mode == "check" && argc == 4)
        return check(argv[2], argv[3]);
    std::cerr << "usage: view_png_check picture FILE | view_png_check check OUTPUT PIXELS\n";
    return 2;
}
