#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "dsp/foundation/lane_form.h"
#include "modules/effects/delay.h"
#include "modules/effects/delay2.h"
#include "modules/effects/flanger.h"
#include "tests/support/lane_values.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

// Every module with a lane kernel renders the same bits in each of its forms: the plain per-sample steps, the lanes
// in the baseline instruction set and the lanes compiled for AVX2 (where the processor has it), at every rate and
// block size, on ordinary, subnormal, huge and infinite input. A NaN may differ in sign and payload.
namespace tmn::test {
namespace {

constexpr float kRates[] = {44100.0f, 48000.0f, 96000.0f};
constexpr int kBlockSizes[] = {1, 7, 64, 256, 4096};
constexpr int kFrames = 9000;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kSubnormal = std::numeric_limits<float>::denorm_min();

// A sine, then subnormals, then silence.
Channels ordinaryInput(int channels) {
    Channels input;
    for (int c = 0; c < channels; ++c) {
        std::vector<float> x = sine(c == 0 ? 220.0f : 330.0f, 48000.0f, kFrames, 0.7f);
        for (int i = kFrames / 3; i < kFrames; ++i) {
            x[static_cast<std::size_t>(i)] = i < 2 * kFrames / 3 ? kSubnormal * static_cast<float>(i % 7 - 3) : 0.0f;
        }
        input.push_back(std::move(x));
    }
    return input;
}

// Values near the top of the float range, of both signs.
Channels hugeInput(int channels) {
    Channels input;
    for (int c = 0; c < channels; ++c) {
        std::vector<float> x = sine(c == 0 ? 1000.0f : 1500.0f, 48000.0f, kFrames, 3.0e38f);
        for (int i = 0; i < kFrames; i += 97) x[static_cast<std::size_t>(i)] = -3.4e38f;
        input.push_back(std::move(x));
    }
    return input;
}

// A quiet sine with an infinity of each sign, then NaN.
Channels infiniteInput(int channels) {
    Channels input = ordinaryInput(channels);
    for (std::vector<float>& x : input) {
        x[kFrames / 4] = kInf;
        x[kFrames / 4 + 5] = -kInf;
        x[kFrames / 2] = std::numeric_limits<float>::quiet_NaN();
    }
    return input;
}

struct InputCase {
    const char* name;
    Channels (*make)(int channels);
};

constexpr InputCase kInputs[] = {{"ordinary", ordinaryInput}, {"huge", hugeInput}, {"infinite", infiniteInput}};

// A module under test: made in an engine, set up, with its form chosen.
struct ModuleCase {
    const char* name;
    std::function<Channels(LaneForm form, float rate, int blockFrames, const Channels& input)> render;
};

template <class Module>
Channels renderDelay(LaneForm form, float rate, int blockFrames, const Channels& input) {
    TestEngine engine;
    auto* module = new Module(&engine);
    engine.insertModule(module);
    prepareAt(engine, *module, rate);
    module->setParameter(delay::kDelayTimeId, 1.0f);
    module->setParameter(delay::kFeedbackId, 9.5f);
    module->setParameter(delay::kDepthId, 10.0f);
    module->setParameter(delay::kMixId, 50.0f);
    module->setLaneForm(form);
    return renderModule(*module, input, blockFrames);
}

// A flanger parameter set.
struct FlangerSettings {
    float delayMs;
    float depth;
    float feedback;
    float speed;
    float width;
};

// The defaults; a short delay whose read point reaches the samples just written; a delay below zero and a depth
// beyond the line, so that the read offset is held at both ends.
constexpr FlangerSettings kFlangerDefaults{5.0f, 6.0f, 6.0f, 0.1f, 0.0f};
constexpr FlangerSettings kFlangerShort{0.5f, 10.0f, 10.0f, 8.0f, 10.0f};
constexpr FlangerSettings kFlangerHeld{-3.0f, 400.0f, -10.0f, 40.0f, 5.0f};

template <const FlangerSettings& Settings>
Channels renderFlanger(LaneForm form, float rate, int blockFrames, const Channels& input) {
    TestEngine engine;
    auto* module = new flanger(&engine);
    engine.insertModule(module);
    prepareAt(engine, *module, rate);
    module->setParameter(flanger::kDelayId, Settings.delayMs);
    module->setParameter(flanger::kDepthId, Settings.depth);
    module->setParameter(flanger::kFeedbackId, Settings.feedback);
    module->setParameter(flanger::kSpeedId, Settings.speed);
    module->setParameter(flanger::kWidthId, Settings.width);
    module->setLaneForm(form);
    return renderModule(*module, input, blockFrames);
}

const std::vector<ModuleCase>& moduleCases() {
    static const std::vector<ModuleCase> cases{
        {"delay", renderDelay<delay>},
        {"delay2", renderDelay<delay2>},
        {"flanger, defaults", renderFlanger<kFlangerDefaults>},
        {"flanger, short delay", renderFlanger<kFlangerShort>},
        {"flanger, offset held at both ends", renderFlanger<kFlangerHeld>},
    };
    return cases;
}

TEST(LaneForms, EveryFormRendersThePlainBits) {
    for (const ModuleCase& m : moduleCases()) {
        for (const float rate : kRates) {
            for (const int blockFrames : kBlockSizes) {
                for (int channels = 1; channels <= 2; ++channels) {
                    for (const InputCase& in : kInputs) {
                        const Channels input = in.make(channels);
                        const Channels plain = m.render(LaneForm::Plain, rate, blockFrames, input);
                        for (const LaneForm form : {LaneForm::Lanes, LaneForm::WideLanes}) {
                            const Channels lanes = m.render(form, rate, blockFrames, input);
                            for (int c = 0; c < channels; ++c) {
                                const auto& p = plain[static_cast<std::size_t>(c)];
                                const auto& l = lanes[static_cast<std::size_t>(c)];
                                int first = -1;
                                for (int i = 0; i < kFrames && first < 0; ++i) {
                                    if (!sameBitsOrBothNaN(p[static_cast<std::size_t>(i)],
                                                           l[static_cast<std::size_t>(i)]))
                                        first = i;
                                }
                                EXPECT_EQ(first, -1)
                                    << m.name << ", " << in.name << " input, " << rate << " Hz, blocks of "
                                    << blockFrames << ", channel " << c << " of " << channels << ", form "
                                    << static_cast<int>(form) << ": plain "
                                    << (first < 0 ? 0.0f : p[static_cast<std::size_t>(first)]) << ", lanes "
                                    << (first < 0 ? 0.0f : l[static_cast<std::size_t>(first)]);
                            }
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace tmn::test
