/*
 * Each comparison renders two fresh amp_07 modules and compares their full warm renders for exact
 * equality or inequality. One module takes a list of knob and switch settings, and the other
 * optionally an edit that writes the feedback coefficient record before preparation. Switching
 * type, moving knobs and setting the coefficient are checked this way only by their audible
 * effect.
 */
#include <gtest/gtest.h>

#include <vector>

#include "modules/amps/amp_07.h"
#include "tests/modules/amps_07_10/amp_07_08_fixture.h"

// What a player hears of amp_07's feedback loop and channel routing: two settings of fresh modules compared after a
// warm-up.
namespace tmn::test {
namespace {

constexpr int kAmp07BassId = 1;
constexpr int kAmp07DriveId = 23;
constexpr int kAmp07GainId = 106;
constexpr int kPresenceId = 199;
constexpr int kAmp07TypeIds[] = {180, 181, 182, 183, 198};

// Builds the switch setting that turns on type `type`, indexed like kAmp07TypeIds.
ModuleSetting amp07TypeSwitch(int type) { return {kAmp07TypeIds[type], 1.0f, true}; }

// Returns an edit that overwrites the feedback coefficient record, to be applied before the module
// is prepared.
ModuleEdit feedbackFactor(float factor) {
    return [factor](qwxModuleCore& m) {
        *dynamic_cast<LayoutModule&>(m).record<float>(offsetof(Amp07PresetData, feedbackCoefficient)) = factor;
    };
}

// Each call makes its own module, so two renders never share state; the default edit is empty.
std::vector<float> renderWith(const std::vector<ModuleSetting>& settings, const ModuleEdit& edit = {}) {
    ModuleUnderTest m("amp_07", settings, edit);
    return warmRender(m);
}

// In type A with the coefficient at 0, presence 0 and 10 must render identically.
TEST(Amp07Feedback, WithoutFeedbackPresenceIsSilentInTypeA) {
    EXPECT_EQ(renderWith({{kPresenceId, 0.0f}}, feedbackFactor(0.0f)),
              renderWith({{kPresenceId, 10.0f}}, feedbackFactor(0.0f)));
}

TEST(Amp07Feedback, FeedbackLowersASmallTone) {
    const auto magnitude = [](float factor) {
        ModuleUnderTest m("amp_07", {}, feedbackFactor(factor));
        // The small 1e-4 amplitude keeps the tone in the stages' near-linear range.
        return m.toneMagnitude(1000.0f, 1e-4f, 1.0f);
    };
    EXPECT_LT(magnitude(1.0f), magnitude(0.0f));
}

// Types C and D run without feedback: the factor changes nothing there, and the output everywhere else.
TEST(Amp07Feedback, FactorActsOnlyInTheTypesWithFeedback) {
    // Indexed by type: C and D are false, so their two renders must match, while A, B and E must
    // differ.
    const bool hasFeedback[] = {true, true, false, false, true};
    for (int type = 0; type < 5; ++type) {
        const bool same = renderWith({amp07TypeSwitch(type)}, feedbackFactor(1.0f)) ==
                          renderWith({amp07TypeSwitch(type)}, feedbackFactor(0.5f));
        EXPECT_EQ(same, !hasFeedback[type]) << "type " << type;
    }
}

TEST(Amp07Routing, RedKnobsLeaveTypeAUntouched) {
    const std::vector<ModuleSetting> visitRed = {
        amp07TypeSwitch(amp_07::kTypeD), {kAmp07BassId, 9.0f}, {kAmp07GainId, 9.0f},
        {kAmp07DriveId, 1.0f},           {kPresenceId, 8.0f},  amp07TypeSwitch(0)};
    EXPECT_EQ(renderWith({}), renderWith(visitRed));
}

TEST(Amp07Routing, RedPresenceActsThroughItsShelfWithoutFeedback) {
    const std::vector<ModuleSetting> typeD = {amp07TypeSwitch(amp_07::kTypeD)};
    // In type D, presence still changes the sound with the coefficient at 0, so it acts through a
    // path other than feedback.
    EXPECT_NE(renderWith(withSetting(typeD, {kPresenceId, 0.0f}), feedbackFactor(0.0f)),
              renderWith(withSetting(typeD, {kPresenceId, 10.0f}), feedbackFactor(0.0f)));
}

}  // namespace
}  // namespace tmn::test
