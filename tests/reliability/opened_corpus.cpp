/*
 * Builds a list of named picture files held as bytes, each with the result its opening must give:
 * a view, a refusal with its reason, or simply that it opens. Sound pictures are made first from
 * one shared scene, a larger photo and small synthetic images. Most of the refused ones are then
 * derived by cutting, zeroing, repeating scans, or claiming a size the data does not have. The
 * helpers take their bytes by value, so one encoded JPEG can serve several entries unharmed.
 * Writing the corpus builds the whole list and then stores its entries one by one in a folder.
 */
#include "tests/reliability/opened_corpus.h"

#include "tests/support/gif_file.h"
#include "tests/support/png_file.h"
#include "tests/support/qt_picture_files.h"
#include "tests/support/scene_picture.h"

#include <algorithm>
#include <functional>

namespace waves::testing {

namespace {

// Red sits in the low byte, so colour(12, 34, 56) is 0x38220c. Each part must be within 0 to 255,
// or it spills into the next one.
std::int32_t colour(int red, int green, int blue)
{
    return red | green << 8 | blue << 16;
}

// The inverse of colour: which is 0 for red, 1 for green and 2 for blue.
int channel(std::int32_t colour, int which)
{
    return (colour >> (8 * which)) & 0xff;
}

// The length kept is rounded down: half of 1001 bytes is 500. The fraction must not exceed 1, as
// resize would then pad with zeros instead of cutting.
std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, double fraction)
{
    bytes.resize(static_cast<std::size_t>(static_cast<double>(bytes.size()) * fraction));
    return bytes;
}

// A scale of 257 widens 8-bit samples to 16 bits by repeating the byte: 0x12 becomes 0x1212 and
// 255 becomes 65535. Going back to 8 bits then gives the same colour, so the 16-bit PNG can be
// compared exactly with the scene.
std::vector<std::uint16_t> rgbSamples(std::int32_t c, int scale = 1)
{
    return {static_cast<std::uint16_t>(channel(c, 0) * scale), static_cast<std::uint16_t>(channel(c, 1) * scale),
            static_cast<std::uint16_t>(channel(c, 2) * scale)};
}

// A 400 x 400 GIF whose frames are each one colour of the palette, the first frame's index first.
GifPicture animation()
{
    GifPicture gif{kViewSide, kViewSide, {{220, 30, 40}, {20, 40, 220}, {10, 200, 10}}, {}};
    // Every frame covers the whole screen in a colour of its own, so a view taken from a later
    // frame cannot pass for the first, which is palette entry 0.
    for (std::uint8_t index : {0, 1, 2})
        gif.frames.push_back({0, 0, kViewSide, kViewSide, std::vector<std::uint8_t>(kViewSide * kViewSide, index), -1});
    return gif;
}

// Without a view, the corpus test checks only that the picture opens and that two openings give
// the same colours.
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

// The view is 400 x 400 whatever the size of the picture: the single pixel of the 1 x 1 PNG is
// expected to fill it.
RgbPicture uniform(std::int32_t c)
{
    return makeRgbPicture(kViewSide, kViewSide, [c](int, int) { return c; });
}

// The JPEG with its last scan, the marker and its compressed pixels, repeated before the end marker until the file
// holds scans of them all.
std::vector<std::uint8_t> withScansRepeated(std::vector<std::uint8_t> jpeg, int scans)
{
    // The search starts after the two-byte start marker and keeps the last match. Compressed
    // pixels cannot hold 0xff 0xda, because a 0xff data byte is followed there by a zero. The JPEG
    // must have a scan: with none found, scan stays 0 and the whole file would be repeated.
    std::size_t scan = 0;
    for (std::size_t at = 2; at + 1 < jpeg.size(); ++at)
        if (jpeg[at] == 0xff && jpeg[at + 1] == 0xda)
            scan = at;
    // Holds only if nothing follows the end marker, which is left out here and put back once after
    // the copies.
    const std::size_t end = jpeg.size() - 2; // the end marker
    const std::vector<std::uint8_t> last(jpeg.begin() + static_cast<std::ptrdiff_t>(scan), jpeg.begin() + static_cast<std::ptrdiff_t>(end));
    std::vector<std::uint8_t> repeated(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(end));
    // Counts from 1 because the file already holds the scan once: for a single-scan JPEG, 150 adds
    // 149 copies.
    for (int k = 1; k < scans; ++k)
        repeated.insert(repeated.end(), last.begin(), last.end());
    repeated.insert(repeated.end(), {0xff, 0xd9});
    return repeated;
}

// Reads size bytes, at most 4, lowest first: 0x40 0x9c gives 0x9c40, which is 40000. The range
// must lie within bytes.
std::uint32_t littleEndian(const std::vector<std::uint8_t> &bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value |= static_cast<std::uint32_t>(bytes[at + static_cast<std::size_t>(i)]) << (8 * i);
    return value;
}

// Overwrites in place and never grows the vector; bits of value above size bytes are dropped. With
// size 2, 4000 is stored as 0xa0 0x0f.
void putLittleEndian(std::vector<std::uint8_t> &bytes, std::size_t at, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A little-endian TIFF's first directory rewritten at the end of the file by edit, which gets its entries (12 bytes
// each); the header points to the new one.
std::vector<std::uint8_t> withDirectory(std::vector<std::uint8_t> tiff,
                                        const std::function<void(std::vector<std::uint8_t> &entries)> &edit)
{
    // Bytes 4 to 7 of the header give the directory's offset; the directory opens with a two-byte
    // count of its entries.
    const std::size_t directory = littleEndian(tiff, 4, 4);
    const std::size_t count = littleEndian(tiff, directory, 2);
    std::vector<std::uint8_t> entries(tiff.begin() + static_cast<std::ptrdiff_t>(directory + 2),
                                      tiff.begin() + static_cast<std::ptrdiff_t>(directory + 2 + count * 12));
    // The edit may change entries or add some, but must leave a multiple of 12 bytes, since the
    // new count is worked out from the length.
    edit(entries);
    tiff.resize(tiff.size() + tiff.size() % 2); // a directory begins on a word
    // Must come after the padding and before the appends, while the size is still the offset where
    // the new directory will begin. The old directory stays as unused bytes, so the offsets held
    // in the entries remain right.
    putLittleEndian(tiff, 4, static_cast<std::uint32_t>(tiff.size()), 4);
    // Only the low byte of the count is kept and the high byte is written as 0, so there may be at
    // most 255 entries.
    tiff.push_back(static_cast<std::uint8_t>(entries.size() / 12));
    tiff.push_back(0);
    tiff.insert(tiff.end(), entries.begin(), entries.end());
    tiff.insert(tiff.end(), {0, 0, 0, 0}); // no next directory
    return tiff;
}

// The TIFF with one more entry: a private tag, 40000, of one SHORT, which no reader knows.
std::vector<std::uint8_t> withPrivateTag(std::vector<std::uint8_t> tiff)
{
    return withDirectory(std::move(tiff), [](std::vector<std::uint8_t> &entries) {
        // In order: the tag, type 3 (SHORT), a count of 1 and the value 7. TIFF wants entries in
        // ascending order of tag, so adding this one last is right only while no other tag is
        // above 40000.
        entries.insert(entries.end(), {0x40, 0x9c, 3, 0, 1, 0, 0, 0, 7, 0, 0, 0});
    });
}

// The TIFF claiming width x height pixels over the strips it has.
std::vector<std::uint8_t> withTiffSize(std::vector<std::uint8_t> tiff, std::uint32_t width, std::uint32_t height)
{
    return withDirectory(std::move(tiff), [&](std::vector<std::uint8_t> &entries) {
        for (std::size_t at = 0; at + 12 <= entries.size(); at += 12) {
            const std::uint32_t tag = littleEndian(entries, at, 2);
            // A SHORT value fills only the first two bytes of the four-byte value field; anything
            // else is written as a four-byte LONG.
            const int size = littleEndian(entries, at + 2, 2) == 3 ? 2 : 4;
            // Tags 256 and 257 are the width and the height. The entries describing the strips are
            // left alone, so the pixel data falls short of the claimed size.
            if (tag == 256)
                putLittleEndian(entries, at + 8, width, size);
            if (tag == 257)
                putLittleEndian(entries, at + 8, height, size);
        }
    });
}

// The bytes with count of them from byte at on set to zero.
std::vector<std::uint8_t> zeroed(std::vector<std::uint8_t> bytes, std::size_t at, std::size_t count)
{
    // The range must lie within the bytes. For the WebP, 20 bytes from 20 on spare the RIFF header
    // (12 bytes) and the first chunk's header (8), and wipe the start of that chunk's data.
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), count, std::uint8_t{0});
    return bytes;
}

} // namespace

std::vector<CorpusEntry> openedCorpus()
{
    const RgbPicture scene = scenePicture();
    const auto sceneAt = [&](int x, int y) { return scene.at(x, y); };
    const std::vector<std::uint8_t> jpeg = qtPictureBytes(scene, "jpeg");
    const std::vector<std::uint8_t> rgb = encodePng(pngOfSamples(kViewSide, kViewSide, PngPicture::Rgb, 8,
                                                        [&](int x, int y) { return rgbSamples(sceneAt(x, y)); }));

    PngPicture dot = pngOfSamples(1, 1, PngPicture::Rgb, 8, [](int, int) { return rgbSamples(colour(12, 34, 56)); });
    PngPicture bomb = dot;
    // Over the 16384 limit, with data for one pixel only: the refusal must name the size, not the
    // missing data.
    bomb.claimedSize = {{30000, 30000}};
    PngPicture none = dot;
    none.claimedSize = {{0, 0}};
    // The left 200 columns are fully transparent and expected as black; the rest are opaque grey
    // by row, wrapping at 256, so row 300 has grey 44.
    const auto greyAlpha = [](int x, int y) { return std::vector<std::uint16_t>{static_cast<std::uint16_t>(y & 0xff), static_cast<std::uint16_t>(x < 200 ? 0 : 255)}; };
    // A chequerboard of 50-pixel squares: at (120, 60) the sum is 2 + 1, so the index is 1.
    PngPicture palette = pngOfSamples(kViewSide, kViewSide, PngPicture::Palette, 8,
                             [](int x, int y) { return std::vector<std::uint16_t>{static_cast<std::uint16_t>((x / 50 + y / 50) % 2)}; });
    palette.palette = {{250, 250, 250}, {0, 128, 255}};
    // Alpha for index 0 only; PNG takes indices past the list as opaque. The near-white squares
    // are therefore expected as black, and the blue ones as they are.
    palette.transparency = {0};
    GifPicture screenBomb{30000, 30000, {{0, 0, 0}, {9, 9, 9}}, {{0, 0, 1, 1, {1}, -1}}};
    GifPicture noScreen{0, 0, {{0, 0, 0}, {9, 9, 9}}, {{0, 0, 1, 1, {1}, -1}}};
    GifPicture frameOffScreen{kViewSide, kViewSide, {{0, 0, 0}, {9, 9, 9}}, {{60000, 60000, 4, 4, std::vector<std::uint8_t>(16, 1), -1}}};
    GifPicture frameLarger{kViewSide, kViewSide, {{0, 0, 0}, {9, 9, 9}}, {{0, 0, 500, 500, std::vector<std::uint8_t>(250000, 1), -1}}};
    PngPicture shortData = pngOfSamples(kViewSide, kViewSide, PngPicture::Rgba, 8,
                               [&](int x, int y) { std::vector<std::uint16_t> s = rgbSamples(sceneAt(x, y)); s.push_back(255); return s; });
    // 8192 rows pass the size limit, so the shortage itself must be noticed. A row takes 1 + 400 x
    // 4 = 1601 bytes: 400 rows give 640400, while 8192 need 13115392, the figures in the expected
    // reason.
    shortData.claimedSize = {{kViewSide, 8192}};
    const std::vector<std::uint8_t> jpegBomb = withJpegFrameSize(jpeg, 30000, 30000);
    // The divisors keep each part within a byte: the largest are 1599 / 7 = 228, 1199 / 5 = 239
    // and 2798 / 11 = 254.
    const RgbPicture photo = makeRgbPicture(1600, 1200, [](int x, int y) { return colour(x / 7, y / 5, (x + y) / 11); });
    // One letter short of a GIF signature, which would be GIF87a, and stored under a .png name:
    // neither may make it count as a picture.
    const std::string text = "GIF87 is what this says, but it is text\n";

    // The driver stack test picks opened-progressive.jpg and opened-scene.tiff by name; renamed,
    // they would drop out of that test without failing it.
    return {
        loads("opened-1x1.png", encodePng(dot), uniform(colour(12, 34, 56))),
        loads("opened-16-bit.png", encodePng(pngOfSamples(kViewSide, kViewSide, PngPicture::Rgb, 16,
                                                 [&](int x, int y) { return rgbSamples(sceneAt(x, y), 257); })),
              scene),
        loads("opened-grey-alpha.png", encodePng(pngOfSamples(kViewSide, kViewSide, PngPicture::GreyAlpha, 8, greyAlpha)),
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
        // Hostile and damaged pictures: a decode held up, words on standard error, pixels made up.
        loads("opened-progressive.jpg", qtPictureBytes(scene, "jpeg", -1, true), std::nullopt),
        refused("opened-150-scans.jpg", withScansRepeated(jpeg, 150),
                "it holds more than 100 scans of compressed pixels, more than any encoder writes..."),
        refused("opened-claims-8192x8192-over-400x400.jpg", withJpegFrameSize(jpeg, 8192, 8192),
                "its pixels are damaged: the decoder says..."),
        refused("opened-short-pixel-data.png", encodePng(shortData),
                "not enough image data: its compressed pixels give 640400 of the 13115392 bytes its rows take"),
        refused("opened-frame-off-the-screen.gif", encodeGif(frameOffScreen),
                "its data is damaged: its first picture (4 x 4 at 60000, 60000) does not lie on its 400 x 400 screen"),
        refused("opened-frame-larger-than-the-screen.gif", encodeGif(frameLarger),
                "its data is damaged: its first picture (500 x 500 at 0, 0) does not lie on its 400 x 400 screen"),
        loads("opened-private-tag.tiff", withPrivateTag(qtPictureBytes(scene, "tiff")), scene),
        refused("opened-claims-4000x4000.tiff", withTiffSize(qtPictureBytes(scene, "tiff"), 4000, 4000),
                "its pixels cannot be decoded..."),
        refused("opened-zeroed.webp", zeroed(qtPictureBytes(scene, "webp", 80), 20, 20),
                "its data is damaged: its pixels do not begin as lossy WebP pixels do"),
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
    // The list is complete before the first file is written; an exception while writing leaves the
    // earlier entries in the folder.
    for (const CorpusEntry &entry : openedCorpus())
        writeCorpusEntry(folder, entry);
}

} // namespace waves::testing
