#pragma once

#include "movie/movie_format.h"

#include <cstdint>
#include <string>

namespace waves {

/// Frames a second of every movie, one a tick of 50 ms.
inline constexpr int kMovieFrameRate = 20;

/// One movie being encoded into a file open for writing and seeking: the encoding module's side of a MovieWriter.
/// The module is loaded only when a movie is made, so that a program that makes none never maps FFmpeg's
/// libraries; nothing thrown crosses into the program, every failure comes back as false and a reason.
class MovieEncoder {
public:
    virtual ~MovieEncoder() = default;
    /// Encodes the next frame, 400 x 400 pixels of red, green and blue bytes, row after row from the top.
    virtual bool addFrame(const std::uint8_t *rgbRows, std::string &fault) = 0;
    /// Encodes what the encoder still holds and ends the file.
    virtual bool finish(std::string &fault) = 0;
};

/// The module's entry point: an encoder of the format writing into the file open on fd, or null with the reason.
using CreateMovieEncoder = MovieEncoder *(int fd, MovieFormat format, std::string &fault);

/// The entry point's name in the module.
inline constexpr char kCreateMovieEncoder[] = "wavesCreateMovieEncoder";

/// The module's file name, also its soname.
inline constexpr char kMovieEncoderModule[] = "libwaves_movie_encoder.so";

/// The module's entry point, the module loaded on the first call, from the program's own folder as installed (or
/// already there, for a program that links it); null with the reason when it cannot be loaded.
CreateMovieEncoder *movieEncoderEntry(std::string &fault);

} // namespace waves
