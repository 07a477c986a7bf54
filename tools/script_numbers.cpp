/*
 * Turns single words of a script into numbers, or throws a ScriptError that quotes the word. Each
 * parser checks the form of the word before its range, so the message tells a malformed word from
 * one whose value does not fit. parseFloat and parseDouble share the isDecimal check and leave the
 * conversion to the C library; parseRandomValue reads a bit pattern itself and hands other words
 * to parseFloat.
 */
#include "tools/script_numbers.h"

#include "tools/replay_session.h"

#include <bit>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace waves {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Accepts exactly: sign? (digits (. digits?)? | . digits) ((e|E) sign? digits)?
bool isDecimal(std::string_view word)
{
    std::size_t at = 0;
    auto digits = [&] {
        const std::size_t start = at;
        while (at < word.size() && isDigit(word[at]))
            ++at;
        return at - start;
    };
    if (at < word.size() && (word[at] == '+' || word[at] == '-'))
        ++at;
    // Counts the digits on both sides of the point, so "5." and ".5" pass while "." and "-" do
    // not.
    std::size_t mantissa = digits();
    if (at < word.size() && word[at] == '.') {
        ++at;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (at < word.size() && (word[at] == 'e' || word[at] == 'E')) {
        ++at;
        if (at < word.size() && (word[at] == '+' || word[at] == '-'))
            ++at;
        if (digits() == 0)
            return false;
    }
    // Characters left over, as in "1..2" or "1 ", make the word no decimal.
    return at == word.size();
}

std::string quoted(std::string_view word)
{
    return "\"" + std::string(word) + "\"";
}

} // namespace

std::int32_t parseInteger(std::string_view word, std::int32_t low, std::int32_t high)
{
    std::size_t at = (!word.empty() && (word[0] == '+' || word[0] == '-')) ? 1 : 0;
    // True for an empty word and for a lone sign, so word[0] below exists.
    if (at == word.size())
        throw ScriptError("not an integer: " + quoted(word));
    std::int64_t magnitude = 0;
    for (; at < word.size(); ++at) {
        if (!isDigit(word[at]))
            throw ScriptError("not an integer: " + quoted(word));
        // Capped at 2^40, far outside 32 bits, so a long word cannot overflow and still fails the
        // range check. The loop runs on, so a later non-digit is still found.
        magnitude = std::min<std::int64_t>(magnitude * 10 + (word[at] - '0'), std::int64_t{1} << 40);
    }
    const std::int64_t value = word[0] == '-' ? -magnitude : magnitude;
    if (value < low || value > high)
        throw ScriptError("value out of range " + std::to_string(low) + ".." + std::to_string(high) + ": " + quoted(word));
    return static_cast<std::int32_t>(value);
}

float parseFloat(std::string_view word)
{
    if (!isDecimal(word))
        throw ScriptError("not a decimal number: " + quoted(word));
    // strtof needs a terminating NUL, which a string_view does not promise.
    const std::string text(word);
    errno = 0;
    const float value = std::strtof(text.c_str(), nullptr);
    // isDecimal has refused "inf", so infinity here means overflow. Values too small pass as zero
    // or a subnormal.
    if (std::isinf(value))
        throw ScriptError("number too large: " + quoted(word));
    return value;
}

double parseDouble(std::string_view word)
{
    if (!isDecimal(word))
        throw ScriptError("not a decimal number: " + quoted(word));
    const std::string text(word);
    const double value = std::strtod(text.c_str(), nullptr);
    if (std::isinf(value))
        throw ScriptError("number too large: " + quoted(word));
    return value;
}

float parseRandomValue(std::string_view word)
{
    float value = 0.0f;
    if (word.size() >= 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        if (word.size() != 10)
            throw ScriptError("a bit pattern is 0x and 8 hex digits: " + quoted(word));
        std::uint32_t bits = 0;
        for (char c : word.substr(2)) {
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                throw ScriptError("a bit pattern is 0x and 8 hex digits: " + quoted(word));
            const int digit = isDigit(c) ? c - '0' : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
            // Each digit shifts in four bits; eight fill the word exactly.
            bits = bits << 4 | static_cast<std::uint32_t>(digit);
        }
        value = std::bit_cast<float>(bits);
    } else {
        value = parseFloat(word);
    }
    // Written as a negated test so that a NaN, which fails both comparisons, is refused too.
    if (!(value >= 0.0f && value < 1.0f))
        throw ScriptError("random value outside [0, 1): " + quoted(word));
    return value;
}

} // namespace waves
