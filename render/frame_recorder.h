#pragma once

#include "render/frame_sink.h"

#include <span>
#include <vector>

namespace waves {

/// Keeps the points of the last frame handed to it, in drawing order: what the drivers dump, and what tests and
/// benchmarks read of a frame.
class FrameRecorder final : public FrameSink {
public:
    void beginFrame() override { m_count = 0; }
    /// Keeps the run's points after those before; a run made in frameStorage() is kept where it lies.
    void drawRun(int a, int firstCell, int endCell, std::span<const FramePoint> points) override;
    void endFrame() override {}
    FramePoint *frameStorage() override;

    /// The points of the last frame, or of the frame so far while one is drawn or after it failed; none before
    /// the first frame.
    std::span<const FramePoint> points() const { return {m_points.data(), m_count}; }

private:
    /// Room for the largest frame, made when the first frame asks for it.
    std::vector<FramePoint> m_points;
    std::size_t m_count = 0;
};

} // namespace waves
