#pragma once

#include <cstddef>
#include <functional>

namespace waves {

/// Bytes of the heap that Mesa's software rasterizer takes for the points of a frame of every cell, in blocks of
/// 64 KiB that it frees as the next frame begins: about 23 MB.
// Sized by the page faults of the busy tick that follows a calm window (bench/lagoon_tick_run.sh), with this much
// faulted in when the water moves again and with less: bench/results.md, Tuning constants.
inline constexpr std::size_t kFullFrameHeap = std::size_t{23} << 20;

/// Bytes of freed memory that the C library keeps at the top of the heap instead of giving them back to the
/// system; see keepHeapTop.
// A frame's blocks lie at the top of the heap, so the C library gave them back to the system after every busy
// frame and the next frame faulted every page in again. Sized by the page faults of a busy tick
// (bench/lagoon_tick_run.sh) for several sizes, in bench/results.md, Tuning constants; scripts/bench.sh fails when
// keeping the top stops paying (gl_bench BM_WorstCaseTickInWindow's faults, with and without it).
inline constexpr std::size_t kKeptHeapTop = std::size_t{24} << 20;

/// Makes the C library keep kKeptHeapTop bytes at the top of the heap, and take as much more whenever it grows it.
/// Call it first, before the toolkit allocates anything. False where the C library has no such setting (under
/// AddressSanitizer's allocator, say), which changes nothing else.
bool keepHeapTop();

/// Gives the heap's free pages back to the system, its top among them; the top kept by keepHeapTop grows again with
/// the next frame that draws. False where the C library has no such call, which changes nothing.
bool giveBackHeapTop();

/// The frames in a row that draw nothing after which the heap's top is given back: a second of calm water.
inline constexpr int kCalmFramesBeforeGivingBack = 20;

/// Keeps the heap's top while the water moves and gives it back once it is calm: a busy tick finds the rasterizer's
/// memory ready, and a calm window holds only the memory it uses.
class HeapTopKeeper {
public:
    /// releaseFrameMemory makes whatever still holds the last drawn frame's memory free it; it runs just before the
    /// top is given back, as memory in use cannot be.
    explicit HeapTopKeeper(std::function<void()> releaseFrameMemory);

    /// Told after every frame whether it drew anything; the kCalmFramesBeforeGivingBack-th frame in a row that drew
    /// nothing releases the frame's memory and gives the heap's top back. True for the first frame that draws after
    /// that: the frames that follow will need the top again, and the caller faults it in (faultInFullFrameHeap)
    /// where that costs them nothing, instead of their taking the faults page by page while they draw.
    [[nodiscard]] bool afterFrame(bool drew);

private:
    std::function<void()> m_releaseFrameMemory;
    int m_framesWithoutDrawing = 0;
    bool m_givenBack = false;
};

/// Takes kFullFrameHeap bytes from the top of this thread's heap in blocks as the rasterizer's, writes them and
/// frees them: with the top kept, the full frames drawn on this thread next then find their memory ready instead of
/// faulting it in.
void faultInFullFrameHeap();

} // namespace waves
