#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/dsp/valve/tube_signals.h"

namespace tmn::test {
namespace {

constexpr float kRestRates[] = {44100.0f, 48000.0f, 96000.0f};
// Volts at the plate load (or the pentode's scaled current): float rounding of a rest of 100 V and more. Without
// the rest a triode's step settles by 2 to 280 of them.
constexpr float kRestDrift = 1e-3f;

struct RestCase {
    TubeStep step;
    void (qwxTube::*rest)(float w) noexcept;
};

constexpr RestCase kRestCases[] = {{TubeStep::TriodeSag, &qwxTube::restTriodeSag},
                                   {TubeStep::Oversampled, &qwxTube::restOversampled}};

// After the rest, a second of silence leaves the step where it started: every output equals its first, on both
// channels, for every type and rate, at a full and a sagged supply.
TEST(TubeRest, SilenceKeepsARestedStepWhereItStarts) {
    for (const RestCase& c : kRestCases) {
        for (int32_t type = 0; type < kTubeTypeCount; ++type) {
            for (float rate : kRestRates) {
                for (float w : {1.0f, 0.6f}) {
                    SCOPED_TRACE(testing::Message()
                                 << tubeStepName(c.step) << " type " << type << " " << rate << " Hz, w " << w);
                    auto stage = preparedTube(tubeDefaults(type), rate);
                    ((*stage).*c.rest)(w);
                    for (int channel = 0; channel < 2; ++channel) {
                        const float first = runTubeStep(*stage, c.step, 0.0f, w, channel);
                        float drift = 0.0f;
                        for (int i = 1; i < static_cast<int>(rate); ++i)
                            drift = std::max(drift, std::fabs(runTubeStep(*stage, c.step, 0.0f, w, channel) - first));
                        EXPECT_LE(drift, kRestDrift) << "channel " << channel;
                        EXPECT_LE(std::fabs(first), kRestDrift) << "the output coupling passes no steady value";
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace tmn::test
