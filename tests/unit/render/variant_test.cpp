/*
 * Pins each variant's name and whether it has distortion, and checks that looking a variant up by
 * its name leads back to it.
 */
#include "render/variant.h"
#include "tests/support/variant_named.h"

#include <gtest/gtest.h>

namespace waves {
namespace {

TEST(Variant, NamesAndWhatEachHas)
{
    EXPECT_EQ(variantName(Variant::Lagoon), "lagoon");
    EXPECT_EQ(variantName(Variant::Shallows), "shallows");
    EXPECT_TRUE(hasDistortion(Variant::Lagoon));
    EXPECT_FALSE(hasDistortion(Variant::Shallows));
}

TEST(Variant, EachNameGivesItsVariantAndNoOtherNameDoes)
{
    for (Variant variant : kVariants) {
        SCOPED_TRACE(variantName(variant));
        EXPECT_EQ(variantNamed(variantName(variant)), variant);
    }
    // The match is on the whole name and its case: a longer, shorter or capitalised form finds
    // nothing.
    for (const char *name : {"", "Lagoon", "lagoon-replay", "ripples", "shallow"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(variantNamed(name).has_value());
    }
}

} // namespace
} // namespace waves
