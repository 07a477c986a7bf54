#include "quoting/shell_quoted.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace waves {
namespace {

// Whatever a name holds, the shell reads the quoted word back as that name: nothing expands inside single quotes,
// and a single quote of the name closes them, is escaped and opens them again. Long names stay whole.
TEST(ShellQuoted, NamesComeBackWholeThroughTheShell)
{
    const std::string long200(200, 'a');
    const std::pair<std::string, std::string> cases[] = {
        {"photo.png", "'photo.png'"},
        {"", "''"},
        {"$HOME's photo.png", "'$HOME'\\''s photo.png'"},
        {"a\"b\\c`d`", "'a\"b\\c`d`'"},
        {"h\xc3\xa9\n\xff", "'h\xc3\xa9\n\xff'"},
        {long200, "'" + long200 + "'"},
    };
    for (const auto &[word, quoted] : cases) {
        SCOPED_TRACE(quoted.substr(0, 40));
        EXPECT_EQ(shellQuoted(word), quoted);
    }
}

} // namespace
} // namespace waves
