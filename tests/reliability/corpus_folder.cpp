/*
 * Reads corpus entries through the picture loader, from a file or from memory, and checks the
 * refusals that come back. tryLoad and tryOpen turn a PictureError into an empty result plus its
 * message, which isRefusalOf can compare with the path and the expected reason;
 * isFirstLineRefusalOf strips a driver's framing first and hands over the rest. The other helpers
 * supply the shared entries, their sources and test names.
 */
#include "tests/reliability/corpus_folder.h"

#include "render/quoted_word.h"

#include <cctype>
#include <string_view>

namespace waves::testing {

namespace {

// The surface that read gives, or nullopt with the reason it was refused for.
template <typename Read>
std::optional<PictureSurface> surfaceOrRefusal(Read read, std::string &message)
{
    // A PictureError alone counts as a refusal; other exceptions pass through to the caller. On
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
    // Filled row by row, so the colour at (x, y) sits at y * kViewSide + x.
    std::vector<std::int32_t> colours;
    colours.reserve(static_cast<std::size_t>(kViewSide) * kViewSide);
    for (int y = 0; y < kViewSide; ++y)
        for (int x = 0; x < kViewSide; ++x)
            colours.push_back(surface.colourAt(x, y));
    return colours;
}

std::vector<const std::vector<std::uint8_t> *> sourcesOf(const CorpusEntry &entry)
{
    // The second pointer leads into entry itself, so entry must outlive the returned list.
    std::vector<const std::vector<std::uint8_t> *> sources = {nullptr};
    if (!entry.directory)
        sources.push_back(&entry.bytes);
    return sources;
}

const std::vector<CorpusEntry> &corpusEntries()
{
    // Built on the first call and kept until the program ends, so references to it stay valid
    // between tests.
    static const std::vector<CorpusEntry> entries = bmpCorpus();
    return entries;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in CorpusEntry's
// namespace.
void PrintTo(const CorpusEntry &entry, std::ostream *out)
{
    *out << entry.name;
}

std::string entryTestName(const CorpusEntry &entry)
{
    // GoogleTest wants letters, digits and underscores: "a-b.bmp" becomes "a_b_bmp". Entry names
    // that differ only in punctuation would collide.
    std::string name;
    for (char c : entry.name)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

::testing::AssertionResult isRefusalOf(const std::string &message, const std::string &path,
                                       const std::string &reason)
{
    const std::string prefix = "cannot load picture " + quotedWord(path) + ": ";
    if (!message.starts_with(prefix))
        return ::testing::AssertionFailure() << "message does not begin with " << prefix << ": " << message;
    // At least eight characters must follow the prefix to pass as a reason.
    if (message.size() < prefix.size() + 8)
        return ::testing::AssertionFailure() << "message gives no reason: " << message;
    if (message.find('\n') != std::string::npos)
        return ::testing::AssertionFailure() << "message is more than one line: " << message;
    const std::string_view given = std::string_view(message).substr(prefix.size());
    const bool beginningOnly = reason.ends_with("...");
    // An expected "bad size..." is cut to "bad size" and compared as a beginning; without the dots
    // the whole reason must match, and an empty one skips the comparison.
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
    // Drops the prefix and the final newline; a newline left inside then fails in isRefusalOf,
    // which holds the output to one line.
    return isRefusalOf(standardError.substr(prefix.size(), standardError.size() - prefix.size() - 1), path, reason);
}

std::string driverCaseName(const ::testing::TestParamInfo<DriverCase> &info)
{
    return entryTestName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name();
}

} // namespace waves::testing
