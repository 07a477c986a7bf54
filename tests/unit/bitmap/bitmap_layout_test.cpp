// The size of a stored row: its pixels' bits rounded up to whole 32-bit words.
#include "bitmap/bitmap_layout.h"

#include <gtest/gtest.h>

#include <tuple>

namespace waves {
namespace {

TEST(BmpRowBytes, PadsEveryRowToWholeWords)
{
    const std::tuple<std::uint64_t, std::uint64_t, std::uint64_t> cases[] = {
        {1, 1, 4},   {32, 1, 4},  {33, 1, 8},  {7, 4, 4},     {9, 4, 8},          {3, 8, 4},
        {5, 8, 8},   {1, 16, 4},  {3, 16, 8},  {3, 24, 12},   {4, 24, 12},        {5, 24, 16},
        {400, 24, 1200}, {1, 32, 4}, {0, 24, 0}, {100000, 32, 400000}, {0xffffffff, 32, 0x3fffffffc},
    };
    for (const auto &[width, bitCount, bytes] : cases) {
        SCOPED_TRACE(std::to_string(width) + " pixels of " + std::to_string(bitCount) + " bits");
        EXPECT_EQ(bmpRowBytes(width, bitCount), bytes);
    }
}

} // namespace
} // namespace waves
