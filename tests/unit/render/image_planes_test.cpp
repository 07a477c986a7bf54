#include "render/image_planes.h"
#include "render/picture_loader.h"
#include "tools/bitmap_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSize>
#include <QTemporaryDir>

#include <memory>

namespace waves {
namespace {

TEST(SplitColour, ChannelsComeFromTheLowThreeBytes)
{
    struct Case {
        std::int32_t colour;
        ColourChannels channels;
    };
    const Case cases[] = {
        {0x00FFFFFF, {255, 255, 255}}, {0x000000FF, {255, 0, 0}}, {0x00FF0000, {0, 0, 255}}, {0x00123456, {86, 52, 18}},
        {-1, {-1, 0, 0}},              {0, {0, 0, 0}},            {300, {44, 1, 0}},         {0x0000FF00, {0, 255, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.colour);
        const ColourChannels channels = splitColour(c.colour);
        EXPECT_EQ(channels.red, c.channels.red);
        EXPECT_EQ(channels.green, c.channels.green);
        EXPECT_EQ(channels.blue, c.channels.blue);
    }
}

TEST(ImagePlanes, ColumnsRunAlongTheFirstIndex)
{
    PictureSurface surface;
    surface.setColour(10, 3, 0x000000FF);
    surface.setColour(399, 0, 0x00FF0000);
    auto planes = std::make_unique<ImagePlanes>();
    planes->loadFrom(surface);
    EXPECT_EQ(planes->imgR(10, 3), 255);
    EXPECT_EQ(planes->imgR(3, 10), 0);
    EXPECT_EQ(planes->imgB(399, 0), 255);
    EXPECT_EQ(planes->imgB(0, 399), 0);
    EXPECT_EQ(surface.colourAt(400, 0), -1);
}

class PictureFiles : public ::testing::Test {
protected:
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
            return x == size.width() - 1 && y == 0 ? 0x003264C8 : 0x001E140A;
        });
        const PictureSurface surface = loadPicture(save(picture, "picture.bmp"));
        const int right = std::min(size.width(), 400) - 1;
        const int bottom = std::min(size.height(), 400) - 1;
        const std::int32_t leftColumn = size.width() == 1 ? 0x003264C8 : 0x001E140A;
        EXPECT_EQ(surface.colourAt(0, 0), leftColumn);
        EXPECT_EQ(surface.colourAt(0, bottom), size.height() == 1 ? leftColumn : 0x001E140A);
        EXPECT_EQ(surface.colourAt(right, 0), size.width() <= 400 ? 0x003264C8 : 0x001E140A);
        if (right < 399) {
            EXPECT_EQ(surface.colourAt(right + 1, 0), 0);
        }
        if (bottom < 399) {
            EXPECT_EQ(surface.colourAt(0, bottom + 1), 0);
        }
    }
}

TEST_F(PictureFiles, UnusableFilesAreRefusedWithTheirNameAndReason)
{
    const std::string missing = m_dir.filePath("missing.bmp").toStdString();
    const std::string text = m_dir.filePath("text.bmp").toStdString();
    {
        QFile file(QString::fromStdString(text));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is not a picture\n");
    }
    for (const std::string &path : {missing, text, m_dir.path().toStdString()}) {
        SCOPED_TRACE(path);
        try {
            loadPicture(path);
            ADD_FAILURE() << "loaded";
        } catch (const PictureError &error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(path), std::string::npos) << message;
            EXPECT_GT(message.size(), path.size() + 20) << message;
        }
    }
}

} // namespace
} // namespace waves
