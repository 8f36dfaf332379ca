#include <gtest/gtest.h>

#include <cstdint>

#include "modules/family/plain_stage_steps.h"
#include "tests/dsp/valve/tube_lane_check.h"
#include "tests/dsp/valve/tube_signals.h"

namespace tmn::test {
namespace {

// A plain stage step: its lane form and its channel form.
struct PlainStep {
    const char* name;
    __m128 (*lanes)(qwxTube&, __m128);
    float (*channel)(qwxTube&, float, int);
};

constexpr PlainStep kPlainSteps[] = {
    {"triode", plainStereoTriodeStep, plainTriodeStep},
    {"oversampled", plainStereoOversampledStep, plainOversampledStep},
};

// Each plain step's lane form equals its channel form to the bit in both lanes, for stages driven into the table's
// ends and beyond (huge values, infinities, NaN at the end) and for linear stages fed subnormal noise.
TEST(PlainStageSteps, LaneFormsEqualTheChannelSteps) {
    struct PlainStepCase {
        std::int32_t type;
        bool linear;
        float rate;
        float amplitude;
    };
    constexpr PlainStepCase kCases[] = {
        {kTube12AX7Syl, false, 44100.0f, 0.5f},  {kTube12AX7Syl, false, 96000.0f, 60.0f},
        {kTube12AT7, true, 48000.0f, 2.0f},      {kTube7025, false, 48000.0f, 8.0f},
        {kTube12AX7Syl, true, 44100.0f, 1e-39f},
    };
    for (const PlainStep& step : kPlainSteps) {
        for (const PlainStepCase& c : kCases) {
            SCOPED_TRACE(testing::Message() << step.name << " " << c.type << " " << c.rate << " " << c.amplitude);
            TubeParameters record = tubeDefaults(c.type);
            record.linearSwitch = c.linear ? kSwitchOn : 0;
            expectLanesEqualChannelSteps(
                record, c.rate, c.amplitude, [&step](qwxTube& stage, __m128 x, __m128) { return step.lanes(stage, x); },
                [&step](qwxTube& stage, float x, float, int channel) { return step.channel(stage, x, channel); });
        }
    }
}

}  // namespace
}  // namespace tmn::test
