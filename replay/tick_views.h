#pragma once

#include "movie/movie_writer.h"
#include "movie/view_pipeline.h"
#include "render/view_raster.h"
#include "streams/whole_file.h"

#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace waves {

/// The view could not be written out after a tick (a frame or the movie); the message says what and why.
class ViewOutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// What takes the view after every tick of a session.
class TickViews {
public:
    virtual ~TickViews() = default;
    /// The view as the tick left it.
    virtual void viewAfterTick(const ViewRaster &view) = 0;
};

/// Every tick's view as a PNG in a folder, frame-000001.png, frame-000002.png and so on (six digits or more), each
/// exactly what `dump png` writes and, like it, whole or not at all. The frames are encoded and written by as many
/// threads as there are processors while the session goes on.
class FrameFiles final : public TickViews {
public:
    /// Makes the folder, and its parents, where missing. Throws ViewOutputError when it cannot.
    FrameFiles(std::string folder, std::vector<KeptFile> kept);

    /// Hands the view on as the next frame; throws ViewOutputError when an earlier frame could not be written.
    void viewAfterTick(const ViewRaster &view) override;
    /// Waits until every frame is written; throws ViewOutputError when one could not be.
    void finish();
    /// Removes the frames of an earlier run numbered past the last one this run wrote, so that the folder holds
    /// one run's frames; what cannot be removed stays.
    void removeEarlierRunsFrames() const;
    /// The name of frame number (from 1).
    std::string frameName(long number) const;

private:
    std::string m_folder;
    std::vector<KeptFile> m_kept;
    long m_written = 0; // handed on
    std::unique_ptr<ViewPipeline> m_writers;
};

/// Every tick's view as a frame of a movie, which takes its name when finished.
class MovieFile final : public TickViews {
public:
    /// Starts the movie; throws ViewOutputError naming the file and the reason when it cannot.
    MovieFile(const std::string &path, MovieFormat format, std::span<const KeptFile> kept);

    void viewAfterTick(const ViewRaster &view) override;
    /// Ends the movie and gives it its name; throws ViewOutputError.
    void finish();

private:
    [[noreturn]] void fail(const MovieError &error) const;

    std::string m_path;
    MovieWriter m_writer;
};

/// One line on a terminal that says how far the ticks have got: "lagoon-replay: tick 120 of 1200, 9 s left",
/// rewritten in place at most ten times a second and gone again at the end. Silent where the descriptor is no
/// terminal.
class ProgressLine final : public TickViews {
public:
    /// Progress of the given number of ticks (none when it is not known) on descriptor fd.
    ProgressLine(std::string program, std::optional<long> ticks, int fd);
    ~ProgressLine() override { clear(); }
    ProgressLine(const ProgressLine &) = delete;
    ProgressLine &operator=(const ProgressLine &) = delete;

    void viewAfterTick(const ViewRaster &view) override;
    /// Takes the line away, so that a message can follow; the next tick writes it again.
    void clear();

private:
    void write(const std::string &text) const;

    std::string m_program;
    std::optional<long> m_ticks;
    int m_fd;
    bool m_terminal;
    bool m_shown = false;
    long m_done = 0;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_lastShown;
};

/// The lines whose command is `tick` in the regular file open on fd, from its current offset on, without moving
/// the offset; nothing when fd holds no regular file or cannot be read.
std::optional<long> countTicks(int fd);

} // namespace waves
