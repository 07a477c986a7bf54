#include "tests/reliability/opened_corpus.h"

#include "tests/support/gif_file.h"
#include "tests/support/png_file.h"
#include "tests/support/qt_picture_files.h"
#include "tests/support/scene_picture.h"

#include <functional>

namespace waves::testing {

namespace {

std::int32_t colour(int red, int green, int blue)
{
    return red | green << 8 | blue << 16;
}

int channel(std::int32_t colour, int which)
{
    return (colour >> (8 * which)) & 0xff;
}

std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, double fraction)
{
    bytes.resize(static_cast<std::size_t>(static_cast<double>(bytes.size()) * fraction));
    return bytes;
}

// A width x height PNG of the colour type, each pixel's samples from samplesAt.
PngPicture png(int width, int height, PngPicture::ColourType type, int bitDepth,
               const std::function<std::vector<std::uint16_t>(int, int)> &samplesAt)
{
    PngPicture picture;
    picture.width = width;
    picture.height = height;
    picture.colourType = type;
    picture.bitDepth = bitDepth;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::vector<std::uint16_t> samples = samplesAt(x, y);
            picture.samples.insert(picture.samples.end(), samples.begin(), samples.end());
        }
    return picture;
}

std::vector<std::uint16_t> rgbSamples(std::int32_t c, int scale = 1)
{
    return {static_cast<std::uint16_t>(channel(c, 0) * scale), static_cast<std::uint16_t>(channel(c, 1) * scale),
            static_cast<std::uint16_t>(channel(c, 2) * scale)};
}

// A 400 x 400 GIF whose frames are each one colour of the palette, the first frame's index first.
GifPicture animation()
{
    GifPicture gif{kViewSide, kViewSide, {{220, 30, 40}, {20, 40, 220}, {10, 200, 10}}, {}};
    for (std::uint8_t index : {0, 1, 2})
        gif.frames.push_back({0, 0, kViewSide, kViewSide, std::vector<std::uint8_t>(kViewSide * kViewSide, index), -1});
    return gif;
}

CorpusEntry loads(std::string name, std::vector<std::uint8_t> bytes, std::optional<RgbPicture> view)
{
    CorpusEntry entry;
    entry.name = std::move(name);
    entry.bytes = std::move(bytes);
    entry.outcome = LoadOutcome::Loads;
    entry.picture = std::move(view);
    return entry;
}

CorpusEntry refused(std::string name, std::vector<std::uint8_t> bytes, std::string reason)
{
    CorpusEntry entry;
    entry.name = std::move(name);
    entry.bytes = std::move(bytes);
    entry.outcome = LoadOutcome::Refused;
    entry.reason = std::move(reason);
    return entry;
}

RgbPicture uniform(std::int32_t c)
{
    return makeRgbPicture(kViewSide, kViewSide, [c](int, int) { return c; });
}

} // namespace

std::vector<CorpusEntry> openedCorpus()
{
    const RgbPicture scene = scenePicture();
    const auto sceneAt = [&](int x, int y) { return scene.at(x, y); };
    const std::vector<std::uint8_t> jpeg = qtPictureBytes(scene, "jpeg");
    const std::vector<std::uint8_t> rgb = encodePng(png(kViewSide, kViewSide, PngPicture::Rgb, 8,
                                                        [&](int x, int y) { return rgbSamples(sceneAt(x, y)); }));

    PngPicture dot = png(1, 1, PngPicture::Rgb, 8, [](int, int) { return rgbSamples(colour(12, 34, 56)); });
    PngPicture bomb = dot;
    bomb.claimedSize = {{30000, 30000}};
    PngPicture none = dot;
    none.claimedSize = {{0, 0}};
    const auto greyAlpha = [](int x, int y) { return std::vector<std::uint16_t>{static_cast<std::uint16_t>(y & 0xff), static_cast<std::uint16_t>(x < 200 ? 0 : 255)}; };
    PngPicture palette = png(kViewSide, kViewSide, PngPicture::Palette, 8,
                             [](int x, int y) { return std::vector<std::uint16_t>{static_cast<std::uint16_t>((x / 50 + y / 50) % 2)}; });
    palette.palette = {{250, 250, 250}, {0, 128, 255}};
    palette.transparency = {0};
    GifPicture screenBomb{30000, 30000, {{0, 0, 0}, {9, 9, 9}}, {{0, 0, 1, 1, {1}, -1}}};
    GifPicture noScreen{0, 0, {{0, 0, 0}, {9, 9, 9}}, {{0, 0, 1, 1, {1}, -1}}};
    std::vector<std::uint8_t> jpegBomb = jpeg;
    for (std::size_t at = 2; at + 9 < jpegBomb.size(); ++at)
        if (jpegBomb[at] == 0xff && jpegBomb[at + 1] == 0xc0) {
            for (std::size_t k : {5u, 7u}) {
                jpegBomb[at + k] = 30000 >> 8;
                jpegBomb[at + k + 1] = 30000 & 0xff;
            }
            break;
        }
    const RgbPicture photo = makeRgbPicture(1600, 1200, [](int x, int y) { return colour(x / 7, y / 5, (x + y) / 11); });
    const std::string text = "GIF87 is what this says, but it is text\n";

    return {
        loads("opened-1x1.png", encodePng(dot), uniform(colour(12, 34, 56))),
        loads("opened-16-bit.png", encodePng(png(kViewSide, kViewSide, PngPicture::Rgb, 16,
                                                 [&](int x, int y) { return rgbSamples(sceneAt(x, y), 257); })),
              scene),
        loads("opened-grey-alpha.png", encodePng(png(kViewSide, kViewSide, PngPicture::GreyAlpha, 8, greyAlpha)),
              makeRgbPicture(kViewSide, kViewSide, [](int x, int y) { return x < 200 ? 0 : colour(y & 0xff, y & 0xff, y & 0xff); })),
        loads("opened-palette-alpha.png", encodePng(palette),
              makeRgbPicture(kViewSide, kViewSide, [](int x, int y) { return (x / 50 + y / 50) % 2 ? colour(0, 128, 255) : 0; })),
        loads("opened-animated.gif", encodeGif(animation()), uniform(colour(220, 30, 40))),
        loads("opened-lossless.webp", qtPictureBytes(scene, "webp", 100), scene),
        loads("opened-scene.tiff", qtPictureBytes(scene, "tiff"), scene),
        loads("opened-cmyk.jpg", cmykJpegFromGrey(greyJpegBytes(scene)), std::nullopt),
        loads("opened-turned-left.jpg", withExifOrientation(qtPictureBytes(photo, "jpeg"), 8), std::nullopt),
        loads("opened-1600x1200.jpg", qtPictureBytes(photo, "jpeg"), std::nullopt),
        refused("opened-cut-in-half.jpg", cut(jpeg, 0.5), "the file is cut short: it ends inside its compressed pixels"),
        refused("opened-cut-in-headers.jpg", cut(jpeg, 0.01), "the file is cut short..."),
        refused("opened-claims-30000x30000.jpg", jpegBomb, "it claims 30000 x 30000 pixels, more than 16384 on a side"),
        refused("opened-cut-short.png", cut(rgb, 0.7), "the file is cut short: it ends inside its IDAT chunk"),
        refused("opened-claims-30000x30000.png", encodePng(bomb), "it claims 30000 x 30000 pixels, more than 16384 on a side"),
        refused("opened-no-pixels.png", encodePng(none), "it has no pixels (0 x 0)"),
        refused("opened-cut-short.gif", cut(encodeGif(animation()), 0.2), "the file is cut short: it ends inside its first picture's pixels"),
        refused("opened-claims-30000x30000.gif", encodeGif(screenBomb), "it claims 30000 x 30000 pixels, more than 16384 on a side"),
        refused("opened-no-screen.gif", encodeGif(noScreen), "it has no pixels (0 x 0)"),
        refused("opened-cut-short.webp", cut(qtPictureBytes(scene, "webp"), 0.5), "the file is cut short: it holds..."),
        refused("opened-cut-short.tiff", cut(qtPictureBytes(scene, "tiff"), 0.5), "the file is cut short..."),
        refused("opened-text.png", {text.begin(), text.end()}, "it is no picture this program reads..."),
        refused("opened-empty.jpg", {}, "the file is empty"),
        [] {
            CorpusEntry folder = refused("opened-folder.png", {}, "it is a directory, not a file");
            folder.directory = true;
            return folder;
        }(),
    };
}

void writeOpenedCorpus(const std::filesystem::path &folder)
{
    for (const CorpusEntry &entry : openedCorpus())
        writeCorpusEntry(folder, entry);
}

} // namespace waves::testing
