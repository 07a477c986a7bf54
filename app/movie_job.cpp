/*
 * Plays the recorded script line by line on a worker thread and hands the view after each tick to
 * the movie and to a counter. Cancelling sets a flag that is looked at before each line. Progress
 * and the end of the job are told through atomics.
 */
#include "app/movie_job.h"

#include "replay/replay_session.h"
#include "replay/tick_views.h"

#include <sstream>

namespace waves {

namespace {

// Counts the ticks as they are played.
class TickCount final : public TickViews {
public:
    explicit TickCount(std::atomic<long> &ticks) : m_ticks(ticks) {}
    void viewAfterTick(const ViewRaster &) override { ++m_ticks; }

private:
    std::atomic<long> &m_ticks;
};

} // namespace

MovieJob::MovieJob(Variant variant, std::string recording, std::string path, MovieFormat format)
    : m_thread([this, variant, recording = std::move(recording), path = std::move(path), format] {
          run(variant, recording, path, format);
      })
{
}

MovieJob::~MovieJob()
{
    // Without cancelling first, join would wait for the whole movie.
    cancel();
    m_thread.join();
}

void MovieJob::run(Variant variant, const std::string &recording, const std::string &path, MovieFormat format)
{
    long lineNumber = 0;
    try {
        MovieFile movie(path, format, {});
        TickCount count(m_ticksDone);
        std::ostringstream dumps; // a recording asks for none
        ReplaySession session(variant, dumps);
        session.addTickViews(movie);
        session.addTickViews(count);
        std::istringstream lines(recording);
        for (std::string line; std::getline(lines, line);) {
            if (m_cancelled)
                break;
            ++lineNumber;
            session.execute(line);
        }
        if (!m_cancelled)
            movie.finish();
    } catch (const ViewOutputError &error) {
        m_fault = error.what();
    } catch (const std::exception &error) {
        m_fault = "line " + std::to_string(lineNumber) + " of the recording cannot be played: " + error.what();
    }
    // Set last, after m_fault is written: a reader that sees true may read the fault without a
    // lock.
    m_finished = true;
}

} // namespace waves
