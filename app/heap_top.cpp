#include "app/heap_top.h"

#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace waves {

namespace {

// The rasterizer's block size: below glibc's mapping threshold, so such blocks come from the heap's top.
constexpr std::size_t kRasterizerBlock = std::size_t{64} << 10;
// The smallest page size of the machines the programs run on: a store every so many bytes reaches every page.
constexpr std::size_t kPageBytes = 4096;

} // namespace

bool keepHeapTop()
{
#if defined(__GLIBC__)
    // Setting the pad fixes glibc's thresholds where they stand: it no longer raises the trimming and mapping
    // thresholds as large blocks are freed. The mapping threshold stays at 128 KiB, but a block of that size is
    // mapped only when the top cannot hold it, which with the pad kept it nearly always can.
    static_assert(kKeptHeapTop <= static_cast<std::size_t>(INT_MAX));
    return mallopt(M_TOP_PAD, static_cast<int>(kKeptHeapTop)) == 1;
#else
    return false;
#endif
}

bool giveBackHeapTop()
{
#if defined(__GLIBC__)
    malloc_trim(0);
    return true;
#else
    return false;
#endif
}

HeapTopKeeper::HeapTopKeeper(std::function<void()> releaseFrameMemory)
    : m_releaseFrameMemory(std::move(releaseFrameMemory))
{
}

bool HeapTopKeeper::afterFrame(bool drew)
{
    if (drew) {
        m_framesWithoutDrawing = 0;
        return std::exchange(m_givenBack, false);
    }
    if (++m_framesWithoutDrawing == kCalmFramesBeforeGivingBack) {
        m_releaseFrameMemory();
        m_givenBack = giveBackHeapTop();
    }
    return false;
}

void faultInFullFrameHeap()
{
    std::vector<void *> blocks;
    blocks.reserve(kFullFrameHeap / kRasterizerBlock);
    for (std::size_t taken = 0; taken < kFullFrameHeap; taken += kRasterizerBlock) {
        void *block = std::malloc(kRasterizerBlock);
        if (!block)
            break;
        // A store on every page faults it in; through volatile, as stores to memory freed right after could
        // otherwise be left out.
        for (std::size_t page = 0; page < kRasterizerBlock; page += kPageBytes)
            static_cast<volatile char *>(block)[page] = 0;
        blocks.push_back(block);
    }
    for (void *block : blocks)
        std::free(block);
}

} // namespace waves
