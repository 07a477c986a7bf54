#include "tests/reliability/corpus_folder.h"

#include "render/quoted_word.h"

#include <cctype>
#include <string_view>

namespace waves::testing {

std::vector<const std::vector<std::uint8_t> *> sourcesOf(const CorpusEntry &entry)
{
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

void PrintTo(const CorpusEntry &entry, std::ostream *out)
{
    *out << entry.name;
}

std::string entryTestName(const CorpusEntry &entry)
{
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
    if (message.size() < prefix.size() + 8)
        return ::testing::AssertionFailure() << "message gives no reason: " << message;
    if (message.find('\n') != std::string::npos)
        return ::testing::AssertionFailure() << "message is more than one line: " << message;
    const std::string_view given = std::string_view(message).substr(prefix.size());
    const bool beginningOnly = reason.ends_with("...");
    const std::string_view wanted = std::string_view(reason).substr(0, reason.size() - (beginningOnly ? 3 : 0));
    if (!reason.empty() && (beginningOnly ? !given.starts_with(wanted) : given != wanted))
        return ::testing::AssertionFailure() << "the reason is \"" << given << "\" instead of \"" << reason << '"';
    return ::testing::AssertionSuccess();
}

} // namespace waves::testing
