/*
 * Pins down how script words become integers, floats, doubles and random values, and how a word
 * that fits none of them is refused. Accepted words are compared by value or, where the sign of
 * zero or the last bit matters, by bit pattern. Refused ones are checked by the exception's type
 * alone or through scriptErrorOf, whose text must end by quoting the word. readingOf folds both
 * outcomes into one string, so that a single table can state the float and the double expected of
 * the same word. The tests share no state and may run in any order.
 */
#include "quoting/quoted_word.h"
#include "replay/script_numbers.h"
#include "tests/unit/replay/script_error_of.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>

namespace waves {
namespace {

// What the word reads as: the value's bit pattern in hex, or the reason it is refused, once the message is seen
// to end by quoting the word.
template <typename Real>
std::string readingOf(Real (*parse)(std::string_view), const std::string &word)
{
    // Set only when parse returns. After a throw it keeps this 0, which is then not read, because
    // the message decides the result.
    Real value = 0;
    const std::string message = scriptErrorOf([&] { value = parse(word); });
    // scriptErrorOf gives this text when nothing was thrown, so value holds a result. Bits has to
    // be as wide as Real, since std::bit_cast takes only types of equal size.
    if (message == "no error") {
        using Bits = std::conditional_t<sizeof(Real) == 4, std::uint32_t, std::uint64_t>;
        // Room for the 16 hex digits of a double and the closing NUL.
        char digits[17];
        // The width given for the star is two digits a byte, 8 for a float and 16 for a double,
        // filled with leading zeros. The smallest subnormal float thus reads 00000001 and not 1,
        // as the tables below spell it.
        std::snprintf(digits, sizeof digits, "%0*llx", static_cast<int>(2 * sizeof(Real)),
                      static_cast<unsigned long long>(std::bit_cast<Bits>(value)));
        return digits;
    }
    // Cutting this suffix leaves the bare reason: for 1e39 read as a float, "number too large".
    // The tables can then give the same reason for words of very different lengths.
    const std::string quoted = ": " + quotedWord(word);
    if (message.size() > quoted.size() && message.ends_with(quoted))
        return message.substr(0, message.size() - quoted.size());
    // A message that does not end by quoting the word comes back whole, so it equals no expected
    // reason and the failure prints it in full.
    return message;
}

// The bounds passed in belong to the range, and leading zeros do not make a number octal: 007 is
// 7.
TEST(ParseInteger, SignAndDigitsWithinTheRange)
{
    EXPECT_EQ(parseInteger("12", 1, 100), 12);
    EXPECT_EQ(parseInteger("+7", 1, 100), 7);
    EXPECT_EQ(parseInteger("-32768", -32768, 32767), -32768);
    EXPECT_EQ(parseInteger("007", 1, 100), 7);
    // Malformed words and well-formed ones outside 1..100 stand together here, because only the
    // exception's type is checked. 101 and 0 miss the range by one, and the twenty nines exceed 64
    // bits. The messages that tell the two faults apart are checked in
    // OneSignAtMostAndRangeFaultsToldApart.
    for (const char *word : {"", "-", "+", "1.0", "1e2", "0x10", "12a", " 1", "101", "0", "99999999999999999999"}) {
        SCOPED_TRACE(word);
        EXPECT_THROW(parseInteger(word, 1, 100), ScriptError);
    }
}

// The expected values are float literals, so equality demands the very float the compiler picks
// for the same decimal. Digits may be absent on one side of the point but not on both.
TEST(ParseFloat, NearestFloatOfADecimal)
{
    EXPECT_EQ(parseFloat("12.7"), 12.7f);
    EXPECT_EQ(parseFloat("-3"), -3.0f);
    EXPECT_EQ(parseFloat("1e-3"), 1e-3f);
    EXPECT_EQ(parseFloat(".5"), 0.5f);
    EXPECT_EQ(parseFloat("5."), 5.0f);
    EXPECT_EQ(parseFloat("+2E1"), 20.0f);
    // Nearest to the decimal itself, not to its double: this one lies just past a float tie.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(parseFloat("1.000000059604644775390625001")), 0x3f800001u);
    // 1e39 is the one well-formed word in this list: it lies above the largest float, about
    // 3.4028235e38, and must be refused rather than become infinity. The comma in 1,5 is no
    // decimal point.
    for (const char *word : {"", "abc", "inf", "nan", "0x1p3", "1e", "1e+", ".", "-", "1..2", "1e39", "1,5"}) {
        SCOPED_TRACE(word);
        EXPECT_THROW(parseFloat(word), ScriptError);
    }
}

// A random value is written either as a decimal or as the bits of a float. 0x3f000000 is 0.5, and
// 0x3F7FFFFF is the last float below 1, the largest value the half-open interval admits.
TEST(ParseRandomValue, DecimalsAndBitPatternsInsideTheUnitInterval)
{
    EXPECT_EQ(parseRandomValue("0x3f000000"), 0.5f);
    EXPECT_EQ(parseRandomValue("0x3F7FFFFF"), std::nextafter(1.0f, 0.0f));
    EXPECT_EQ(parseRandomValue("0.25"), 0.25f);
    EXPECT_EQ(parseRandomValue("0"), 0.0f);
    // 0.99999999 is below 1 as a decimal, but floats just under 1 are 2^-24 (about 6e-8) apart, so
    // it rounds to 1 and is refused: the range applies to the rounded float. 0x3f00000 and
    // 0x3f0000000 have seven and nine digits instead of eight.
    for (const char *word : {"0x3f800000", "0.99999999", "1", "-0.1", "0x7fc00000", "0x3f00000", "0x3f0000000", "0xzz000000", "2"}) {
        SCOPED_TRACE(word);
        EXPECT_THROW(parseRandomValue(word), ScriptError);
    }
}

// Decimals as strtof and strtod read them, in the form sign? digits (. digits?)? (e sign? digits)?: a leading
// '+' taken, infinities, NaNs and hex floats refused, a value too small the zero of its sign, one too large
// refused as such, however its digits and exponent put it.
TEST(ParseFloat, EverySignExponentAndRangeEdgeKeepsItsMeaning)
{
    // 10^-1001 written without an exponent, so that underflow comes from the digits alone.
    const std::string tiny = "0." + std::string(1000, '0') + "1";
    // 10^50, too large for a float by its count of digits alone.
    const std::string huge = "1" + std::string(50, '0');
    // The expected bits cover three outcomes at the small end. 1e-40 is subnormal; 8e-46 is more
    // than half of the smallest subnormal (about 1.4e-45) and rounds up to it; 1e-50 rounds to
    // zero and keeps its sign, hence 0x80000000 for -1e-50.
    const std::pair<std::string, std::uint32_t> accepted[] = {
        {"1e+2", 0x42c80000}, {"1E5", 0x47c35000},     {"-0", 0x80000000},       {"+0", 0x00000000},
        {"-.5", 0xbf000000},  {"+5.", 0x40a00000},     {"00012.5000", 0x41480000}, {"1e-40", 0x000116c2},
        {"8e-46", 0x00000001}, {"1e-50", 0x00000000}, {"-1e-50", 0x80000000},   {"0.0001e-50", 0x00000000},
        {"1000e-60", 0x00000000}, {tiny, 0x00000000}, {"-" + tiny, 0x80000000}, {"1e-99999999999999999999", 0},
        {"3.4028235e38", 0x7f7fffff}, {"-3.4028235e38", 0xff7fffff}};
    for (const auto &[word, bits] : accepted) {
        // Keeps the trace short for the words with a thousand zeros.
        SCOPED_TRACE(word.substr(0, 40));
        // Bits are compared because 0.0f == -0.0f holds, which would hide a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(parseFloat(word)), bits);
    }
    // Words that are no decimal as a whole: doubled signs, names of infinities and NaNs, hex
    // floats, a point with no digit beside it, a broken exponent, or anything before or after the
    // number, a blank included. The parser has to use up the entire word, not just a leading part
    // that reads well.
    const char *notDecimal[] = {"+-1", "-+1", "--1", "++1", "-inf", "+inf", "infinity", "INF", "NaN", "-nan",
                                "0X10", "+.", "-.", ".e5", "1e5.", "1e5e5", " 1", "1 ", "1\t", "e5", "1.5.", "1e+-5",
                                "1_0", "\xd9\xa3", "0x1.8p1", "1e0x1"};
    // Form is judged alike for both widths, so the two parsers must refuse with the same message.
    for (const char *word : notDecimal) {
        SCOPED_TRACE(word);
        EXPECT_EQ(scriptErrorOf([&] { parseFloat(word); }), "not a decimal number: " + quotedWord(word));
        EXPECT_EQ(scriptErrorOf([&] { parseDouble(word); }), "not a decimal number: " + quotedWord(word));
    }
    // Well-formed words whose nearest float would be infinite. 3.40282357e38 lies just past the
    // halfway point between the largest float and 2^128, and 0.0001e43 is 1e39 once its digits and
    // exponent are taken together.
    const std::string tooLarge[] = {"1e39", "-1e39", "3.40282357e38", "0.0001e43", huge, "1e99999999999999999999",
                                    "-1e99999999999999999999"};
    for (const std::string &word : tooLarge) {
        SCOPED_TRACE(word);
        EXPECT_EQ(scriptErrorOf([&] { parseFloat(word); }), "number too large: " + quotedWord(word));
    }
}

// 1e39, refused as a float, is an ordinary double, so the limit belongs to the type asked for.
TEST(ParseDouble, RangeEdgesOfADouble)
{
    EXPECT_EQ(parseDouble("1e308"), 1e308);
    EXPECT_EQ(parseDouble("1e39"), 1e39);
    EXPECT_EQ(parseDouble("1e-400"), 0.0);
    // The sign needs its own check, since -0.0 equals 0.0 in the comparison above.
    EXPECT_TRUE(std::signbit(parseDouble("-1e-400")));
    // The counterpart of the float tie in NearestFloatOfADecimal: as a double this word rounds to
    // exactly 1 + 2^-24. Rounding that double again to a float would go to even and give 1,
    // whereas parseFloat must give the next float up.
    EXPECT_EQ(parseDouble("1.000000059604644775390625001"), 1.0000000596046448);
    // The last word is just past halfway from the largest double to 2^1024, so it would round to
    // infinity.
    for (const char *word : {"1e400", "-1e400", "1.7976931348623159e308"}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(scriptErrorOf([&] { parseDouble(word); }), "number too large: " + quotedWord(word));
    }
}

// The nearest float and the nearest double to each decimal, worked out apart from this code from the decimal's
// exact value in rational arithmetic; "number too large" where the nearest is infinite. However far the exponent
// and the count of digits push each other, up to the longest word a line holds, the sum is what counts.
TEST(ParseFloat, ExponentsDigitCountsAndRangeEdgesGiveTheNearestToTheExactDecimal)
{
    // The row "1" + (kLine - 16) zeros + "e-1048560" expects exactly 1, which holds only while
    // kLine - 16 is 1048560, that is, while the limit is 1048576. If kLongestLine changes, that
    // exponent has to change with it.
    constexpr std::size_t kLine = ReplaySession::kLongestLine;
    const std::string kTooLarge = "number too large";
    // One word with the two texts readingOf should give for it: 8 hex digits as a float and 16 as
    // a double, or the reason without the quoted word.
    struct Case {
        std::string word;
        std::string asFloat;
        std::string asDouble;
    };
    // To check a row, add the exponent to the shift its digits make: "1" with 100000 zeros and
    // e-100039 is 10^-39, a subnormal float. An exponent clamped or overflowed before that sum
    // would go wrong here. Rows ending in a far-off 1 or 9 catch a parser that drops late digits:
    // 2^-150 alone rounds to zero as a float, but with a 1 after 100000 more zeros it becomes
    // 00000001.
    const Case cases[] = {
        // Exponents of +-2^31, +-2^63 and +-(2^63 - 1), and beyond 64 bits, after one digit, several, or a fraction.
        {"1e2147483647", kTooLarge, kTooLarge},
        {"1e2147483648", kTooLarge, kTooLarge},
        {"-1e2147483648", kTooLarge, kTooLarge},
        {"1e-2147483648", "00000000", "0000000000000000"},
        {"1e-2147483649", "00000000", "0000000000000000"},
        {"10e2147483648", kTooLarge, kTooLarge},
        {"0.001e-2147483648", "00000000", "0000000000000000"},
        {"123e-2147483648", "00000000", "0000000000000000"},
        {"1e9223372036854775807", kTooLarge, kTooLarge},
        {"1e+9223372036854775807", kTooLarge, kTooLarge},
        {"-1e9223372036854775807", kTooLarge, kTooLarge},
        {"10e9223372036854775807", kTooLarge, kTooLarge},
        {"-10e9223372036854775807", kTooLarge, kTooLarge},
        {"123e9223372036854775806", kTooLarge, kTooLarge},
        {"123e9223372036854775807", kTooLarge, kTooLarge},
        {"1e9223372036854775808", kTooLarge, kTooLarge},
        {"10e9223372036854775808", kTooLarge, kTooLarge},
        {"1e-9223372036854775807", "00000000", "0000000000000000"},
        {"10e-9223372036854775807", "00000000", "0000000000000000"},
        {"123e-9223372036854775808", "00000000", "0000000000000000"},
        {"0.001e9223372036854775807", kTooLarge, kTooLarge},
        {"0.001e-9223372036854775807", "00000000", "0000000000000000"},
        {"-0.001e-9223372036854775808", "80000000", "8000000000000000"},
        {"0.01e-9223372036854775807", "00000000", "0000000000000000"},
        {"10e-9223372036854775808", "00000000", "0000000000000000"},
        {"1e18446744073709551616", kTooLarge, kTooLarge},
        {"1e-18446744073709551616", "00000000", "0000000000000000"},
        {"0.001e99999999999999999999", kTooLarge, kTooLarge},
        // Zero stays zero whatever its exponent.
        {"0e9223372036854775807", "00000000", "0000000000000000"},
        {"-0e-9223372036854775808", "80000000", "8000000000000000"},
        {"0.000e9223372036854775808", "00000000", "0000000000000000"},
        // Exponents written with a thousand digits.
        {"1e" + std::string(1000, '0') + "38", "7e967699", "47d2ced32a16a1b1"},
        {"1e-" + std::string(1000, '0') + "45", "00000001", "3696d601ad376ab9"},
        {"10e" + std::string(1000, '9'), kTooLarge, kTooLarge},
        {"0.001e-" + std::string(1000, '9'), "00000000", "0000000000000000"},
        // 100,000 digits before or after the point, with exponents that undo them or go far beyond.
        {"1" + std::string(100000, '0') + "e-100000", "3f800000", "3ff0000000000000"},
        {"1" + std::string(100000, '0') + "e-100039", "000ae398", "37d5c72fb1552d83"},
        {"1" + std::string(100000, '0') + "e-99962", "7e967699", "47d2ced32a16a1b1"},
        {std::string(100000, '9') + "e-99962", "7e967699", "47d2ced32a16a1b1"},
        {std::string(100000, '9') + "e-99961", kTooLarge, "48078287f49c4a1d"},
        {"1" + std::string(100000, '0') + "e-9223372036854775807", "00000000", "0000000000000000"},
        {"123" + std::string(100000, '0') + "e9223372036854775806", kTooLarge, kTooLarge},
        {"0." + std::string(100000, '0') + "1e100001", "3f800000", "3ff0000000000000"},
        {"0." + std::string(100000, '0') + "1e100040", kTooLarge, "48078287f49c4a1d"},
        {"0." + std::string(100000, '0') + "1e9223372036854775807", kTooLarge, kTooLarge},
        {"-0." + std::string(100000, '0') + "1e-9223372036854775808", "80000000", "8000000000000000"},
        // Leading zeros by the thousand.
        {std::string(1000, '0') + "1", "3f800000", "3ff0000000000000"},
        {std::string(3000, '0') + "3.4028236e38", kTooLarge, "47effffff514a7bc"},
        {"-" + std::string(2000, '0') + ".5", "bf000000", "bfe0000000000000"},
        {std::string(1000, '0') + "10e9223372036854775807", kTooLarge, kTooLarge},
        {"0." + std::string(999, '0') + "1e1000", "3f800000", "3ff0000000000000"},
        {std::string(5000, '0') + "." + std::string(5000, '0') + "1e-9223372036854775807", "00000000", "0000000000000000"},
        // The largest float, and 2^128 - 2^103, halfway to 2^128, which rounds to even: to infinity.
        {"3.4028235e38", "7f7fffff", "47efffffe54daff8"},
        {"-3.4028235e38", "ff7fffff", "c7efffffe54daff8"},
        {"3.40282357e38", kTooLarge, "47effffff058f701"},
        {"3.4028236e38", kTooLarge, "47effffff514a7bc"},
        {"340282356779733661637539395458142568448", kTooLarge, "47effffff0000000"},
        {"-340282356779733661637539395458142568448", kTooLarge, "c7effffff0000000"},
        {"340282356779733661637539395458142568447", "7f7fffff", "47effffff0000000"},
        {"340282356779733661637539395458142568447." + std::string(100000, '9'), "7f7fffff", "47effffff0000000"},
        {"340282356779733661637539395458142568448." + std::string(99999, '0') + "1", kTooLarge, "47effffff0000000"},
        {"340282356779733661637539395458142568448." + std::string(100000, '0'), kTooLarge, "47effffff0000000"},
        // The smallest subnormal float 2^-149 and half of it, 2^-150, which rounds to even: to zero.
        {"1.4012984643248170709237295832899161312802619418765157717570682838897910826858606014866381883621"
         "2158203125e-45", "00000001", "36a0000000000000"},
        {"1.4e-45", "00000001", "369ff868bf4d956a"},
        {"7e-46", "00000000", "368ff868bf4d956a"},
        {"8e-46", "00000001", "369244ce242c5561"},
        {"7.0064923216240853546186479164495806564013097093825788587853414194489554134293030074331909418106"
         "0791015625e-46", "00000000", "3690000000000000"},
        {"-7.006492321624085354618647916449580656401309709382578858785341419448955413429303007433190941810"
         "60791015625e-46", "80000000", "b690000000000000"},
        {"7.0064923216240853546186479164495806564013097093825788587853414194489554134293030074331909418106"
         "0791015625" + std::string(100000, '0') + "1e-46", "00000001", "3690000000000000"},
        {"7.0064923216240853546186479164495806564013097093825788587853414194489554134293030074331909418106"
         "0791015624" + std::string(100000, '9') + "e-46", "00000000", "3690000000000000"},
        // The double's edges, which the heights are checked on: the largest, halfway to 2^1024, the smallest.
        {"1.7976931348623157e308", kTooLarge, "7fefffffffffffff"},
        {"179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587"
         "207096330286416692887910946555547851940402630657488671505820681908902000708383676273854845817711"
         "531764475730270069855571366959622842914819860834936475292719074168444365510704342711559699508093"
         "042880177904174497792", kTooLarge, kTooLarge},
        {"179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587"
         "207096330286416692887910946555547851940402630657488671505820681908902000708383676273854845817711"
         "531764475730270069855571366959622842914819860834936475292719074168444365510704342711559699508093"
         "042880177904174497791", kTooLarge, "7fefffffffffffff"},
        {"1e-324", "00000000", "0000000000000000"},
        {"3e-324", "00000000", "0000000000000001"},
        // 100,000 digits deciding the rounding far from the point: 1 + 2^-24 lies halfway between two floats.
        {"0." + std::string(100000, '3'), "3eaaaaab", "3fd5555555555555"},
        {std::string(100000, '1'), kTooLarge, kTooLarge},
        {"1.000000059604644775390625", "3f800000", "3ff0000010000000"},
        {"1.000000059604644775390625" + std::string(100000, '0'), "3f800000", "3ff0000010000000"},
        {"1.000000059604644775390625" + std::string(100000, '0') + "1", "3f800001", "3ff0000010000000"},
        // Words as long as a line holds.
        {"1" + std::string(kLine - 16, '0') + "e-1048560", "3f800000", "3ff0000000000000"},
        {"0." + std::string(kLine - 32, '0') + "1e9223372036854775807", kTooLarge, kTooLarge},
        {"0." + std::string(kLine - 32, '0') + "1e-9223372036854775807", "00000000", "0000000000000000"},
        {"1" + std::string(kLine - 32, '0') + "e-9223372036854775807", "00000000", "0000000000000000"},
        {"1e-" + std::string(kLine - 16, '0') + "45", "00000001", "3696d601ad376ab9"},
        {"0.001e" + std::string(kLine - 16, '9'), kTooLarge, kTooLarge},
        {"-0.001e-" + std::string(kLine - 16, '9'), "80000000", "8000000000000000"},
    };
    for (const Case &edge : cases) {
        // Words run up to about a million characters, so the trace gives the start and the length,
        // which together tell similar rows apart.
        SCOPED_TRACE(edge.word.substr(0, 60) + " (" + std::to_string(edge.word.size()) + " characters)");
        // The two readings are independent: a float taken from the double would be rounded twice
        // and miss the rows next to a tie.
        EXPECT_EQ(readingOf(parseFloat, edge.word), edge.asFloat);
        EXPECT_EQ(readingOf(parseDouble, edge.word), edge.asDouble);
    }
}

// The words here carry signs, so the range reaches below zero, and its two ends, -5 and 5, are
// accepted.
TEST(ParseInteger, OneSignAtMostAndRangeFaultsToldApart)
{
    EXPECT_EQ(parseInteger("-0", -5, 5), 0);
    EXPECT_EQ(parseInteger("+0", -5, 5), 0);
    EXPECT_EQ(parseInteger("-5", -5, 5), -5);
    EXPECT_EQ(parseInteger("+5", -5, 5), 5);
    // A form fault is reported as such even where the digits would fit the range, as in 5. or 5e0.
    for (const char *word : {"+-5", "-+5", "--5", "++5", "+ 5", "- 5", "5-", "1_0", "\xd9\xa3", "0x5", "5e0", "5.", "-"}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(scriptErrorOf([&] { parseInteger(word, -5, 5); }), "not an integer: " + quotedWord(word));
    }
    // Well-formed integers are out of range however long they are. 9223372036854775808 and
    // -9223372036854775809 lie one past either end of a signed 64-bit integer, so overflow must
    // give the range message and not "not an integer". The many zeros before the last 6 change
    // nothing.
    for (const char *word : {"6", "-6", "99999999999999999999", "-99999999999999999999", "9223372036854775808",
                             "-9223372036854775809", "0000000000000000000000000000006"}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(scriptErrorOf([&] { parseInteger(word, -5, 5); }), "value out of range -5..5: " + quotedWord(word));
    }
}

// The prefix and the digits may be in either case, and the eight digits are the float's bits, not
// a number to convert: 0x3f7fffff is just below 1.
TEST(ParseRandomValue, BitPatternsAreExactlyEightHexDigitsAfter0xOr0X)
{
    EXPECT_EQ(parseRandomValue("0X3F000000"), 0.5f);
    EXPECT_EQ(parseRandomValue("0x3f7fFfFf"), std::nextafter(1.0f, 0.0f));
    EXPECT_EQ(parseRandomValue("0x00000000"), 0.0f);
    EXPECT_TRUE(std::signbit(parseRandomValue("0x80000000"))); // minus zero lies in [0, 1) as zero does
    // Several of these have exactly eight characters after 0x, such as -3f00000 and 3f00000g, so
    // counting characters is not enough: a sign, a blank or an underscore must not pass as a
    // digit.
    for (const char *word : {"0x-3f00000", "0x+3f00000", "0x 3f00000", "0x3f00000g", "0x", "0X", "0xx3f000000",
                             "0x1p-1", "0x1.8p-1", "0x3f00_000"}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(scriptErrorOf([&] { parseRandomValue(word); }), "a bit pattern is 0x and 8 hex digits: " + quotedWord(word));
    }
    // Well-formed patterns refused for their value: -1, plus and minus infinity, a NaN and 1. A
    // NaN compares false with both bounds, so a test for "below 0 or at least 1" would let it
    // through.
    for (const char *word : {"0xbf800000", "0x7f800000", "0xff800000", "0x7fc00000", "0X3F800000"}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(scriptErrorOf([&] { parseRandomValue(word); }), "random value outside [0, 1): " + quotedWord(word));
    }
}

} // namespace
} // namespace waves
