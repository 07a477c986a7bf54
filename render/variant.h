#pragma once

namespace waves {

/// Which of the two programs is built: the variant decides the pixel-offset rule and whether the
/// "Distortion:" control exists.
enum class Variant {
    Lagoon,   ///< refraction offsets, with the "Distortion:" slider
    Shallows, ///< half the forward height difference, no distortion
};

constexpr bool hasDistortion(Variant variant)
{
    return variant == Variant::Lagoon;
}

} // namespace waves
