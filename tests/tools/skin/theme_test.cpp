/*
 * Checks the generator's theme data: minimum caption and tick number sizes, 7:1 caption contrast
 * on every family's faces, the amp plates and the glossed stomp enamels, the light direction, and
 * the contrast function itself.
 */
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
        // Each family's caption must reach 7:1 against both its face and its darker face.
        EXPECT_GE(skingen::contrastRatio(family.caption, family.face), 7.0) << family.name;
        EXPECT_GE(skingen::contrastRatio(family.caption, family.faceDark), 7.0) << family.name;
    }
    // Negative light coordinates place the light at the top left, as the messages state.
    EXPECT_LT(theme.lightX, 0.0) << "light from the left";
    EXPECT_LT(theme.lightY, 0.0) << "light from the top";
}

// Captions sit on the amplifier plates and on the stomp boxes' enamels (with their gloss): 7:1 on each, and the three
// amplifier plates differ.
TEST(SkinTheme, PlatesAndEnamelsKeepCaptionsReadable) {
    const skingen::Colour ampCaption = skingen::family(FamilyId::Amp).caption;
    for (int category : {0, 2, 4}) {
        const skingen::AmpPlate& plate = skingen::ampPlate(category);
        SCOPED_TRACE(plate.name);
        EXPECT_GE(skingen::contrastRatio(ampCaption, plate.plate), 7.0);
        EXPECT_GE(skingen::contrastRatio(ampCaption, plate.plateDark), 7.0);
    }
    // Pairwise name checks make the three plates distinct.
    EXPECT_STRNE(skingen::ampPlate(0).name, skingen::ampPlate(2).name);
    EXPECT_STRNE(skingen::ampPlate(2).name, skingen::ampPlate(4).name);
    EXPECT_STRNE(skingen::ampPlate(0).name, skingen::ampPlate(4).name);
    const skingen::Colour stompCaption = skingen::family(FamilyId::Stomp).caption;
    EXPECT_GE(skingen::enamels().size(), 5u);
    for (const skingen::Enamel& enamel : skingen::enamels()) {
        SCOPED_TRACE(enamel.name);
        // The check uses the top colour after mixing it with white by kEnamelGloss.
        const skingen::Colour glossed = skingen::mix(enamel.top, {1, 1, 1}, skingen::kEnamelGloss);
        EXPECT_GE(skingen::contrastRatio(stompCaption, glossed), 7.0);
        EXPECT_GE(skingen::contrastRatio(stompCaption, enamel.bottom), 7.0);
    }
}

TEST(SkinTheme, ContrastFormulaMatchesKnownPairs) {
    // The two extremes of the ratio: black on white gives 21, and any colour on itself gives 1.
    EXPECT_NEAR(skingen::contrastRatio({0, 0, 0}, {1, 1, 1}), 21.0, 1e-9);
    EXPECT_NEAR(skingen::contrastRatio({0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}), 1.0, 1e-12);
}

}  // namespace
}  // namespace tmn::test
