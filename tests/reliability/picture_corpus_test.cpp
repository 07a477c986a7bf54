#include "picture/picture_loader.h"
#include "render/image_planes.h"
#include "tests/reliability/corpus_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string_view>
#include <unistd.h>

namespace waves::testing {
namespace {

// The picture at the top-left, black elsewhere, cut at 400, and column x of the picture in element x of
// every plane.
void expectPlanesShow(const PictureSurface &surface, const RgbPicture &picture)
{
    auto planes = std::make_unique<ImagePlanes>();
    planes->loadFrom(surface);
    // Both loops stop at five mismatches, so a wholly wrong picture does not report all 160000
    // pixels.
    int mismatches = 0;
    for (int x = 0; x < kViewSide && mismatches < 5; ++x) {
        for (int y = 0; y < kViewSide && mismatches < 5; ++y) {
            // The bounds are tested before at is called, so a picture smaller than the view is
            // never read outside itself. One larger than the view is compared only in its first
            // 400 columns and rows.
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

// Every bitmap of the corpus, from the file and from its bytes alike.
void expectLoadsAsItsHeadersSay(const CorpusEntry &entry, const std::string &path)
{
    for (const std::vector<std::uint8_t> *bytes : sourcesOf(entry)) {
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
            EXPECT_TRUE(isRefusalOf(message, path, entry.reason));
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

TEST(PictureCorpus, LoadsAsItsHeadersSayOrIsRefusedWithTheReason)
{
    forEachEntry(corpusEntries(), expectLoadsAsItsHeadersSay);
}

TEST(PictureFile, MissingFileIsRefusedWithItsName)
{
    const CorpusFolder folder;
    const std::string path = (folder.path() / "tmp400.bmp").string();
    std::string message;
    EXPECT_FALSE(tryLoad(path, nullptr, message).has_value());
    EXPECT_TRUE(isRefusalOf(message, path));
    EXPECT_NE(message.find("no such file"), std::string::npos) << message;
}

TEST(PictureFile, EmptyFileSaysItIsEmpty)
{
    const CorpusFolder folder;
    const std::string path = (folder.path() / "tmp400.bmp").string();
    // The temporary stream creates the file and closes it at once, leaving it with no bytes.
    std::ofstream{path};
    const std::vector<std::uint8_t> none;
    // The cast gives both list elements one type, without which the loop's list could not be
    // deduced. The first round reads the empty file, the second passes an empty vector.
    for (const std::vector<std::uint8_t> *bytes : {static_cast<const std::vector<std::uint8_t> *>(nullptr), &none}) {
        std::string message;
        EXPECT_FALSE(tryLoad(path, bytes, message).has_value());
        EXPECT_EQ(message, "cannot load picture \"" + path + "\": the file is empty");
    }
}

// A picture of another format is refused with a conversion that works: run as the message gives it, it makes a
// tmp400.bmp that loads and fills the whole view, whatever the size and shape of the original.
TEST(PictureFile, OtherFormatsComeWithAConversionThatMakesALoadablePicture)
{
    ASSERT_EQ(std::system("command -v convert >/dev/null"), 0)
        << "ImageMagick's convert is needed (scripts/install-deps.sh installs it)";
    const CorpusFolder folder;
    const std::pair<const char *, const char *> formats[] = {
        {"photo.png", "PNG"}, {"photo.jpg", "JPEG"}, {"photo.gif", "GIF"}, {"photo.tiff", "TIFF"}, {"photo.webp", "WebP"}};
    for (const auto &[file, format] : formats) {
        SCOPED_TRACE(file);
        const std::string path = (folder.path() / file).string();
        const std::string made = (folder.path() / "tmp400.bmp").string();
        // Every format converts to the same name. Without this, a conversion that wrote nothing
        // would pass on the picture left by the format before it.
        std::filesystem::remove(made);
        // Wider than tall, and a GIF of two frames: the conversion must fill the square and take one frame.
        const std::string frames = std::string(format) == "GIF" ? " -size 640x300 xc:blue" : "";
        ASSERT_EQ(std::system(("convert -size 640x300 gradient:red-yellow" + frames + " '" + path + "'").c_str()), 0);
        std::string message;
        ASSERT_FALSE(tryLoad(path, nullptr, message).has_value());
        EXPECT_TRUE(isRefusalOf(message, path));
        const std::string said = "it is a " + std::string(format) + " picture";
        EXPECT_NE(message.find(said), std::string::npos) << message;
        // The search text includes "ImageMagick: " so that it cannot stop at the earlier "convert
        // it". Everything from "convert" to the end of the message is then run, so the command
        // must come last in it.
        const std::size_t command = message.find("ImageMagick: convert ");
        ASSERT_NE(command, std::string::npos) << message;
        const std::string conversion = message.substr(command + std::string_view("ImageMagick: ").size());
        // Run from inside the folder, so that a file the command names without a path is made
        // where the test looks for it.
        ASSERT_EQ(std::system(("cd '" + folder.path().string() + "' && " + conversion).c_str()), 0) << conversion;
        std::string again;
        const std::optional<PictureSurface> surface = tryLoad(made, nullptr, again);
        ASSERT_TRUE(surface.has_value()) << again;
        // 0 is black, which neither the red to yellow gradient nor the blue frame contains, so one
        // such pixel means a part left unfilled.
        EXPECT_EQ(std::ranges::count(coloursOf(*surface), 0), 0) << "the converted picture does not cover the view";
        // When several frames go to a format that holds one, convert numbers its output files, and
        // the second would get this name.
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "tmp400-1.bmp")) << "one file a frame";
    }
}

// A PNG named tmp400.bmp is refused at start-up with a command that keeps it under a name of its own before
// making the BMP from it: run as given, the PNG is still there, and the new tmp400.bmp loads.
TEST(PictureFile, APictureBearingTheBitmapsNameIsKeptByItsConversion)
{
    const CorpusFolder folder;
    const std::string path = (folder.path() / "tmp400.bmp").string();
    ASSERT_EQ(std::system(("convert -size 300x200 gradient:red-blue 'PNG:" + path + "'").c_str()), 0);
    std::string message;
    ASSERT_FALSE(tryLoad(path, nullptr, message).has_value());
    const std::size_t command = message.find("ImageMagick: mv ");
    ASSERT_NE(command, std::string::npos) << message;
    const std::string conversion = message.substr(command + std::string_view("ImageMagick: ").size());
    ASSERT_EQ(std::system(("cd '" + folder.path().string() + "' && " + conversion).c_str()), 0) << conversion;
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "tmp400.png")) << "the PNG was not kept";
    std::string again;
    EXPECT_TRUE(tryLoad(path, nullptr, again).has_value()) << again;
}

// Read permission is what the test takes away; root reads everything, so as root the load runs with the
// effective user of nobody.
TEST(PictureFile, UnreadableFileIsRefusedWithItsNameAndThePermission)
{
    const CorpusFolder folder;
    // Other users must be able to list and enter the folder, or the refusal would come from the
    // folder and not from the file.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                                    std::filesystem::perms::group_exec |
                                                    std::filesystem::perms::others_read |
                                                    std::filesystem::perms::others_exec);
    const CorpusEntry &valid = corpusEntries().front();
    // The file must be one that loads, so that its permissions are the only reason left for a
    // refusal.
    ASSERT_EQ(valid.outcome, LoadOutcome::Loads);
    const std::string path = folder.fileOf(valid);
    std::filesystem::permissions(path, std::filesystem::perms::none);

    const bool asRoot = ::geteuid() == 0;
    constexpr uid_t kNobody = 65534;
    if (asRoot) {
        // Only the effective user changes; the real user stays root, which is what allows the
        // switch back.
        ASSERT_EQ(::seteuid(kNobody), 0);
    }
    std::string message;
    // The result is kept and judged only after root is restored, so that a failed check cannot
    // leave later tests running as nobody.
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
