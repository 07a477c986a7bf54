#pragma once

#include "render/variant.h"

#include <optional>
#include <string_view>

namespace waves {

/// The variant of that name, as the test tools take it on their command lines, or none when the name is neither
/// program's.
constexpr std::optional<Variant> variantNamed(std::string_view name)
{
    for (Variant variant : kVariants)
        if (variantName(variant) == name)
            return variant;
    return std::nullopt;
}

} // namespace waves
