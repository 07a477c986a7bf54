/*
 * Copies the word byte by byte between single quotes: it's becomes 'it'\''s', an empty word ''.
 */
#include "quoting/shell_quoted.h"

namespace waves {

std::string shellQuoted(std::string_view word)
{
    std::string quoted = "'";
    for (const char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

} // namespace waves
