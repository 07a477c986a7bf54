#include "replay/script_numbers.h"

#include "quoting/quoted_word.h"
#include "replay/replay_session.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <limits>
#include <string>
#include <system_error>

namespace waves {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A word split into its optional sign and the rest, which from_chars reads. from_chars takes no '+' and reads
// "inf", "nan" and their kin, so a word is a number only if the rest begins with a digit (or the point).
struct SignedText {
    bool negative = false;
    std::string_view rest;
};

SignedText splitSign(std::string_view word)
{
    if (!word.empty() && (word[0] == '+' || word[0] == '-'))
        return {word[0] == '-', word.substr(1)};
    return {false, word};
}

// Whether a decimal that a float or double cannot hold lies below 1 in magnitude (it underflowed) rather
// than above (it overflowed); from_chars says only that it is out of range. The word has already been read
// whole as sign? digits (. digits?)? (e sign? digits)?, with at least one nonzero digit.
bool belowOne(std::string_view decimal)
{
    const std::size_t exponentAt = decimal.find_first_of("eE");
    const std::string_view mantissa = decimal.substr(0, exponentAt);
    std::int64_t exponent = 0;
    if (exponentAt != std::string_view::npos) {
        const SignedText written = splitSign(decimal.substr(exponentAt + 1));
        const auto [end, error] = std::from_chars(written.rest.data(), written.rest.data() + written.rest.size(), exponent);
        (void)end;
        // An exponent beyond 64 bits outweighs any position of the first digit in a line, as 2^63 - 1 does.
        if (error == std::errc::result_out_of_range)
            exponent = std::numeric_limits<std::int64_t>::max();
        if (written.negative)
            exponent = -exponent;
    }
    // The power of ten of the first nonzero digit, before the exponent is applied.
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    const auto lead = first < point ? static_cast<std::int64_t>(point - first - 1) : -static_cast<std::int64_t>(first - point);
    // lead + exponent < 0, without the sum, which overflows for an exponent near the limits; lead is bounded by
    // the word's length, so its negation is exact.
    return exponent < -lead;
}

// sign? (digits (. digits?)? | . digits) ((e|E) sign? digits)? as the nearest Real; any other word throws.
// A value too small for Real is the zero of the word's sign, as the nearest Real to it; a value too large
// throws.
template <typename Real>
Real parseDecimal(std::string_view word)
{
    const SignedText text = splitSign(word);
    if (text.rest.empty() || !(isDigit(text.rest[0]) || text.rest[0] == '.'))
        throw ScriptError("not a decimal number: " + quotedWord(word));
    // from_chars reads a leading '-' itself, never a '+'.
    const std::string_view read = text.negative ? word : text.rest;
    Real value = 0;
    const auto [end, error] = std::from_chars(read.data(), read.data() + read.size(), value, std::chars_format::general);
    if (end != read.data() + read.size() || error == std::errc::invalid_argument)
        throw ScriptError("not a decimal number: " + quotedWord(word));
    if (error == std::errc::result_out_of_range) {
        if (!belowOne(text.rest))
            throw ScriptError("number too large: " + quotedWord(word));
        return text.negative ? -Real(0) : Real(0);
    }
    return value;
}

} // namespace

std::int32_t parseInteger(std::string_view word, std::int32_t low, std::int32_t high)
{
    const SignedText text = splitSign(word);
    if (text.rest.empty() || !isDigit(text.rest[0]))
        throw ScriptError("not an integer: " + quotedWord(word));
    const std::string_view read = text.negative ? word : text.rest;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(read.data(), read.data() + read.size(), value);
    if (end != read.data() + read.size())
        throw ScriptError("not an integer: " + quotedWord(word));
    if (error == std::errc::result_out_of_range || value < low || value > high)
        throw ScriptError("value out of range " + std::to_string(low) + ".." + std::to_string(high) + ": " +
                          quotedWord(word));
    return static_cast<std::int32_t>(value);
}

float parseFloat(std::string_view word)
{
    return parseDecimal<float>(word);
}

double parseDouble(std::string_view word)
{
    return parseDecimal<double>(word);
}

float parseRandomValue(std::string_view word)
{
    float value = 0.0f;
    if (word.size() >= 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        const std::string_view digits = word.substr(2);
        std::uint32_t bits = 0;
        // Unsigned: from_chars takes no sign, and base 16 takes no prefix; all eight digits must be read.
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), bits, 16);
        if (digits.size() != 8 || error != std::errc() || end != digits.data() + digits.size())
            throw ScriptError("a bit pattern is 0x and 8 hex digits: " + quotedWord(word));
        value = std::bit_cast<float>(bits);
    } else {
        value = parseFloat(word);
    }
    if (!(value >= 0.0f && value < 1.0f))
        throw ScriptError("random value outside [0, 1): " + quotedWord(word));
    return value;
}

} // namespace waves
