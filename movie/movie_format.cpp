/*
 * Tells a movie's format from the text after the last dot of its file name, compared in lower
 * case, and lists the accepted extensions for messages; the two lists are separate and must be
 * kept in step.
 */
#include "movie/movie_format.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace waves {

std::optional<MovieFormat> movieFormatOf(std::string_view path)
{
    // Folders are cut off first, so that a dot in one is not taken for the extension: "a.gif/clip"
    // leaves "clip", which has none.
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // A name that is all extension (".mp4") is a hidden file without one.
    if (dot == std::string_view::npos || dot == 0)
        return std::nullopt;
    std::string extension(name.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "mp4")
        return MovieFormat::Mp4;
    if (extension == "webm")
        return MovieFormat::WebM;
    if (extension == "gif")
        return MovieFormat::Gif;
    if (extension == "webp")
        return MovieFormat::WebP;
    return std::nullopt;
}

std::string_view movieExtensions()
{
    return ".mp4, .webm, .gif or .webp";
}

} // namespace waves
