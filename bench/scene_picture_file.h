#pragma once

#include "bench/wave_scenes.h"

#include <QImage>
#include <QString>

#include <filesystem>

namespace waves {

/// Writes the scene picture as a 24-bit bitmap; false when it cannot be written.
inline bool saveScenePicture(const std::filesystem::path &path)
{
    const PictureSurface surface = makeScenePicture();
    QImage image(kViewSide, kViewSide, QImage::Format_RGB888);
    for (int y = 0; y < kViewSide; ++y) {
        for (int x = 0; x < kViewSide; ++x) {
            const std::int32_t colour = surface.colourAt(x, y);
            image.setPixel(x, y, qRgb(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff));
        }
    }
    return image.save(QString::fromStdString(path.string()), "BMP");
}

} // namespace waves
