// Pictures opened as a start with one named or a drop opens them: the corpus of odd, damaged and hostile files of
// the other formats, and the bitmap corpus, through the picture loading and both replay drivers' `open`.
#include "picture/picture_loader.h"
#include "tests/reliability/corpus_folder.h"
#include "tests/reliability/limited_run.h"
#include "tests/reliability/replay_drivers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace waves::testing {
namespace {

// Every file opens as its entry says, from the file and from its bytes alike: the view it must give where that is
// known, the same view every time otherwise; or refused with the reason.
void expectOpensAsItsContentSays(const CorpusEntry &entry, const std::string &path)
{
    for (const std::vector<std::uint8_t> *bytes : sourcesOf(entry)) {
        SCOPED_TRACE(bytes ? "from bytes" : "from the file");
        std::string message;
        const std::optional<PictureSurface> surface = tryOpen(path, bytes, message);
        if (entry.outcome == LoadOutcome::Refused) {
            ASSERT_FALSE(surface.has_value()) << "opened";
            EXPECT_TRUE(isRefusalOf(message, path, entry.reason));
            continue;
        }
        ASSERT_TRUE(surface.has_value()) << message;
        if (entry.picture) {
            EXPECT_EQ(coloursOf(*surface), entry.picture->colours) << "the view is not the picture expected";
        } else {
            std::string again;
            const std::optional<PictureSurface> second = tryOpen(path, bytes, again);
            ASSERT_TRUE(second.has_value()) << again;
            EXPECT_EQ(coloursOf(*surface), coloursOf(*second)) << "two openings differ";
        }
    }
}

TEST(OpenedCorpus, OpensAsItsContentSaysOrIsRefusedWithTheReason)
{
    forEachEntry(openedEntries(), expectOpensAsItsContentSays);
}

// A bitmap opened takes start-up's checks: refused for the same reason, and a 400 x 400 one the same view. A
// file that does not begin as a bitmap does is refused too, for what it is instead.
void expectOpenedAsStartUpLoads(const CorpusEntry &entry, const std::string &path)
{
    std::string opening, loading;
    const std::optional<PictureSurface> opened = tryOpen(path, nullptr, opening);
    const std::optional<PictureSurface> loaded = tryLoad(path, nullptr, loading);
    ASSERT_EQ(opened.has_value(), loaded.has_value()) << opening << loading;
    if (!opened) {
        const bool bitmap = entry.bytes.size() >= 2 && entry.bytes[0] == 'B' && entry.bytes[1] == 'M';
        if (bitmap) {
            EXPECT_EQ(opening, loading);
        } else {
            EXPECT_TRUE(isRefusalOf(opening, path));
        }
        return;
    }
    if (entry.picture && entry.picture->width == kViewSide && entry.picture->height == kViewSide) {
        EXPECT_EQ(coloursOf(*opened), coloursOf(*loaded));
    }
}

TEST(OpenedBitmaps, AreRefusedOrLaidAsStartUpLaysThem)
{
    forEachEntry(corpusEntries(), expectOpenedAsStartUpLoads);
}

class OpenedDriverCorpus : public ::testing::TestWithParam<Driver> {};

// Both drivers open every file as the loading does: a run to its dump, or a stop at the open line with the one
// line that says why.
TEST_P(OpenedDriverCorpus, StartsTicksAndDumpsOrStopsAtTheOpenLine)
{
    forEachEntry(openedEntries(), [&](const CorpusEntry &entry, const std::string &path) {
        expectDriverReads(GetParam(), "open", path, entry);
    });
}

INSTANTIATE_TEST_SUITE_P(OtherFormats, OpenedDriverCorpus, ::testing::ValuesIn(kDrivers), driverName);

// A named pipe is refused at once, without a read that could wait for ever; a file that may not be read is
// refused with the permission, as the user of nobody (root reads everything).
TEST(OpenedPaths, PipesAndUnreadableFilesAreRefused)
{
    const CorpusFolder folder;
    const std::string fifo = (folder.path() / "pipe.jpg").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    std::string message;
    EXPECT_FALSE(tryOpen(fifo, nullptr, message).has_value());
    EXPECT_TRUE(isRefusalOf(message, fifo, "it is a named pipe, not a file"));

    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all | std::filesystem::perms::others_read |
                                                    std::filesystem::perms::others_exec);
    const std::string path = folder.fileOf(openedEntries().front());
    std::filesystem::permissions(path, std::filesystem::perms::none);
    const bool asRoot = ::geteuid() == 0;
    constexpr uid_t kNobody = 65534;
    if (asRoot) {
        ASSERT_EQ(::seteuid(kNobody), 0);
    }
    const bool opened = tryOpen(path, nullptr, message).has_value();
    if (asRoot) {
        ASSERT_EQ(::seteuid(0), 0);
    }
    EXPECT_FALSE(opened);
    EXPECT_TRUE(isRefusalOf(message, path, "permission denied"));
}

} // namespace
} // namespace waves::testing
