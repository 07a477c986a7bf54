#pragma once

#include "render/frame_sink.h"

#include <cstddef>

namespace waves {

/// Takes frames and keeps nothing of them but counts: the frames begun and ended, and the points of the last.
class CountingFrameSink final : public FrameSink {
public:
    void beginFrame() override
    {
        ++m_begun;
        m_points = 0;
    }
    void drawRun(int, int, int, std::span<const FramePoint> points) override { m_points += points.size(); }
    void endFrame() override { ++m_ended; }

    /// Frames begun so far.
    int begun() const { return m_begun; }
    /// Frames ended so far.
    int ended() const { return m_ended; }
    /// Points of the last frame begun.
    std::size_t points() const { return m_points; }

private:
    int m_begun = 0;
    int m_ended = 0;
    std::size_t m_points = 0;
};

} // namespace waves
