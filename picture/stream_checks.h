#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace waves {

/// Why JPEG data does not hold its whole picture: it ends before its end marker, inside a segment or inside
/// compressed pixels; nullopt when every segment is whole and the end marker is there. A JPEG decoder fills what
/// a cut-short file lacks with grey and calls that success, so the cut must be found before it decodes.
std::optional<std::string> jpegStructureFault(std::span<const std::uint8_t> bytes);

/// Why PNG data cannot give its picture: a header that claims no pixels or is damaged, a critical chunk whose
/// check sum does not match, the file cut short before its end chunk; nullopt when every chunk is whole. libpng
/// writes its own errors to standard error, so these are found before it sees the file.
std::optional<std::string> pngStructureFault(std::span<const std::uint8_t> bytes);

/// Why TIFF data cannot give its first page: a directory or the pixel strips or tiles it lists lie past the end of
/// the file, or it claims no pixels; nullopt when everything the first directory points to is in the file. libtiff
/// writes its own errors to standard error, so these are found before it sees the file.
std::optional<std::string> tiffStructureFault(std::span<const std::uint8_t> bytes);

/// Why GIF data does not hold its first picture whole: it ends before that picture's last block; nullopt when
/// the first picture is whole. Later frames are never shown, so they are not looked at. A GIF decoder shows
/// what a cut-short file lacks as transparent and calls that success.
std::optional<std::string> gifStructureFault(std::span<const std::uint8_t> bytes);

/// Why WebP data does not hold all that its header claims: the file is cut short; nullopt otherwise. The WebP
/// decoder says only that it failed.
std::optional<std::string> webpStructureFault(std::span<const std::uint8_t> bytes);

} // namespace waves
