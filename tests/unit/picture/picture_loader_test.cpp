/*
 * Saves bitmaps in a temporary directory, loads them back and checks the 400 x 400 view that
 * results, or the PictureError raised instead. Pictures are computed from pixel coordinates, so
 * the expected colour at any place is known without a stored sample. For a large file, the view
 * decoded by path is held against the one decoded from the same bytes in memory.
 */
#include "picture/picture_loader.h"

#include "bitmap/bitmap_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSize>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

namespace waves {
namespace {

class PictureFiles : public ::testing::Test {
protected:
    // A failed write is reported but the path is still returned, so the test goes on and its load
    // fails too.
    std::string save(const RgbPicture &picture, const char *name)
    {
        const std::string path = m_dir.filePath(name).toStdString();
        EXPECT_TRUE(writeBitmap24(path, picture));
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(PictureFiles, SmallerPictureSitsTopLeftOnBlackAndLargerIsCut)
{
    for (QSize size : {QSize(300, 200), QSize(640, 480), QSize(400, 400), QSize(1, 1)}) {
        SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height());
        // Red 10, green 20, blue 30, with red 200, green 100, blue 50 marking the top-right corner.
        const RgbPicture picture = makeRgbPicture(size.width(), size.height(), [&](int x, int y) {
            // Red sits in the lowest byte: 0x003264C8 is blue 0x32 (50), green 0x64 (100), red
            // 0xC8 (200).
            return x == size.width() - 1 && y == 0 ? 0x003264C8 : 0x001E140A;
        });
        const PictureSurface surface = loadPicture(save(picture, "picture.bmp"));
        // The last column and row that the picture covers: 299 and 199 for 300 x 200, but 399 and
        // 399 for 640 x 480.
        const int right = std::min(size.width(), 400) - 1;
        const int bottom = std::min(size.height(), 400) - 1;
        // In a picture one pixel wide the top-right corner is also the top-left one, so the marker
        // shows at x 0.
        const std::int32_t leftColumn = size.width() == 1 ? 0x003264C8 : 0x001E140A;
        EXPECT_EQ(surface.colourAt(0, 0), leftColumn);
        EXPECT_EQ(surface.colourAt(0, bottom), size.height() == 1 ? leftColumn : 0x001E140A);
        // At width 640 the marker lies at x 639 and is cut off, so x 399 has the plain colour; at
        // width 400 it is still there.
        EXPECT_EQ(surface.colourAt(right, 0), size.width() <= 400 ? 0x003264C8 : 0x001E140A);
        if (right < 399) {
            EXPECT_EQ(surface.colourAt(right + 1, 0), 0);
        }
        if (bottom < 399) {
            EXPECT_EQ(surface.colourAt(0, bottom + 1), 0);
        }
    }
}

// A file too large to hold in memory beside its pixels is decoded from the file once its bytes are checked: the
// same view as from its bytes, at start-up and opened alike, and the same refusal of a damaged one.
TEST_F(PictureFiles, ALargeFileGivesWhatItsBytesGive)
{
    // Three bytes a pixel make 18,720,000 bytes of pixels, above the 16,777,216 asserted below.
    // Colours vary with x, y and their exclusive or, so shifted or swapped rows would differ.
    const RgbPicture picture = makeRgbPicture(2600, 2400, [](int x, int y) { return (x & 0xff) | (y & 0xff) << 8 | ((x ^ y) & 0xff) << 16; });
    const std::vector<std::uint8_t> bytes = encodeBitmap24(picture);
    ASSERT_GT(bytes.size(), std::size_t{16} << 20) << "no larger than the files decoded from their bytes";
    const std::string path = save(picture, "large.bmp");
    const auto colours = [](const PictureSurface &surface) {
        std::vector<std::int32_t> all;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x)
                all.push_back(surface.colourAt(x, y));
        return all;
    };
    EXPECT_EQ(colours(loadPicture(path)), colours(decodePicture(path, bytes)));
    EXPECT_EQ(colours(openPicture(path)), colours(decodeOpenedPicture(path, bytes)));
    // Two equal views could both be wrong, so one pixel is also held against the source; it shows
    // that the picture is cut, not scaled.
    EXPECT_EQ(loadPicture(path).colourAt(399, 399), picture.at(399, 399));

    std::vector<std::uint8_t> cut = bytes;
    // The header stays as it was and now claims 1000 bytes more than the file holds.
    cut.resize(cut.size() - 1000);
    const std::string cutPath = m_dir.filePath("large-cut.bmp").toStdString();
    ASSERT_TRUE(writeFileBytes(cutPath, cut));
    for (const auto &open : {std::function<void()>([&] { loadPicture(cutPath); }), std::function<void()>([&] { openPicture(cutPath); })}) {
        try {
            open();
            ADD_FAILURE() << "a cut bitmap was taken";
        } catch (const PictureError &error) {
            EXPECT_NE(std::string(error.what()).find("its pixel data ends early"), std::string::npos) << error.what();
        }
    }
}

TEST_F(PictureFiles, UnusableFilesAreRefusedWithTheirNameAndReason)
{
    const std::string missing = m_dir.filePath("missing.bmp").toStdString();
    const std::string text = m_dir.filePath("text.bmp").toStdString();
    {
        // The inner scope closes the file, which flushes the text to disk before it is loaded.
        QFile file(QString::fromStdString(text));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is not a picture\n");
    }
    // The last path is the directory itself, which exists but cannot be read as a file.
    for (const std::string &path : {missing, text, m_dir.path().toStdString()}) {
        SCOPED_TRACE(path);
        try {
            loadPicture(path);
            ADD_FAILURE() << "loaded";
        } catch (const PictureError &error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(path), std::string::npos) << message;
            // More than 20 characters besides the path leave room for a reason, whose wording is
            // not fixed here.
            EXPECT_GT(message.size(), path.size() + 20) << message;
        }
    }
}

} // namespace
} // namespace waves
