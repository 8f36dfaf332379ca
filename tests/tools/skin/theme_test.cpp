#include <gtest/gtest.h>

#include "tools/skingen/theme.h"

namespace tmn::test {
namespace {

using skingen::FamilyId;

TEST(SkinTheme, CaptionsPassContrastAndSizeRules) {
    const auto& theme = skingen::theme();
    EXPECT_GE(theme.captionPixels, 11.0);
    EXPECT_GE(theme.tickNumberPixels, 10.0);
    for (const auto& family : theme.families) {
        EXPECT_GE(skingen::contrastRatio(family.caption, family.face), 7.0) << family.name;
        EXPECT_GE(skingen::contrastRatio(family.caption, family.faceDark), 7.0) << family.name;
    }
    EXPECT_LT(theme.lightX, 0.0) << "light from the left";
    EXPECT_LT(theme.lightY, 0.0) << "light from the top";
}

TEST(SkinTheme, ContrastFormulaMatchesKnownPairs) {
    EXPECT_NEAR(skingen::contrastRatio({0, 0, 0}, {1, 1, 1}), 21.0, 1e-9);
    EXPECT_NEAR(skingen::contrastRatio({0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}), 1.0, 1e-12);
}

}  // namespace
}  // namespace tmn::test
