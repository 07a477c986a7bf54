// The view as a PNG: every pixel as the buffer holds it, written whole; a path that cannot take it is refused
// with the file's name and the reason.
#include "replay/view_png.h"
#include "render/view_raster.h"
#include "tests/support/view_pixel.h"
#include "tests/unit/replay/script_error_of.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <memory>
#include <string>

namespace waves {
namespace {

// A view whose every pixel has a colour of its own.
std::unique_ptr<ViewRaster> colourfulView()
{
    // Each point carries red, green and blue and then its position: x counts up from -1 and y
    // counts down from 1, in steps of 2 / kViewSide. At (399, 1) red is 399 % 256 = 143, green is
    // 1 and blue is (1197 + 7) % 256 = 180, the value checked at the end of the first test.
    std::vector<FramePoint> points;
    for (int y = 0; y < kViewSide; ++y)
        for (int x = 0; x < kViewSide; ++x)
            points.push_back({static_cast<float>(x % 256) / 255.0f, static_cast<float>(y % 256) / 255.0f,
                              static_cast<float>((x * 3 + y * 7) % 256) / 255.0f,
                              static_cast<float>(2.0 * x / kViewSide - 1.0), static_cast<float>(1.0 - 2.0 * y / kViewSide)});
    auto view = std::make_unique<ViewRaster>();
    view->paint(points);
    return view;
}

TEST(ViewPng, HoldsEveryPixelOfTheViewAsTheBufferDoes)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath(QStringLiteral("view.png")).toStdString();
    const std::unique_ptr<ViewRaster> view = colourfulView();
    // The empty last argument means that no file is protected from being overwritten.
    writeViewPng(*view, path, {});
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(path), "PNG"));
    ASSERT_EQ(image.width(), kViewSide);
    ASSERT_EQ(image.height(), kViewSide);
    EXPECT_FALSE(image.hasAlphaChannel());
    // Both loops stop after five mismatches, so a picture that is wrong throughout does not flood
    // the log.
    int mismatches = 0;
    for (int y = 0; y < kViewSide && mismatches < 5; ++y) {
        for (int x = 0; x < kViewSide && mismatches < 5; ++x) {
            const QRgb rgb = image.pixel(x, y);
            const ViewPixel expected = viewPixel(*view, x, y);
            if (ViewPixel{static_cast<std::uint8_t>(qRed(rgb)), static_cast<std::uint8_t>(qGreen(rgb)),
                          static_cast<std::uint8_t>(qBlue(rgb))} != expected) {
                ++mismatches;
                ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
            }
        }
    }
    // Guards the test itself: if paint had left the view blank, the comparison above could still
    // pass.
    EXPECT_EQ(viewPixel(*view, 399, 1), (ViewPixel{143, 1, 180})) << "the view is not as colourful as the test needs";
}

TEST(ViewPng, APathThatCannotTakeItIsRefusedWithTheFileAndTheReason)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string script = folder.filePath(QStringLiteral("script.replay")).toStdString();
    // Opening for writing creates the empty file, and the temporary QFile closes it at once; stat
    // needs it to exist.
    QFile(QString::fromStdString(script)).open(QIODevice::WriteOnly);
    struct stat status {};
    ASSERT_EQ(::stat(script.c_str(), &status), 0);
    // A kept file is known by device and inode number rather than by its path, so the numbers must
    // come from the file just created.
    const KeptFile kept[] = {{{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)},
                              "the script being read"}};
    const ViewRaster view;
    const std::string folderPath = folder.path().toStdString();
    // The folder is not in the kept list, so this refusal comes from the kind of path alone.
    EXPECT_EQ(scriptErrorOf([&] { writeViewPng(view, folderPath, kept); }),
              "cannot write PNG \"" + folderPath + "\": it is a directory, not a file");
    EXPECT_EQ(scriptErrorOf([&] { writeViewPng(view, script, kept); }),
              "cannot write PNG \"" + script + "\": it is the script being read");
    // The refusal must come before anything is written: a PNG put there would give the script a
    // size above 0.
    EXPECT_EQ(QFileInfo(QString::fromStdString(script)).size(), 0);
}

} // namespace
} // namespace waves
