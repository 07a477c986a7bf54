#pragma once

#include <string_view>

namespace waves {

/// Which of the two programs is built: the variant decides the pixel-offset rule and whether the
/// "Distortion:" control exists.
enum class Variant {
    Lagoon,   ///< refraction offsets, with the "Distortion:" slider
    Shallows, ///< half the forward height difference, no distortion
};

/// Both variants, lagoon first.
inline constexpr Variant kVariants[] = {Variant::Lagoon, Variant::Shallows};

/// True for the variant with the "Distortion:" control and the refraction offsets.
constexpr bool hasDistortion(Variant variant)
{
    return variant == Variant::Lagoon;
}

/// The program's name: "lagoon" or "shallows"; the replay drivers and the tools name the variant by it too.
constexpr std::string_view variantName(Variant variant)
{
    return variant == Variant::Lagoon ? "lagoon" : "shallows";
}

} // namespace waves
