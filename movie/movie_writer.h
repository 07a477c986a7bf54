#pragma once

#include "movie/movie_encoder.h"
#include "movie/movie_format.h"
#include "movie/view_pipeline.h"
#include "render/view_raster.h"
#include "streams/whole_file.h"

#include <memory>
#include <span>
#include <stdexcept>
#include <string>

namespace waves {

/// A movie could not be made; the message is the reason alone, from the system or the encoder.
class MovieError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Encodes views as a movie at 20 frames a second, one frame a view, into a file that takes its name only when the
/// movie is finished: until then, and for ever when it is not, the name holds what it held (see WholeFileWriter).
/// The frames are encoded on a thread of their own while the caller makes the next ones, by the encoding module,
/// which the first movie loads (see MovieEncoder).
class MovieWriter {
public:
    /// Starts a movie of the format at path; refuses path as WholeFileWriter does and throws MovieError when the
    /// file or the encoder cannot be had.
    MovieWriter(const std::string &path, MovieFormat format, std::span<const KeptFile> kept = {});
    /// A movie not finished leaves nothing behind.
    ~MovieWriter();
    MovieWriter(const MovieWriter &) = delete;
    MovieWriter &operator=(const MovieWriter &) = delete;

    /// Hands on the view as the next frame. Throws MovieError, also for an earlier frame that failed.
    void addFrame(const ViewRaster &view);
    /// Encodes what the encoder still holds, ends the file and gives it its name. Throws MovieError, also for a
    /// movie without a frame, which no player could show.
    void finish();

private:
    std::unique_ptr<WholeFileWriter> m_file;
    std::unique_ptr<MovieEncoder> m_encoder;
    std::unique_ptr<ViewPipeline> m_pipeline; // after the encoder: it goes first, and its thread with it
    long m_frames = 0;
};

} // namespace waves
