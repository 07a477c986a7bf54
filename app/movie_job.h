#pragma once

#include "movie/movie_format.h"
#include "render/variant.h"

#include <atomic>
#include <string>
#include <thread>

namespace waves {

/// A recording played into a movie on a thread of its own, as the drivers' --movie plays it: the same frames.
/// It can be cancelled, and then leaves nothing under the movie's name.
class MovieJob {
public:
    /// Starts playing the recording, a replay script, into a movie of the format at path.
    MovieJob(Variant variant, std::string recording, std::string path, MovieFormat format);
    /// Cancels the job if it still runs and waits for its thread.
    ~MovieJob();
    MovieJob(const MovieJob &) = delete;
    MovieJob &operator=(const MovieJob &) = delete;

    /// The ticks played so far.
    long ticksDone() const { return m_ticksDone.load(); }
    /// Asks the job to stop at its next line; what it wrote goes.
    void cancel() { m_cancelled = true; }
    /// Whether the job has ended: the movie written, failed or cancelled.
    bool finished() const { return m_finished.load(); }
    /// Once finished: why the movie could not be made, or empty when it was (or the job was cancelled).
    const std::string &fault() const { return m_fault; }

private:
    void run(Variant variant, const std::string &recording, const std::string &path, MovieFormat format);

    std::atomic<long> m_ticksDone = 0;
    std::atomic<bool> m_cancelled = false;
    std::atomic<bool> m_finished = false;
    std::string m_fault;
    std::thread m_thread; // last: it starts once the rest is there
};

} // namespace waves
