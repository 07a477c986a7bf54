#include "replay/view_png.h"

#include "render/quoted_word.h"
#include "replay/replay_session.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace waves {

void writeViewPng(const ViewRaster &view, const std::string &path, std::span<const KeptFile> kept)
{
    const auto refuse = [&](const std::string &reason) {
        throw ScriptError("cannot write PNG " + quotedWord(path) + ": " + reason);
    };
    // Encoded in memory first: the encoder never meets a failed write, whose reason it would lose and print a
    // line of its own about, and the file gets the whole PNG in one piece.
    const QImage image(view.rgbRows().data(), kViewSide, kViewSide, ViewRaster::kRowBytes, QImage::Format_RGB888);
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        refuse("the PNG encoder failed");
    try {
        writeFileWhole(path, std::string_view(png.constData(), static_cast<std::size_t>(png.size())), kept);
    } catch (const WholeFileError &error) {
        refuse(error.what());
    }
}

} // namespace waves
