#pragma once

#include <optional>
#include <string_view>

namespace waves {

/// The kinds of movie the programs write, each told by its file name's extension.
enum class MovieFormat {
    Mp4,  ///< .mp4: H.264 in 4:2:0, which every player plays
    WebM, ///< .webm: VP9
    Gif,  ///< .gif: an animated GIF of 256 colours
    WebP, ///< .webp: an animated WebP
};

/// The format that path's extension names, of any case; nothing for any other extension or none.
std::optional<MovieFormat> movieFormatOf(std::string_view path);

/// The extensions of every format, for messages: ".mp4, .webm, .gif or .webp".
std::string_view movieExtensions();

} // namespace waves
