/*
 * A small 1 kHz tone is measured through two fresh amp_08 modules, with the feedback coefficient
 * record written as 1 and as 0 before preparation. The magnitude with feedback must be lower.
 */
#include <gtest/gtest.h>

#include "modules/amps/amp_08.h"
#include "tests/modules/amps_07_10/amp_07_08_fixture.h"

// What a player hears of amp_08's feedback loop.
namespace tmn::test {
namespace {

TEST(Amp08Feedback, FeedbackLowersASmallTone) {
    const auto magnitude = [](float factor) {
        ModuleUnderTest m("amp_08", {}, [factor](qwxModuleCore& module) {
            *dynamic_cast<LayoutModule&>(module).record<float>(offsetof(Amp08PresetData, feedbackCoefficient)) = factor;
        });
        return m.toneMagnitude(1000.0f, 1e-4f, 1.0f);
    };
    EXPECT_LT(magnitude(1.0f), magnitude(0.0f));
}

}  // namespace
}  // namespace tmn::test
