#pragma once

#include "render/view_raster.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace waves {

/// Views handed from a session to threads that write them out while the session goes on: each view is copied in,
/// numbered from 1 in the order given, and taken by the first free thread; at most a few wait, so that memory
/// stays bounded when writing is slower than the session. One thread takes the views in order.
class ViewPipeline {
public:
    /// What a thread does with view number n; it may throw, and the first error reaches the session.
    using Work = std::function<void(long n, const ViewRaster &view)>;

    /// threads at least 1; capacity views may wait.
    ViewPipeline(int threads, std::size_t capacity, Work work);
    /// Drops the views not yet taken and waits for those being written.
    ~ViewPipeline();
    ViewPipeline(const ViewPipeline &) = delete;
    ViewPipeline &operator=(const ViewPipeline &) = delete;

    /// Hands on a copy of view, waiting while the queue is full; rethrows a thread's first error.
    void push(const ViewRaster &view);
    /// Waits until every view handed on is written; rethrows a thread's first error.
    void finish();

private:
    void run();
    void rethrow();

    Work m_work;
    std::size_t m_capacity;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::pair<long, ViewRaster>> m_waiting;
    std::vector<ViewRaster> m_spare; // copies that went through, reused instead of allocated again
    long m_pushed = 0;
    int m_busy = 0;
    bool m_stopping = false;
    std::exception_ptr m_error;
    std::vector<std::thread> m_threads;
};

} // namespace waves
