#include "picture/picture_decoding.h"
#include "picture/picture_formats.h"
#include "picture/picture_loader.h"

#include "tests/support/address_sanitizer.h"
#include "tests/support/gif_file.h"
#include "tests/support/png_file.h"
#include "tests/support/qt_picture_files.h"
#include "tests/support/scene_picture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace waves {
namespace {

std::int32_t colour(int red, int green, int blue)
{
    return red | green << 8 | blue << 16;
}

int channel(std::int32_t colour, int which)
{
    return (colour >> (8 * which)) & 0xff;
}

// The view's colours against those expected, within tolerance on each channel; at most a few failures reported.
void expectView(const PictureSurface &surface, const std::function<std::int32_t(int, int)> &expected, int tolerance = 0)
{
    int wrong = 0;
    for (int y = 0; y < kViewSide && wrong < 5; ++y)
        for (int x = 0; x < kViewSide && wrong < 5; ++x) {
            const std::int32_t seen = surface.colourAt(x, y);
            const std::int32_t wanted = expected(x, y);
            for (int c = 0; c < 3; ++c)
                if (std::abs(channel(seen, c) - channel(wanted, c)) > tolerance) {
                    ++wrong;
                    ADD_FAILURE() << "view pixel (" << x << ", " << y << ") is " << std::hex << seen << " instead of "
                                  << wanted;
                    break;
                }
        }
}

std::vector<std::uint8_t> rgbPng(const RgbPicture &picture, int bitDepth = 8)
{
    PngPicture png;
    png.width = picture.width;
    png.height = picture.height;
    png.bitDepth = bitDepth;
    png.colourType = PngPicture::Rgb;
    const int scale = bitDepth == 16 ? 257 : 1;
    for (std::int32_t c : picture.colours)
        for (int k = 0; k < 3; ++k)
            png.samples.push_back(static_cast<std::uint16_t>(channel(c, k) * scale));
    return encodePng(png);
}

// A 400 x 400 picture of at most 256 colours, for the formats that hold no more.
RgbPicture paletteScene()
{
    return makeRgbPicture(kViewSide, kViewSide, [](int x, int y) { return scenePictureColour(x / 25, y / 25); });
}

std::vector<std::uint8_t> paletteGif(const RgbPicture &picture)
{
    GifPicture gif{picture.width, picture.height, {}, {}};
    GifFrame frame{0, 0, picture.width, picture.height, {}, -1};
    std::vector<std::int32_t> colours;
    for (std::int32_t c : picture.colours) {
        auto found = std::find(colours.begin(), colours.end(), c);
        if (found == colours.end()) {
            colours.push_back(c);
            gif.palette.push_back({static_cast<std::uint8_t>(channel(c, 0)), static_cast<std::uint8_t>(channel(c, 1)),
                                   static_cast<std::uint8_t>(channel(c, 2))});
            found = colours.end() - 1;
        }
        frame.indices.push_back(static_cast<std::uint8_t>(found - colours.begin()));
    }
    gif.frames.push_back(frame);
    return encodeGif(gif);
}

struct FormatCase {
    const char *name;
    std::function<std::vector<std::uint8_t>()> bytes;
    std::function<std::int32_t(int, int)> expected;
    int tolerance;
};

// The same 400 x 400 picture in every format the programs read: pixel for pixel, a JPEG within its loss.
TEST(OpenedPicture, EveryFormatGivesThePicturePixelForPixel)
{
    const RgbPicture scene = scenePicture();
    const RgbPicture few = paletteScene();
    const auto sceneAt = [&](int x, int y) { return scene.at(x, y); };
    const auto fewAt = [&](int x, int y) { return few.at(x, y); };
    const RgbPicture ramps = makeRgbPicture(kViewSide, kViewSide, [](int x, int y) { return colour(x * 255 / 399, y * 255 / 399, 128); });
    const auto rampsAt = [&](int x, int y) { return ramps.at(x, y); };
    const FormatCase cases[] = {
        {"BMP", [&] { return encodeBitmap24(scene); }, sceneAt, 0},
        {"PNG", [&] { return rgbPng(scene); }, sceneAt, 0},
        {"16-bit PNG", [&] { return rgbPng(scene, 16); }, sceneAt, 0},
        {"Qt's PNG", [&] { return qtPictureBytes(scene, "png"); }, sceneAt, 0},
        {"TIFF", [&] { return qtPictureBytes(scene, "tiff"); }, sceneAt, 0},
        {"lossless WebP", [&] { return qtPictureBytes(scene, "webp", 100); }, sceneAt, 0},
        {"GIF", [&] { return paletteGif(few); }, fewAt, 0},
        {"JPEG", [&] { return qtPictureBytes(ramps, "jpeg", 100); }, rampsAt, 6},
    };
    for (const FormatCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bytes = c.bytes();
        ASSERT_FALSE(bytes.empty());
        expectView(decodeOpenedPicture(c.name, bytes), c.expected, c.tolerance);
    }
}

// Where stored pixel (x, y) of a width x height picture is seen once turned upright by Exif orientation 1..8.
QPoint uprightPosition(int orientation, int x, int y, int width, int height)
{
    switch (orientation) {
    case 2: return {width - 1 - x, y};
    case 3: return {width - 1 - x, height - 1 - y};
    case 4: return {x, height - 1 - y};
    case 5: return {y, x};
    case 6: return {height - 1 - y, x};
    case 7: return {height - 1 - y, width - 1 - x};
    case 8: return {y, width - 1 - x};
    default: return {x, y};
    }
}

TEST(OpenedPicture, AJpegIsTurnedUprightByItsOrientationTag)
{
    const RgbPicture stored = makeRgbPicture(64, 40, [](int x, int y) { return colour(x * 4, y * 6, (x / 8 + y / 8) % 2 * 200); });
    const std::vector<std::uint8_t> plain = qtPictureBytes(stored, "jpeg", 90);
    const PictureFormat &jpeg = *recognisePicture(std::vector<std::uint8_t>{0xff, 0xd8, 0xff});
    const QImage asStored = decodePictureImage("plain.jpg", plain, jpeg);
    ASSERT_EQ(asStored.size(), QSize(64, 40));
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        const QImage upright = decodePictureImage("tagged.jpg", withExifOrientation(plain, orientation), jpeg);
        const bool turned = orientation >= 5;
        ASSERT_EQ(upright.size(), turned ? QSize(40, 64) : QSize(64, 40));
        int wrong = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 64; ++x)
                wrong += upright.pixel(uprightPosition(orientation, x, y, 64, 40)) != asStored.pixel(x, y);
        EXPECT_EQ(wrong, 0);
    }
}

// A JPEG is decoded reduced where the shorter side keeps 400 pixels or more, the rows and columns that make no
// whole block of the reduction left out.
TEST(OpenedPicture, AJpegIsDecodedReducedWhereItKeepsEnoughPixels)
{
    struct Case {
        int width;
        int height;
        QSize decoded;
    };
    const PictureFormat &jpeg = *recognisePicture(std::vector<std::uint8_t>{0xff, 0xd8, 0xff});
    for (const Case &c : {Case{3200, 2400, {800, 600}}, Case{4000, 3000, {1000, 750}}, Case{3202, 2400, {800, 600}},
                          Case{3207, 2400, {801, 600}}, Case{799, 799, {799, 799}},
                          Case{800, 799, {800, 799}}, Case{1600, 800, {800, 400}}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const RgbPicture picture = makeRgbPicture(c.width, c.height, [](int x, int y) { return colour(x & 0xff, y & 0xff, 90); });
        EXPECT_EQ(decodePictureImage("big.jpg", qtPictureBytes(picture, "jpeg"), jpeg).size(), c.decoded);
    }
    // Turned upright after the reduction: the sides swap.
    const RgbPicture wide = makeRgbPicture(1600, 800, [](int x, int y) { return colour(x & 0xff, y & 0xff, 90); });
    EXPECT_EQ(decodePictureImage("turned.jpg", withExifOrientation(qtPictureBytes(wide, "jpeg"), 6), jpeg).size(),
              QSize(400, 800));
}

// A 400 x 400 picture whose pixels at (x, y) hold the given samples, in the colour type given.
PngPicture squarePng(PngPicture::ColourType type, const std::function<std::vector<std::uint16_t>(int, int)> &samples)
{
    return pngOfSamples(kViewSide, kViewSide, type, 8, samples);
}

// c x a / 255, rounded to the nearest.
int overBlack(int c, int a)
{
    return (c * a * 2 + 255) / 510;
}

TEST(OpenedPicture, TransparentPartsShowOverBlack)
{
    const auto alphaAt = [](int x, int y) { return (x + 3 * y) & 0xff; };
    const PngPicture rgba = squarePng(PngPicture::Rgba, [&](int x, int y) {
        return std::vector<std::uint16_t>{200, 100, static_cast<std::uint16_t>(x & 0xff), static_cast<std::uint16_t>(alphaAt(x, y))};
    });
    expectView(decodeOpenedPicture("rgba.png", encodePng(rgba)), [&](int x, int y) {
        const int a = alphaAt(x, y);
        return colour(overBlack(200, a), overBlack(100, a), overBlack(x & 0xff, a));
    });

    const PngPicture greyAlpha = squarePng(PngPicture::GreyAlpha, [](int x, int) {
        return std::vector<std::uint16_t>{255, static_cast<std::uint16_t>(x < 200 ? 51 : 255)};
    });
    expectView(decodeOpenedPicture("grey-alpha.png", encodePng(greyAlpha)),
               [](int x, int) { return x < 200 ? colour(51, 51, 51) : 0xffffff; });

    // A palette whose second colour is half transparent, and a grey picture whose grey 7 is transparent.
    PngPicture palette = squarePng(PngPicture::Palette, [](int x, int) { return std::vector<std::uint16_t>{static_cast<std::uint16_t>(x % 2)}; });
    palette.palette = {{10, 20, 30}, {255, 0, 0}};
    palette.transparency = {255, 128};
    expectView(decodeOpenedPicture("palette.png", encodePng(palette)),
               [](int x, int) { return x % 2 ? colour(128, 0, 0) : colour(10, 20, 30); });
    PngPicture grey = squarePng(PngPicture::Grey, [](int, int y) { return std::vector<std::uint16_t>{static_cast<std::uint16_t>(y < 100 ? 7 : 90)}; });
    grey.transparency = {0, 7};
    expectView(decodeOpenedPicture("grey-key.png", encodePng(grey)),
               [](int, int y) { return y < 100 ? 0 : colour(90, 90, 90); });

    GifPicture gif{kViewSide, kViewSide, {{0, 0, 0}, {50, 200, 90}}, {}};
    GifFrame frame{0, 0, kViewSide, kViewSide, {}, 0};
    for (int i = 0; i < kViewSide * kViewSide; ++i)
        frame.indices.push_back(static_cast<std::uint8_t>((i / 7) % 2));
    gif.palette[0] = {255, 255, 255}; // transparent: shows black, not white
    gif.frames.push_back(frame);
    expectView(decodeOpenedPicture("transparent.gif", encodeGif(gif)),
               [](int x, int y) { return ((y * kViewSide + x) / 7) % 2 ? colour(50, 200, 90) : 0; });
}

TEST(OpenedPicture, AnAnimatedGifShowsItsFirstFrame)
{
    GifPicture gif{kViewSide, kViewSide, {{200, 10, 10}, {10, 10, 200}}, {}};
    for (std::uint8_t index : {0, 1})
        gif.frames.push_back({0, 0, kViewSide, kViewSide, std::vector<std::uint8_t>(kViewSide * kViewSide, index), -1});
    expectView(decodeOpenedPicture("animated.gif", encodeGif(gif)), [](int, int) { return colour(200, 10, 10); });
}

TEST(OpenedPicture, ACmykJpegShowsInColour)
{
    // Every component holds grey 200: Adobe's inverted CMYK gives each channel 200 x 200 / 255.
    const RgbPicture grey = makeRgbPicture(kViewSide, kViewSide, [](int, int) { return colour(200, 200, 200); });
    const std::vector<std::uint8_t> cmyk = cmykJpegFromGrey(greyJpegBytes(grey));
    expectView(decodeOpenedPicture("cmyk.jpg", cmyk), [](int, int) { return colour(157, 157, 157); }, 2);
}

// Standard error while the function runs, read back from a file it was sent to.
std::string standardErrorOf(const std::function<void()> &run)
{
    std::fflush(stderr);
    char name[] = "/tmp/waves-stderr-XXXXXX";
    const int file = ::mkstemp(name);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(file, STDERR_FILENO);
    run();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::string text;
    ::lseek(file, 0, SEEK_SET);
    char buffer[4096];
    for (ssize_t got; (got = ::read(file, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(file);
    ::unlink(name);
    return text;
}

std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, double fraction)
{
    bytes.resize(static_cast<std::size_t>(static_cast<double>(bytes.size()) * fraction));
    return bytes;
}

// A little-endian TIFF whose first strip claims to run far past the end of the file: Qt's writer puts its strips
// lengths, as LONG values, where its StripByteCounts entry points.
std::vector<std::uint8_t> overlongTiffStrip(std::vector<std::uint8_t> tiff)
{
    const auto read32 = [&](std::size_t at) {
        return tiff[at] | tiff[at + 1] << 8 | tiff[at + 2] << 16 | static_cast<std::size_t>(tiff[at + 3]) << 24;
    };
    const std::size_t directory = read32(4);
    const std::size_t entries = tiff[directory] | tiff[directory + 1] << 8;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t entry = directory + 2 + 12 * i;
        if ((tiff[entry] | tiff[entry + 1] << 8) != 279)
            continue;
        const std::size_t first = read32(entry + 4) == 1 ? entry + 8 : read32(entry + 8);
        for (std::size_t k = 0; k < 4; ++k)
            tiff[first + k] = k == 3 ? 0x10 : 0;
    }
    return tiff;
}

struct RefusalCase {
    const char *name;
    std::vector<std::uint8_t> bytes;
    const char *reason; // the beginning of what is said after the file's name
};

// The byte at fraction of the file changed.
std::vector<std::uint8_t> damaged(std::vector<std::uint8_t> bytes, double fraction)
{
    bytes[static_cast<std::size_t>(static_cast<double>(bytes.size()) * fraction)] ^= 0x5a;
    return bytes;
}

// A baseline grey JPEG of width x height whose 8 x 8 blocks are each one grey, dark in the left half and light in
// the right, written block by block: a photo of 150 megapixels in two megabytes, where no encoder at hand could
// make one without holding all its pixels. Huffman codes of two bits for the DC differences 0, 10 bits long (the
// first block's) and 11 bits long (between the greys), one code for the end of a block, and all quantisers 1.
std::vector<std::uint8_t> halvesJpeg(int width, int height, int darkGrey, int lightGrey)
{
    std::vector<std::uint8_t> out{0xff, 0xd8};
    const auto segment = [&](std::uint8_t marker, const std::vector<std::uint8_t> &body) {
        out.insert(out.end(), {0xff, marker, static_cast<std::uint8_t>((body.size() + 2) >> 8),
                               static_cast<std::uint8_t>((body.size() + 2) & 0xff)});
        out.insert(out.end(), body.begin(), body.end());
    };
    std::vector<std::uint8_t> quantisers{0};
    quantisers.resize(65, 1);
    segment(0xdb, quantisers);
    segment(0xc0, {8, static_cast<std::uint8_t>(height >> 8), static_cast<std::uint8_t>(height & 0xff),
                   static_cast<std::uint8_t>(width >> 8), static_cast<std::uint8_t>(width & 0xff), 1, 1, 0x11, 0});
    segment(0xc4, {0x00, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 11}); // DC: 00, 01, 10
    segment(0xc4, {0x10, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00});   // AC: 0 for the end of a block
    segment(0xda, {1, 1, 0x00, 0, 63, 0});

    std::uint32_t bits = 0;
    int count = 0;
    const auto put = [&](std::uint32_t value, int length) {
        for (int i = length - 1; i >= 0; --i) {
            bits = bits << 1 | ((value >> i) & 1);
            if (++count == 8) {
                out.push_back(static_cast<std::uint8_t>(bits));
                if ((bits & 0xff) == 0xff)
                    out.push_back(0); // a stuffed byte: 0xff in the pixels is no marker
                bits = 0;
                count = 0;
            }
        }
    };
    // A block of grey g has the DC coefficient 8 (g - 128); a difference of n bits is written as its n low bits, in
    // one's complement when negative.
    const auto bitCount = [](int value) {
        int n = 0;
        for (int magnitude = value < 0 ? -value : value; magnitude != 0; magnitude >>= 1)
            ++n;
        return n;
    };
    const int blocksAcross = (width + 7) / 8;
    int previous = 0;
    for (int row = 0; row < (height + 7) / 8; ++row) {
        for (int column = 0; column < blocksAcross; ++column) {
            const int dc = 8 * ((column < blocksAcross / 2 ? darkGrey : lightGrey) - 128);
            const int difference = dc - previous;
            previous = dc;
            const int length = bitCount(difference);
            EXPECT_TRUE(length == 0 || length == 10 || length == 11) << difference;
            put(length == 0 ? 0b00 : length == 10 ? 0b01 : 0b10, 2);
            put(static_cast<std::uint32_t>(difference < 0 ? difference - 1 : difference) & ((1u << length) - 1), length);
            put(0, 1);
        }
    }
    while (count != 0)
        put(1, 1);
    out.insert(out.end(), {0xff, 0xd9});
    return out;
}

// The process's highest resident size so far, in bytes.
std::uint64_t peakResidentBytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
}

// A photo whose pixels would take more than the memory a picture may take is decoded reduced until they do not:
// 150 megapixels open within it, the halves where they belong. A picture of another format that large is refused,
// with a command that makes a smaller copy beside it.
TEST(OpenedPicture, ABigJpegOpensReducedAndOtherBigPicturesSayHowToMakeThemSmaller)
{
    const int width = 14144, height = 10608; // 150 megapixels: 572 MiB at 4 bytes a pixel
    const std::vector<std::uint8_t> photo = halvesJpeg(width, height, 40, 200);
    const std::uint64_t before = peakResidentBytes();
    const PictureSurface view = decodeOpenedPicture("photo.jpg", photo, PictureFit::Whole);
    EXPECT_LT(peakResidentBytes() - before, std::uint64_t{kMaxPictureMiB} * kBytesPerMiB);
    // Decoded at an eighth, one pixel a block, 1768 x 1326; laid whole, 400 x 300 on rows 50..349, the halves meeting
    // at column 200.
    expectView(view, [](int x, int y) {
        if (y < 50 || y >= 350)
            return 0;
        return x < 200 ? colour(40, 40, 40) : colour(200, 200, 200);
    });

    PngPicture big = squarePng(PngPicture::Rgb, [](int, int) { return std::vector<std::uint16_t>{1, 2, 3}; });
    big.claimedSize = {{10000, 8000}};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("it's big.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const std::vector<std::uint8_t> bytes = encodePng(big);
    file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qint64>(bytes.size()));
    file.close();
    try {
        openPicture(path.toStdString());
        ADD_FAILURE() << "loaded";
    } catch (const PictureError &error) {
        EXPECT_NE(std::string(error.what()).find("it claims 10000 x 8000 pixels, more than the 256 MiB a picture may take"),
                  std::string::npos)
            << error.what();
        const std::string folder = dir.path().toStdString();
        EXPECT_EQ(error.advice(), "a smaller copy opens: ImageMagick makes one beside it with convert '" + folder +
                                      "/it'\\''s big.png' -resize 8192x8192 '" + folder + "/it'\\''s big-smaller.png'");
    }
}

// Damaged, hostile and foreign files: each refused with its reason, and nothing from the decoders on standard
// error.
TEST(OpenedPicture, UnusableFilesAreRefusedWithTheirReasonAndNothingElseSaid)
{
    const RgbPicture scene = scenePicture();
    const std::vector<std::uint8_t> jpeg = qtPictureBytes(scene, "jpeg");
    PngPicture bomb = squarePng(PngPicture::Rgb, [](int, int) { return std::vector<std::uint16_t>{1, 2, 3}; });
    bomb.width = bomb.height = 1;
    bomb.samples.resize(3);
    bomb.claimedSize = {{30000, 30000}};
    PngPicture empty = bomb;
    empty.claimedSize = {{0, 0}};
    GifPicture wideScreen{30000, 30000, {{0, 0, 0}, {1, 1, 1}}, {{0, 0, 1, 1, {1}, -1}}};
    const std::string text = "this is not a picture\n";
    const RefusalCase cases[] = {
        {"empty", {}, "the file is empty"},
        {"text", {text.begin(), text.end()}, "it is no picture this program reads"},
        {"JPEG cut in half", cut(jpeg, 0.5), "the file is cut short: it ends inside its compressed pixels"},
        {"JPEG cut in its headers", cut(jpeg, 0.02), "the file is cut short"},
        {"JPEG without its end", cut(jpeg, 0.9995), "the file is cut short"},
        {"PNG cut short", cut(rgbPng(scene), 0.6), "the file is cut short: it ends inside its IDAT chunk"},
        {"PNG without its end", cut(rgbPng(scene), 0.99999), "the file is cut short: it ends before its end chunk"},
        {"PNG with a damaged pixel", damaged(rgbPng(scene), 0.5), "its data is damaged: the check sum of its IDAT chunk does not match"},
        {"GIF cut short", cut(paletteGif(paletteScene()), 0.7), "the file is cut short: it ends inside its first picture's pixels"},
        {"WebP cut short", cut(qtPictureBytes(scene, "webp"), 0.5), "the file is cut short: it holds"},
        {"TIFF cut short", cut(qtPictureBytes(scene, "tiff"), 0.5), "the file is cut short: its first directory would lie at byte 480008"},
        {"TIFF cut in its pixels", overlongTiffStrip(qtPictureBytes(scene, "tiff")), "the file is cut short: its pixels run to byte"},
        {"PNG claiming 30000 x 30000", encodePng(bomb), "it claims 30000 x 30000 pixels, more than 16384 on a side"},
        {"JPEG claiming 30000 x 30000", withJpegFrameSize(jpeg, 30000, 30000), "it claims 30000 x 30000 pixels, more than 16384 on a side"},
        {"GIF claiming 30000 x 30000", encodeGif(wideScreen), "it claims 30000 x 30000 pixels, more than 16384 on a side"},
        {"PNG of no pixels", encodePng(empty), "it has no pixels (0 x 0)"},
        {"bitmap cut short", cut(encodeBitmap24(scene), 0.5), "its pixel data ends early"},
    };
    for (const RefusalCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::string message;
        const std::string said = standardErrorOf([&] {
            try {
                decodeOpenedPicture("file.pic", c.bytes);
                message = "loaded";
            } catch (const PictureError &error) {
                message = error.what();
            }
        });
        EXPECT_EQ(message.rfind(std::string("cannot load picture \"file.pic\": ") + c.reason, 0), 0u) << message;
        EXPECT_EQ(said, "");
    }
}

// A one-pixel picture covers the view in its colour.
TEST(OpenedPicture, APictureOfOnePixelCoversTheView)
{
    PngPicture dot;
    dot.width = dot.height = 1;
    dot.colourType = PngPicture::Rgb;
    dot.samples = {12, 34, 56};
    expectView(decodeOpenedPicture("dot.png", encodePng(dot)), [](int, int) { return colour(12, 34, 56); });
}

// What is no file, or cannot be read, is refused by its path without waiting for anything.
TEST(OpenedPicture, PathsThatAreNoPictureFileAreRefused)
{
    QTemporaryDir dir;
    const std::string fifo = dir.filePath("pipe.png").toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char *reason;
    };
    for (const Case &c : {Case{dir.path().toStdString(), "it is a directory, not a file"},
                          Case{fifo, "it is a named pipe, not a file"},
                          Case{dir.filePath("missing.jpg").toStdString(), "no such file"}}) {
        SCOPED_TRACE(c.path);
        try {
            openPicture(c.path);
            ADD_FAILURE() << "loaded";
        } catch (const PictureError &error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
    }
}

} // namespace
} // namespace waves

namespace waves {
namespace {

// The address space the process has mapped now, in bytes.
std::uint64_t mappedBytes()
{
    std::FILE *statm = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (statm) {
        if (std::fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

// A picture whose pixels do not fit in the memory the process may still take is refused for that, with the figure,
// not as damaged; the same picture opens once the memory is there.
TEST(OpenedPicture, APictureThatDoesNotFitInMemoryIsSaidToLackIt)
{
    if (testing::underAddressSanitizer())
        GTEST_SKIP() << "AddressSanitizer's shadow memory needs more address space than any limit allows";
    PngPicture grey;
    grey.width = 4096;
    grey.height = 4096;
    grey.colourType = PngPicture::Grey;
    grey.samples.assign(static_cast<std::size_t>(grey.width) * grey.height, 90);
    const std::vector<std::uint8_t> bytes = encodePng(grey);
    grey.samples.clear();
    grey.samples.shrink_to_fit();
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &before), 0);
    rlimit tight = before;
    // Room for the decoder's 16 MiB of grey pixels, not for the 64 MiB of their colours.
    tight.rlim_cur = mappedBytes() + (std::uint64_t{40} << 20);
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &tight), 0);
    std::string said;
    try {
        decodeOpenedPicture("big.png", bytes);
    } catch (const PictureError &error) {
        said = error.what();
    }
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &before), 0);
    EXPECT_EQ(said, "cannot load picture \"big.png\": there is not enough memory to decode it: its 4096 x 4096 pixels "
                    "take 64 MiB; let the program use more memory (ulimit -v, ulimit -d) and open it again");
    EXPECT_NO_THROW(decodeOpenedPicture("big.png", bytes));
}

} // namespace
} // namespace waves
