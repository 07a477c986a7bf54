#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace waves {

/// Throws a PictureError saying why, when the bytes are not a bitmap that the decoder may be given: the checks
/// the decoder does not make, or makes without saying why. Everything the headers claim must be present in the
/// file and every pixel must come from it. name is the file named in the message.
void checkBitmap(const std::string &name, std::span<const std::uint8_t> bytes);

/// The same checks but for the signature, of bytes that begin as a bitmap does: the reason, or nullopt when the
/// decoder may be given them.
std::optional<std::string> bitmapStructureFault(std::span<const std::uint8_t> bytes);

} // namespace waves
