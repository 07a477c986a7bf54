#include "replay/view_png.h"

#include "quoting/quoted_word.h"
#include "replay/replay_session.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

namespace waves {

namespace {

// zlib's fastest compression, which Qt's PNG writer takes for this quality: a session's frames are written by the
// thousand (movie_bench BM_SessionToFrames; the figures against Qt's default in bench/results.md).
constexpr int kPngQuality = 80;
// 96 dots an inch.
constexpr int kDotsPerMeter = 3780;

} // namespace

std::optional<std::string> viewPng(const ViewRaster &view)
{
    QImage image(view.rgbRows().data(), kViewSide, kViewSide, ViewRaster::kRowBytes, QImage::Format_RGB888);
    // The resolution the PNG states is the image's, which Qt takes from the screen where there is one: fixed, the
    // window and the drivers write the same bytes.
    image.setDotsPerMeterX(kDotsPerMeter);
    image.setDotsPerMeterY(kDotsPerMeter);
    QByteArray png;
    QBuffer buffer(&png);
    QImageWriter writer(&buffer, "PNG");
    writer.setQuality(kPngQuality);
    if (!buffer.open(QIODevice::WriteOnly) || !writer.write(image))
        return std::nullopt;
    return std::string(png.constData(), static_cast<std::size_t>(png.size()));
}

void writeViewPng(const ViewRaster &view, const std::string &path, std::span<const KeptFile> kept)
{
    const auto refuse = [&](const std::string &reason) {
        throw ScriptError("cannot write PNG " + quotedWord(path) + ": " + reason);
    };
    // Encoded in memory first: the encoder never meets a failed write, whose reason it would lose and print a
    // line of its own about, and the file gets the whole PNG in one piece.
    const std::optional<std::string> png = viewPng(view);
    if (!png)
        refuse("the PNG encoder failed");
    try {
        writeFileWhole(path, *png, kept);
    } catch (const WholeFileError &error) {
        refuse(error.what());
    }
}

} // namespace waves
