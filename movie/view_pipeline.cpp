/*
 * Runs the work on queued views in threads that share one mutex, one condition, the queue, a busy
 * count and the first error. push queues a copy, run takes it out, works with the mutex released
 * and keeps the buffer for a later push.
 */
#include "movie/view_pipeline.h"

#include <algorithm>

namespace waves {

ViewPipeline::ViewPipeline(int threads, std::size_t capacity, Work work) : m_work(std::move(work)), m_capacity(capacity)
{
    for (int i = 0; i < std::max(threads, 1); ++i)
        m_threads.emplace_back([this] { run(); });
}

ViewPipeline::~ViewPipeline()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_waiting.clear();
    }
    m_changed.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
}

void ViewPipeline::rethrow()
{
    if (m_error)
        std::rethrow_exception(m_error);
}

void ViewPipeline::push(const ViewRaster &view)
{
    std::unique_lock lock(m_mutex);
    // An error ends the wait too, even with the queue full; it is never cleared, so each later
    // push or finish throws it again.
    m_changed.wait(lock, [this] { return m_error || m_waiting.size() < m_capacity; });
    rethrow();
    if (m_spare.empty()) {
        m_waiting.emplace_back(++m_pushed, view);
    } else {
        // A view a thread is done with takes the copy into the buffer it already has.
        ViewRaster copy = std::move(m_spare.back());
        m_spare.pop_back();
        copy = view;
        m_waiting.emplace_back(++m_pushed, std::move(copy));
    }
    lock.unlock();
    // Wakes all, because callers and threads wait on the same condition and a single wake could
    // reach one that cannot go on.
    m_changed.notify_all();
}

void ViewPipeline::finish()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_error || (m_waiting.empty() && m_busy == 0); });
    rethrow();
}

void ViewPipeline::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
        if (m_stopping)
            return;
        auto [number, view] = std::move(m_waiting.front());
        m_waiting.pop_front();
        // Counted before the mutex is released: finish would otherwise see an empty queue and
        // return with this view still in work.
        ++m_busy;
        lock.unlock();
        m_changed.notify_all();
        std::exception_ptr error;
        try {
            m_work(number, view);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        --m_busy;
        if (error && !m_error)
            m_error = error;
        m_spare.push_back(std::move(view));
        m_changed.notify_all();
    }
}

} // namespace waves
