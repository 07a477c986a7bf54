#pragma once

#include "render/frame_point.h"

#include <span>
#include <type_traits>

namespace waves {

/// Takes a frame's points while the renderer computes them: the frame begins, its cells arrive a run of one cell
/// column at a time, in drawing order, and it ends. The points are handed on while they are fresh in the cache
/// instead of being kept for the frame: the window draws each run at once, the drivers record it.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    /// A frame begins; its runs follow, over what earlier frames left.
    virtual void beginFrame() = 0;
    /// The points of the run of cells (a, firstCell..endCell-1), 25 a cell, firstCell < endCell: point i of a cell
    /// (a, b) lies on pixel (5a + i / 5, 5b + i % 5). The span is valid during the call only.
    virtual void drawRun(int a, int firstCell, int endCell, std::span<const FramePoint> points) = 0;
    /// The frame is complete; also called when computing it failed part way, the runs before the failure handed
    /// on, before the error goes on.
    virtual void endFrame() = 0;
    /// Where a sink that keeps the whole frame keeps it: room for kMaxFramePoints points, into which the renderer
    /// makes each run in place, right after the one before, so that drawRun's span already lies where it is kept.
    /// Null, the default, for a sink that keeps no frame: the runs then come from the renderer's own buffer.
    virtual FramePoint *frameStorage() { return nullptr; }
};

/// Calls drawRuns, which hands a frame's runs to the sink, between the sink's beginFrame and endFrame, and returns
/// what it returns; should it throw, the frame is ended before the error goes on.
template <typename DrawRuns>
std::invoke_result_t<DrawRuns &> drawFramed(FrameSink &sink, DrawRuns &&drawRuns)
{
    sink.beginFrame();
    std::invoke_result_t<DrawRuns &> drawn{};
    try {
        drawn = drawRuns();
    } catch (...) {
        sink.endFrame();
        throw;
    }
    sink.endFrame();
    return drawn;
}

} // namespace waves
