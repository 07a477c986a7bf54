// The headers' fields: lowest byte first, read and written in place or appended; a write past the end throws.
#include "bitmap/little_endian.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace waves {
namespace {

TEST(LittleEndian, FieldsAreWrittenAndReadLowestByteFirst)
{
    std::vector<std::uint8_t> bytes(8, 0xee);
    putLittleEndian32(bytes, 1, 0x12345678);
    putLittleEndian16(bytes, 5, 0xabcdef); // the low 16 bits only
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xee, 0x78, 0x56, 0x34, 0x12, 0xef, 0xcd, 0xee}));
    EXPECT_EQ(readLittleEndian32(bytes, 1), 0x12345678u);
    EXPECT_EQ(readLittleEndian16(bytes, 5), 0xcdefu);
    EXPECT_EQ(readLittleEndian32(bytes, 4), 0xeecdef12u);
    appendLittleEndian(bytes, 0x00c0ffee, 3);
    appendLittleEndian(bytes, 0xffffffff, 0);
    EXPECT_EQ(bytes.size(), 11u);
    EXPECT_EQ(readLittleEndian16(bytes, 8), 0xffeeu);
    EXPECT_EQ(bytes[10], 0xc0);
}

// Other formats' fields, highest byte first, read from any place, the highest bit kept.
TEST(BigEndian, FieldsAreReadHighestByteFirst)
{
    const std::vector<std::uint8_t> bytes{0x12, 0x34, 0x56, 0x78, 0x9a, 0xff};
    const std::pair<std::size_t, std::uint32_t> shorts[] = {{0, 0x1234}, {1, 0x3456}, {4, 0x9aff}};
    const std::pair<std::size_t, std::uint32_t> longs[] = {{0, 0x12345678}, {1, 0x3456789a}, {2, 0x56789aff}};
    for (const auto &[at, value] : shorts) {
        SCOPED_TRACE(at);
        EXPECT_EQ(readBigEndian16(bytes, at), value);
    }
    for (const auto &[at, value] : longs) {
        SCOPED_TRACE(at);
        EXPECT_EQ(readBigEndian32(bytes, at), value);
    }
}

// A field that ends at the last byte fits; one a byte further throws.
TEST(LittleEndian, AWritePastTheEndThrows)
{
    std::vector<std::uint8_t> bytes(6, 0);
    EXPECT_THROW(putLittleEndian32(bytes, 3, 1), std::out_of_range);
    EXPECT_THROW(putLittleEndian16(bytes, 5, 1), std::out_of_range);
    EXPECT_NO_THROW(putLittleEndian32(bytes, 0, 0x04030201));
    EXPECT_NO_THROW(putLittleEndian16(bytes, 4, 0x0605));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(bytes.size(), 6u);
}

} // namespace
} // namespace waves
