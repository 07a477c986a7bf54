/*
 * Converts integers to and from bytes by shifting, so results don't depend on the machine's byte
 * order; the 32-bit forms combine two 16-bit halves.
 */
#include "bitmap/little_endian.h"

namespace waves {

std::uint32_t readLittleEndian16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8;
}

std::uint32_t readLittleEndian32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    // Shift binds tighter than |, so only the upper half moves: bytes 78 56 34 12 give 0x5678 |
    // 0x1234 << 16 = 0x12345678.
    return readLittleEndian16(bytes, at) | readLittleEndian16(bytes, at + 2) << 16;
}

std::uint32_t readBigEndian16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at]) << 8 | static_cast<std::uint32_t>(bytes[at + 1]);
}

std::uint32_t readBigEndian32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return readBigEndian16(bytes, at) << 16 | readBigEndian16(bytes, at + 2);
}

void putLittleEndian16(std::vector<std::uint8_t> &bytes, std::size_t at, std::uint32_t value)
{
    bytes.at(at) = static_cast<std::uint8_t>(value);
    bytes.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

void putLittleEndian32(std::vector<std::uint8_t> &bytes, std::size_t at, std::uint32_t value)
{
    // The low half goes first, so a throw on the high half leaves it already written.
    putLittleEndian16(bytes, at, value);
    putLittleEndian16(bytes, at + 2, value >> 16);
}

void appendLittleEndian(std::vector<std::uint8_t> &bytes, std::uint32_t value, int byteCount)
{
    // byteCount must not exceed 4, as shifting a 32-bit value by 32 is undefined; 0x112233 with 3
    // appends 33 22 11.
    for (int i = 0; i < byteCount; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

} // namespace waves
