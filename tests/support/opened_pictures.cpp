/*
 * Computes a fixed set of test pictures from pixel formulas, encodes them in memory and writes
 * them into a folder on request. Except for the GIF, which is built from palette indices, each
 * starts as an RgbPicture and goes to the bitmap, PNG or Qt encoder. Some files are the expected
 * result of opening another one, worked out here by a separate formula, so a change to one of the
 * pair has to be carried into its partner.
 */
#include "tests/support/opened_pictures.h"

#include "render/image_planes.h"
#include "tests/support/gif_file.h"
#include "tests/support/png_file.h"
#include "tests/support/qt_picture_files.h"
#include "tests/support/scene_picture.h"

namespace waves {

namespace {

constexpr int kExifTurnedClockwise = 6;

// Red sits in the lowest byte. A channel outside 0..255 is masked, not clamped, so 256 would turn
// into 0; callers keep their values in range.
std::int32_t colour(int red, int green, int blue)
{
    return (red & 0xff) | ((green & 0xff) << 8) | ((blue & 0xff) << 16);
}

// The picture as an 8-bit RGB PNG, or RGBA with the opacities given.
std::vector<std::uint8_t> rgbPng(const RgbPicture &picture, const std::vector<std::uint8_t> *alpha = nullptr)
{
    PngPicture png;
    png.width = picture.width;
    png.height = picture.height;
    png.colourType = alpha ? PngPicture::Rgba : PngPicture::Rgb;
    for (std::size_t i = 0; i < picture.colours.size(); ++i) {
        const std::int32_t c = picture.colours[i];
        png.samples.insert(png.samples.end(), {static_cast<std::uint16_t>(c & 0xff), static_cast<std::uint16_t>((c >> 8) & 0xff),
                                               static_cast<std::uint16_t>((c >> 16) & 0xff)});
        // Colours and opacities are paired by index alone, so alpha needs one entry for each
        // pixel, in the same row order as the colours.
        if (alpha)
            png.samples.push_back((*alpha)[i]);
    }
    return encodePng(png);
}

// Fully transparent at the left, opaque at the right, every opacity between.
std::uint8_t opacityAt(int x, int y)
{
    if (x < 50)
        return 0;
    if (x >= 350)
        return 255;
    // Because 7 is odd, 256 neighbouring columns give 256 different values modulo 256, so the 300
    // columns from 50 to 349 hold every opacity on each row.
    return static_cast<std::uint8_t>((x * 7 + y * 3) & 0xff);
}

GifPicture smallGif()
{
    GifPicture gif;
    gif.width = 120;
    gif.height = 90;
    for (int i = 0; i < 64; ++i)
        gif.palette.push_back({static_cast<std::uint8_t>(i * 4), static_cast<std::uint8_t>(255 - i * 4),
                               static_cast<std::uint8_t>((i * 37) & 0xff)});
    GifFrame frame;
    frame.width = gif.width;
    frame.height = gif.height;
    // The modulo keeps each index inside the 64 palette entries filled above.
    for (int y = 0; y < gif.height; ++y)
        for (int x = 0; x < gif.width; ++x)
            frame.indices.push_back(static_cast<std::uint8_t>((x / 10 + (y / 10) * 3 + (x * y) / 97) % 64));
    gif.frames.push_back(frame);
    return gif;
}

} // namespace

RgbPicture otherPicture()
{
    // Mirroring and flipping bits in all three channels sets it apart from the scene picture; the
    // mask leaves the top byte alone.
    return makeRgbPicture(kViewSide, kViewSide, [](int x, int y) { return scenePictureColour(kViewLast - x, y) ^ 0x405060; });
}

RgbPicture photoPicture()
{
    // Smooth ramps for the eye, and a chequer of 40-pixel squares that shows which way the picture is turned.
    return makeRgbPicture(1000, 700, [](int x, int y) {
        // Dividing by 999 and 699 lets the ramps reach exactly 255 in the last column and row. The
        // extra 30 marks the top left corner, and blue peaks at 180 + 40 + 30 = 250, still within
        // a byte.
        return colour(x * 255 / 999, y * 255 / 699, ((x / 40 + y / 40) % 2) * 180 + 40 + (x < 100 && y < 100) * 30);
    });
}

RgbPicture grainyPhoto(int width, int height)
{
    return makeRgbPicture(width, height, [&](int x, int y) {
        // The grain is a hash of the position, so the same size gives the same picture on every
        // run. The arithmetic is unsigned because the products are meant to wrap.
        std::uint32_t grain = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
        grain = (grain ^ (grain >> 13)) * 0x5bd1e995u;
        // Five bits less 16 give noise from -16 to 15, added equally to all three channels.
        const int noise = static_cast<int>((grain >> 24) & 0x1f) - 16;
        const auto clamped = [](int value) { return value < 0 ? 0 : value > 255 ? 255 : value; };
        return colour(clamped(x * 200 / width + 30 + noise), clamped(y * 180 / height + 40 + noise),
                      clamped((x + y) * 120 / (width + height) + 80 + noise));
    });
}

RgbPicture widePicture()
{
    return makeRgbPicture(2 * kViewSide, kViewSide, [](int x, int y) { return scenePictureColour(x / 2, y / 2); });
}

std::vector<NamedFile> openedPictures()
{
    const RgbPicture scene = scenePicture();
    const RgbPicture other = otherPicture();
    std::vector<std::uint8_t> opacities;
    for (int y = 0; y < kViewSide; ++y)
        for (int x = 0; x < kViewSide; ++x)
            opacities.push_back(opacityAt(x, y));
    const RgbPicture onBlack = makeRgbPicture(kViewSide, kViewSide, [&](int x, int y) {
        // Must be the same opacity that alpha.png stores for this pixel, or the two files no
        // longer match.
        const int alpha = opacityAt(x, y);
        const std::int32_t c = scene.at(x, y);
        // Rounded to the nearest, worked out apart from the program's rule.
        const auto over = [&](int channel) { return static_cast<int>((channel * alpha) / 255.0 + 0.5); };
        return colour(over(c & 0xff), over((c >> 8) & 0xff), over((c >> 16) & 0xff));
    });
    return {
        {"scene.bmp", encodeBitmap24(scene)},
        {"scene.png", rgbPng(scene)},
        {"other.bmp", encodeBitmap24(other)},
        {"other.png", rgbPng(other)},
        {"alpha.png", rgbPng(scene, &opacities)},
        {"alpha-on-black.bmp", encodeBitmap24(onBlack)},
        {"photo.jpg", withExifOrientation(qtPictureBytes(photoPicture(), "jpeg", 92), kExifTurnedClockwise)},
        {"small.gif", encodeGif(smallGif())},
        {"wide.png", rgbPng(widePicture())},
        {"wide-whole.bmp", encodeBitmap24(makeRgbPicture(kViewSide, kViewSide, [](int x, int y) {
             // Each 2 x 2 block of the wide picture is one view pixel, below 100 rows of black.
             return y < 100 || y >= 300 ? 0 : scenePictureColour(x, y - 100);
         }))},
        {"wide-cover.bmp", encodeBitmap24(makeRgbPicture(kViewSide, kViewSide, [](int x, int y) {
             // The middle 400 columns, pixel for pixel.
             return scenePictureColour((x + 200) / 2, y / 2);
         }))},
    };
}

bool writeOpenedPictures(const std::filesystem::path &folder)
{
    // An encoder that gave no bytes counts as a failure. The loop stops at the first failure and
    // leaves the files already written in place.
    for (const NamedFile &file : openedPictures())
        if (file.bytes.empty() || !writeFileBytes(folder / file.name, file.bytes))
            return false;
    return true;
}

} // namespace waves
