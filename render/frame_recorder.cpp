/*
 * Appends each run to one buffer, which is also lent out for building runs in place.
 */
#include "render/frame_recorder.h"

#include <algorithm>

namespace waves {

void FrameRecorder::drawRun(int, int, int, std::span<const FramePoint> points)
{
    // Growing may move the buffer and invalidate pointers from frameStorage(); a run made in place
    // at the end already fits.
    if (m_points.size() < m_count + points.size())
        m_points.resize(std::max<std::size_t>(kMaxFramePoints, m_count + points.size()));
    FramePoint *const end = m_points.data() + m_count;
    if (points.data() != end)
        std::copy(points.begin(), points.end(), end);
    m_count += points.size();
}

FramePoint *FrameRecorder::frameStorage()
{
    if (m_points.empty())
        m_points.resize(kMaxFramePoints);
    return m_points.data();
}

} // namespace waves
