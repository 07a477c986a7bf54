/*
 * Turns a path into a word of a script line and back. scriptPath copies a plain path as it stands
 * and quotes and escapes the rest; unquotedScriptPath undoes this and throws ScriptError at the
 * first fault. Both work byte by byte and know nothing of encodings: é in UTF-8 is written as
 * \xc3\xa9.
 */
#include "replay/script_paths.h"

#include "quoting/quoted_word.h"
#include "replay/replay_session.h"

#include <cstdio>

namespace waves {

namespace {

bool needsQuotes(std::string_view path)
{
    // An empty path must be quoted, or it would leave no word on the line.
    if (path.empty() || path.front() == '#' || path.front() == '"')
        return true;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte > 0x7e || c == '"' || c == '\\')
            return true;
    }
    return false;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string scriptPath(std::string_view path)
{
    if (!needsQuotes(path))
        return std::string(path);
    std::string quoted = "\"";
    for (const char c : path) {
        // Without the cast, a signed char holding 0xe9 would widen to ffffffe9 and the escape
        // would be cut to \xff.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (byte < 0x20 || byte > 0x7e) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + '"';
}

std::string unquotedScriptPath(std::string_view text)
{
    std::string path;
    std::size_t at = 1; // past the opening quote
    for (;;) {
        if (at >= text.size())
            throw ScriptError("the quoted path has no closing quote");
        const char c = text[at++];
        if (c == '"')
            break;
        if (c != '\\') {
            path += c;
            continue;
        }
        // A backslash at the very end gives NUL here, which matches no case and so throws.
        const char escaped = at < text.size() ? text[at++] : '\0';
        switch (escaped) {
        case '"':
        case '\\':
            path += escaped;
            break;
        case 'n':
            path += '\n';
            break;
        case 't':
            path += '\t';
            break;
        case 'x': {
            // A missing digit counts as -1, so a text that ends early is refused without reading
            // past it. For e9, the digits 14 and 9 give 14 * 16 + 9 = 233.
            const int high = at < text.size() ? hexDigit(text[at]) : -1;
            const int low = at + 1 < text.size() ? hexDigit(text[at + 1]) : -1;
            if (high < 0 || low < 0)
                throw ScriptError("\\x in a quoted path takes two hex digits");
            if (high == 0 && low == 0)
                throw ScriptError("a path cannot hold a NUL byte (\\x00)");
            path += static_cast<char>(high * 16 + low);
            at += 2;
            break;
        }
        default:
            throw ScriptError("unknown escape in a quoted path: " +
                              quotedWord(std::string_view(text.data() + at - 2, at <= text.size() ? 2 : 1)));
        }
    }
    // at is just past the closing quote; if nothing follows, the search finds npos.
    const std::size_t rest = text.find_first_not_of(" \t", at);
    if (rest != std::string_view::npos)
        throw ScriptError("nothing may follow the quoted path, got " + quotedWord(text.substr(rest)));
    return path;
}

} // namespace waves
