/*
 * Runs checks over lists of corpus entries and judges what comes back, either from the picture
 * functions called in this process or from a replay driver run as a child. forEachEntry writes
 * each entry to a temporary folder and hands its path to the check. A check can read the entry
 * through tryLoad or tryOpen, once for each source from sourcesOf, or pass it to
 * expectDriverReads. Refusals from both routes end in isRefusalOf, so one set of rules decides
 * what a proper message is.
 */
#include "tests/reliability/corpus_folder.h"

#include "quoting/quoted_word.h"
#include "tests/reliability/opened_corpus.h"

#include <string_view>

namespace waves::testing {

namespace {

// How many failures the running test has recorded so far.
int failuresSoFar()
{
    // current_test_info() is null when no test is running, so this may only be called from inside
    // a test.
    const ::testing::TestResult &result = *::testing::UnitTest::GetInstance()->current_test_info()->result();
    int failures = 0;
    for (int i = 0; i < result.total_part_count(); ++i)
        failures += result.GetTestPartResult(i).failed() ? 1 : 0;
    return failures;
}

// The surface that read gives, or nullopt with the reason it was refused for.
template <typename Read>
std::optional<PictureSurface> surfaceOrRefusal(Read read, std::string &message)
{
    // Only PictureError counts as a refusal; another exception passes through to the test. On
    // success message keeps whatever it held before.
    try {
        return read();
    } catch (const PictureError &error) {
        message = error.what();
        return std::nullopt;
    }
}

} // namespace

std::optional<PictureSurface> tryLoad(const std::string &path, const std::vector<std::uint8_t> *bytes,
                                      std::string &message)
{
    return surfaceOrRefusal([&] { return bytes ? decodePicture(path, *bytes) : loadPicture(path); }, message);
}

std::optional<PictureSurface> tryOpen(const std::string &path, const std::vector<std::uint8_t> *bytes,
                                      std::string &message)
{
    return surfaceOrRefusal([&] { return bytes ? decodeOpenedPicture(path, *bytes) : openPicture(path); },
                            message);
}

std::vector<std::int32_t> coloursOf(const PictureSurface &surface)
{
    std::vector<std::int32_t> colours;
    colours.reserve(static_cast<std::size_t>(kViewSide) * kViewSide);
    for (int y = 0; y < kViewSide; ++y)
        for (int x = 0; x < kViewSide; ++x)
            colours.push_back(surface.colourAt(x, y));
    return colours;
}

std::vector<const std::vector<std::uint8_t> *> sourcesOf(const CorpusEntry &entry)
{
    // Null stands for the file itself. The other pointer refers into entry, which must outlive the
    // returned list.
    std::vector<const std::vector<std::uint8_t> *> sources = {nullptr};
    if (!entry.directory)
        sources.push_back(&entry.bytes);
    return sources;
}

const std::vector<CorpusEntry> &corpusEntries()
{
    static const std::vector<CorpusEntry> entries = bmpCorpus();
    return entries;
}

const std::vector<CorpusEntry> &openedEntries()
{
    static const std::vector<CorpusEntry> entries = openedCorpus();
    return entries;
}

void forEachEntry(const std::vector<CorpusEntry> &entries,
                  const std::function<void(const CorpusEntry &entry, const std::string &path)> &check)
{
    const CorpusFolder folder;
    std::string failed;
    int failedCount = 0;
    for (const CorpusEntry &entry : entries) {
        // A check returns nothing, so its failures show only as a rise in the test's running
        // count.
        const int failuresBefore = failuresSoFar();
        {
            // The trace ends with this block, which keeps the last entry's name off the summary
            // failure below.
            SCOPED_TRACE(entry.name);
            check(entry, folder.fileOf(entry));
        }
        if (failuresSoFar() > failuresBefore) {
            // The count is tested before it is raised, so the first name gets no comma: failures
            // in a and c give "a, c".
            failed += (failedCount++ ? ", " : "") + entry.name;
        }
    }
    if (failedCount > 0)
        ADD_FAILURE() << failedCount << " of " << entries.size() << " entries failed: " << failed;
}

::testing::AssertionResult isRefusalOf(const std::string &message, const std::string &path,
                                       const std::string &reason)
{
    const std::string prefix = "cannot load picture " + quotedWord(path) + ": ";
    if (!message.starts_with(prefix))
        return ::testing::AssertionFailure() << "message does not begin with " << prefix << ": " << message;
    // A reason needs at least 8 characters to count as one.
    if (message.size() < prefix.size() + 8)
        return ::testing::AssertionFailure() << "message gives no reason: " << message;
    if (message.find('\n') != std::string::npos)
        return ::testing::AssertionFailure() << "message is more than one line: " << message;
    const std::string_view given = std::string_view(message).substr(prefix.size());
    // "the file is larger than..." is cut to "the file is larger than" and need only begin the
    // given reason; without the dots the two must be equal. An empty reason accepts whatever was
    // given.
    const bool beginningOnly = reason.ends_with("...");
    const std::string_view wanted = std::string_view(reason).substr(0, reason.size() - (beginningOnly ? 3 : 0));
    if (!reason.empty() && (beginningOnly ? !given.starts_with(wanted) : given != wanted))
        return ::testing::AssertionFailure() << "the reason is \"" << given << "\" instead of \"" << reason << '"';
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult isFirstLineRefusalOf(const std::string &standardError, const std::string &path,
                                                const std::string &reason)
{
    const std::string prefix = "line 1: ";
    if (!standardError.starts_with(prefix) || !standardError.ends_with("\n"))
        return ::testing::AssertionFailure() << "not a line about line 1: " << standardError;
    // Only the final newline is dropped, so a second line of output stays in the text and fails
    // isRefusalOf's one-line check.
    return isRefusalOf(standardError.substr(prefix.size(), standardError.size() - prefix.size() - 1), path, reason);
}

void expectDriverReads(const Driver &driver, const std::string &verb, const std::string &path,
                       const CorpusEntry &entry)
{
    const RunResult run = runLimited({driver.path}, verb + " " + path + "\nstart\ntick\ndump state\n", driverLimits());
    ASSERT_TRUE(run.exited) << run.describe();

    const bool loaded = run.exitStatus == 0;
    // An entry marked Either passes both tests here and is held to the rules of whichever result
    // it had.
    if (entry.outcome == LoadOutcome::Loads) {
        EXPECT_TRUE(loaded) << run.describe();
    }
    if (entry.outcome == LoadOutcome::Refused) {
        EXPECT_FALSE(loaded) << "loaded; stdout: " << run.out.substr(0, 200);
    }
    if (loaded) {
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(run.out.starts_with("state damping=3f7d70a4 ")) << run.out.substr(0, 200);
        // The first newline must also be the last character. With empty output both sides are npos
        // and match, so the check above is the one that catches it.
        EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one dump line expected";
        return;
    }
    EXPECT_EQ(run.exitStatus, 1) << run.describe();
    EXPECT_EQ(run.out, "") << "nothing is dumped before the failing first line";
    EXPECT_TRUE(isFirstLineRefusalOf(run.err, path, entry.reason));
}

// GoogleTest builds the test's name from this, so it must be unique among the drivers and hold
// only letters, digits and underscores.
std::string driverName(const ::testing::TestParamInfo<Driver> &info)
{
    return info.param.name();
}

} // namespace waves::testing
