#include "app/heap_top.h"
#include "tests/support/address_sanitizer.h"
#include "tests/support/page_faults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>
#include <unistd.h>

namespace waves {
namespace {

// Where the C library's heap ends: it grows and trims the heap there.
char *heapEnd()
{
    return static_cast<char *>(sbrk(0));
}

// A frame of every cell as the rasterizer takes it: 64 KiB blocks, kFullFrameHeap bytes of them, one after
// another, every page of each written.
constexpr std::size_t kBlockBytes = std::size_t{64} << 10;
constexpr std::size_t kFrameBytes = kFullFrameHeap;
constexpr std::size_t kPageBytes = 4096;

std::vector<void *> takeFrameBlocks()
{
    std::vector<void *> blocks;
    for (std::size_t taken = 0; taken < kFrameBytes; taken += kBlockBytes) {
        void *block = std::malloc(kBlockBytes);
        if (!block)
            break;
        for (std::size_t page = 0; page < kBlockBytes; page += kPageBytes)
            static_cast<volatile char *>(block)[page] = 1;
        blocks.push_back(block);
    }
    return blocks;
}

void freeBlocks(const std::vector<void *> &blocks)
{
    for (void *block : blocks)
        std::free(block);
}

TEST(HeapTop, AFramesBlocksFreedAtTheTopStayForTheNextFrame)
{
    if (testing::underAddressSanitizer())
        GTEST_SKIP() << "AddressSanitizer's allocator keeps no heap top of its own";
    ASSERT_TRUE(keepHeapTop());
    char *const start = heapEnd();
    const std::vector<void *> first = takeFrameBlocks();
    ASSERT_EQ(first.size() * kBlockBytes, kFrameBytes);
    char *const grown = heapEnd();
    ASSERT_GE(static_cast<std::size_t>(grown - start), kFrameBytes / 2) << "the blocks did not come from the heap's top";
    freeBlocks(first);
    EXPECT_GE(static_cast<std::size_t>(heapEnd() - start), kFrameBytes)
        << "the freed blocks went back to the system: the next frame would fault every page in again";
    const std::vector<void *> second = takeFrameBlocks();
    EXPECT_LE(heapEnd(), grown) << "the next frame took more memory from the system";
    freeBlocks(second);
}

TEST(HeapTop, AFirstFrameFindsItsMemoryFaultedInAlready)
{
    if (testing::underAddressSanitizer())
        GTEST_SKIP() << "AddressSanitizer's allocator keeps no heap top of its own";
    ASSERT_TRUE(keepHeapTop());
    faultInFullFrameHeap();
    const std::int64_t before = testing::minorPageFaults();
    const std::vector<void *> frame = takeFrameBlocks();
    const std::int64_t faults = testing::minorPageFaults() - before;
    ASSERT_EQ(frame.size() * kBlockBytes, kFrameBytes);
    freeBlocks(frame);
    // Each page is written once: without the memory faulted in, every one of them faults.
    EXPECT_LT(faults, static_cast<std::int64_t>(kFrameBytes / kPageBytes / 20)) << faults << " page faults";
}

// A second of frames that draw nothing releases the frame's memory and then gives the kept top back, not a frame
// sooner; a frame that draws starts the count again. The first frame that draws after the top was given back asks
// for it to be faulted in again, and only that one; the top is kept again for the frames after it.
TEST(HeapTop, ACalmSecondGivesTheTopBackAndTheNextFramesKeepItAgain)
{
    if (testing::underAddressSanitizer())
        GTEST_SKIP() << "AddressSanitizer's allocator keeps no heap top of its own";
    ASSERT_TRUE(keepHeapTop());
    // From a heap without a kept top, whatever the tests before left.
    ASSERT_TRUE(giveBackHeapTop());
    char *const start = heapEnd();
    int releases = 0;
    std::ptrdiff_t heldAtRelease = 0;
    HeapTopKeeper keeper([&] {
        ++releases;
        heldAtRelease = heapEnd() - start;
    });
    freeBlocks(takeFrameBlocks());
    EXPECT_FALSE(keeper.afterFrame(true)) << "the top was never given back";
    ASSERT_GE(static_cast<std::size_t>(heapEnd() - start), kFrameBytes);
    for (int frame = 1; frame < kCalmFramesBeforeGivingBack; ++frame)
        EXPECT_FALSE(keeper.afterFrame(false));
    EXPECT_FALSE(keeper.afterFrame(true));
    EXPECT_FALSE(keeper.afterFrame(false));
    EXPECT_EQ(releases, 0) << "released before a calm second";
    EXPECT_GE(static_cast<std::size_t>(heapEnd() - start), kFrameBytes) << "given back before a calm second";
    for (int frame = 1; frame < kCalmFramesBeforeGivingBack; ++frame)
        EXPECT_FALSE(keeper.afterFrame(false));
    EXPECT_EQ(releases, 1);
    EXPECT_GE(static_cast<std::size_t>(heldAtRelease), kFrameBytes)
        << "the frame's memory was released after the top went";
    EXPECT_LT(heapEnd() - start, static_cast<std::ptrdiff_t>(kFrameBytes / 4)) << "the top was not given back";
    for (int frame = 0; frame < kCalmFramesBeforeGivingBack; ++frame)
        EXPECT_FALSE(keeper.afterFrame(false));
    EXPECT_EQ(releases, 1) << "released again in the same calm";
    EXPECT_TRUE(keeper.afterFrame(true)) << "the water moves again, but no fault-in was asked for";
    EXPECT_FALSE(keeper.afterFrame(true)) << "a fault-in asked for twice";
    freeBlocks(takeFrameBlocks());
    EXPECT_GE(static_cast<std::size_t>(heapEnd() - start), kFrameBytes) << "the top is no longer kept";
}

} // namespace
} // namespace waves
