/*
 * Appends a copy of each run, whose buffer the renderer reuses.
 */
#include "render/frame_recorder.h"

namespace waves {

void FrameRecorder::drawRun(int, int, int, std::span<const FramePoint> points)
{
    m_points.insert(m_points.end(), points.begin(), points.end());
}

} // namespace waves
