#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "tests/support/example_module/example_module.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

// The guide's example module against its reference figures: left and right become mid plus and minus the side signal
// times width / 5, both turned over while the polarity is inverted.
namespace tmn::test {
namespace {

struct FxWidthCase {
    float width;
    bool invert;
    float left;   // output for the input (0.5, -0.25)
    float right;  //
};

TEST(FxWidth, MidAndSideAtEveryRateAndBlockSize) {
    // mid 0.125, side 0.375 for the input (0.5, -0.25)
    const FxWidthCase cases[] = {
        {5.0f, false, 0.5f, -0.25f},      {0.0f, false, 0.125f, 0.125f}, {10.0f, false, 0.875f, -0.625f},
        {2.5f, false, 0.3125f, -0.0625f}, {5.0f, true, -0.5f, 0.25f},    {0.0f, true, -0.125f, -0.125f},
    };
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        for (int frames : {1, 7, 64, 256, 4096}) {
            for (const FxWidthCase& c : cases) {
                SCOPED_TRACE(testing::Message() << rate << " Hz, " << frames << " frames, width " << c.width
                                                << (c.invert ? ", inverted" : ""));
                TestEngine engine;
                auto* module = new fx_width(&engine);
                engine.insertModule(module);
                module->setParameter(fx_width::kWidthId, c.width);
                module->setSwitchParameter(fx_width::kInvertId, c.invert);
                prepareAt(engine, *module, rate);
                const Channels output =
                    renderModule(*module, {std::vector<float>(4100, 0.5f), std::vector<float>(4100, -0.25f)}, frames);
                EXPECT_FLOAT_EQ(output[0].back(), c.left);
                EXPECT_FLOAT_EQ(output[1].back(), c.right);
                EXPECT_FLOAT_EQ(output[0].front(), c.left);
            }
        }
    }
}

TEST(FxWidth, AMonoBlockOnlyTurnsThePolarityAndLeavesChannelOneAlone) {
    TestEngine engine;
    auto* module = new fx_width(&engine);
    engine.insertModule(module);
    module->setParameter(fx_width::kWidthId, 0.0f);
    module->setSwitchParameter(fx_width::kInvertId, true);
    std::vector<float> left(64, 0.5f);
    std::vector<float> right(64, 0.75f);
    float* channels[] = {left.data(), right.data()};
    module->OnProcess(channels, 64, 1);
    EXPECT_EQ(left.back(), -0.5f);
    EXPECT_EQ(right.back(), 0.75f);
}

// A stored width word beyond the knob's ends counts as the nearer end; a non-finite one takes the coded default.
TEST(FxWidth, StoredWidthWordsOutsideTheKnobAreLimited) {
    const struct {
        float word;
        float sideGain;
    } rows[] = {{-1e30f, 0.0f},
                {20.0f, 2.0f},
                {1e30f, 2.0f},
                {std::numeric_limits<float>::quiet_NaN(), 1.0f},
                {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const auto& row : rows) {
        TestEngine engine;
        auto* module = new fx_width(&engine);
        engine.insertModule(module);
        FxWidthPresetData block{};
        block.width = row.word;
        module->OnSetPreset(&block, sizeof block);
        prepareAt(engine, *module, 48000.0f);
        EXPECT_EQ(module->sideGain(), row.sideGain) << row.word;
    }
}

}  // namespace
}  // namespace tmn::test
