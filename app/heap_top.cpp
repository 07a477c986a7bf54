#include "app/heap_top.h"

#include <climits>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace waves {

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

} // namespace waves
