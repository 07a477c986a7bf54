#include "tests/reliability/corpus_folder.h"
#include "render/image_planes.h"
#include "render/picture_loader.h"

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>
#include <optional>

namespace waves::testing {
namespace {

class PictureCorpus : public CorpusSuite<CorpusEntry> {};

// The surface's colour at every position, for comparing two loads.
std::vector<std::int32_t> coloursOf(const PictureSurface &surface)
{
    std::vector<std::int32_t> colours;
    for (int y = 0; y < kViewSide; ++y)
        for (int x = 0; x < kViewSide; ++x)
            colours.push_back(surface.colourAt(x, y));
    return colours;
}

// The picture at the top-left, black elsewhere, cut at 400, and column x of the picture in element x of
// every plane.
void expectPlanesShow(const PictureSurface &surface, const RgbPicture &picture)
{
    auto planes = std::make_unique<ImagePlanes>();
    planes->loadFrom(surface);
    int mismatches = 0;
    for (int x = 0; x < kViewSide && mismatches < 5; ++x) {
        for (int y = 0; y < kViewSide && mismatches < 5; ++y) {
            const std::int32_t colour = x < picture.width && y < picture.height ? picture.at(x, y) : 0;
            const int red = colour & 0xff, green = (colour >> 8) & 0xff, blue = (colour >> 16) & 0xff;
            if (planes->imgR(x, y) != red || planes->imgG(x, y) != green || planes->imgB(x, y) != blue) {
                ++mismatches;
                ADD_FAILURE() << "at (" << x << ", " << y << ") the planes hold " << planes->imgR(x, y) << ", "
                              << planes->imgG(x, y) << ", " << planes->imgB(x, y) << " instead of " << red << ", "
                              << green << ", " << blue;
            }
        }
    }
}

// Loads through the file or from the bytes; nullopt with the message when refused.
std::optional<PictureSurface> tryLoad(const std::string &path, const std::vector<std::uint8_t> *bytes,
                                      std::string &message)
{
    try {
        return bytes ? decodePicture(path, *bytes) : loadPicture(path);
    } catch (const PictureError &error) {
        message = error.what();
        return std::nullopt;
    }
}

TEST_P(PictureCorpus, LoadsAsItsHeadersSayOrIsRefusedWithTheReason)
{
    const CorpusEntry &entry = GetParam();
    const std::string path = s_folder->fileOf(entry);
    // The bytes in memory take the same checks as the file, except that only a file can be a folder.
    std::vector<const std::vector<std::uint8_t> *> sources = {nullptr};
    if (!entry.directory)
        sources.push_back(&entry.bytes);
    for (const std::vector<std::uint8_t> *bytes : sources) {
        SCOPED_TRACE(bytes ? "from bytes" : "from the file");
        std::string message;
        const std::optional<PictureSurface> surface = tryLoad(path, bytes, message);
        switch (entry.outcome) {
        case LoadOutcome::Loads:
            ASSERT_TRUE(surface.has_value()) << message;
            expectPlanesShow(*surface, *entry.picture);
            break;
        case LoadOutcome::Refused:
            ASSERT_FALSE(surface.has_value()) << "loaded";
            EXPECT_TRUE(isRefusalOf(message, path));
            break;
        case LoadOutcome::Either:
            if (!surface) {
                EXPECT_TRUE(isRefusalOf(message, path));
            } else {
                std::string again;
                const std::optional<PictureSurface> second = tryLoad(path, bytes, again);
                ASSERT_TRUE(second.has_value()) << again;
                EXPECT_EQ(coloursOf(*surface), coloursOf(*second)) << "two loads differ";
            }
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, PictureCorpus, ::testing::ValuesIn(corpusEntries()),
                         [](const ::testing::TestParamInfo<CorpusEntry> &info) { return entryTestName(info.param); });

TEST(PictureFile, MissingFileIsRefusedWithItsName)
{
    const CorpusFolder folder;
    const std::string path = (folder.path() / "tmp400.bmp").string();
    std::string message;
    EXPECT_FALSE(tryLoad(path, nullptr, message).has_value());
    EXPECT_TRUE(isRefusalOf(message, path));
    EXPECT_NE(message.find("no such file"), std::string::npos) << message;
}

// Read permission is what the test takes away; root reads everything, so as root the load runs with the
// effective user of nobody.
TEST(PictureFile, UnreadableFileIsRefusedWithItsNameAndThePermission)
{
    const CorpusFolder folder;
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                                    std::filesystem::perms::group_exec |
                                                    std::filesystem::perms::others_read |
                                                    std::filesystem::perms::others_exec);
    const CorpusEntry &valid = corpusEntries().front();
    ASSERT_EQ(valid.outcome, LoadOutcome::Loads);
    const std::string path = folder.fileOf(valid);
    std::filesystem::permissions(path, std::filesystem::perms::none);

    const bool asRoot = ::geteuid() == 0;
    constexpr uid_t kNobody = 65534;
    if (asRoot) {
        ASSERT_EQ(::seteuid(kNobody), 0);
    }
    std::string message;
    const bool loaded = tryLoad(path, nullptr, message).has_value();
    if (asRoot) {
        ASSERT_EQ(::seteuid(0), 0);
    }
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(isRefusalOf(message, path));
    EXPECT_NE(message.find("permission denied"), std::string::npos) << message;
}

} // namespace
} // namespace waves::testing
