#pragma once

#include "model/form1_model.h"

#include <QElapsedTimer>

namespace waves {

/// The frame cycle's millisecond counter: a monotonic clock that wall-clock changes do not move.
class SteadyClock : public TickClock {
public:
    /// A clock reading 0 now.
    SteadyClock() { m_timer.start(); }
    /// Milliseconds since the clock was made, wrapping at 32 bits.
    std::uint32_t milliseconds() override { return static_cast<std::uint32_t>(m_timer.elapsed()); }

private:
    QElapsedTimer m_timer;
};

} // namespace waves
