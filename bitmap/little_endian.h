#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace waves {

/// The little-endian 16-bit value at byte at; the caller makes sure both bytes are there.
std::uint32_t readLittleEndian16(std::span<const std::uint8_t> bytes, std::size_t at);
/// The little-endian 32-bit value at byte at; the caller makes sure all four bytes are there.
std::uint32_t readLittleEndian32(std::span<const std::uint8_t> bytes, std::size_t at);

/// The big-endian 16-bit value at byte at, as other formats' fields are (PNG, JPEG, a TIFF file in "MM" order);
/// the caller makes sure both bytes are there.
std::uint32_t readBigEndian16(std::span<const std::uint8_t> bytes, std::size_t at);
/// The big-endian 32-bit value at byte at; the caller makes sure all four bytes are there.
std::uint32_t readBigEndian32(std::span<const std::uint8_t> bytes, std::size_t at);

/// Writes the low 16 bits of value little-endian at byte at; throws std::out_of_range past the end.
void putLittleEndian16(std::vector<std::uint8_t> &bytes, std::size_t at, std::uint32_t value);
/// Writes value little-endian at byte at; throws std::out_of_range past the end.
void putLittleEndian32(std::vector<std::uint8_t> &bytes, std::size_t at, std::uint32_t value);

/// Appends the low byteCount bytes of value, lowest first.
void appendLittleEndian(std::vector<std::uint8_t> &bytes, std::uint32_t value, int byteCount);

} // namespace waves
