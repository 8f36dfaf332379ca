/*
 * Runs each listed pedal over the same stereo input at 44.1, 48 and 96 kHz, once in blocks of 4096
 * frames and again in blocks of 1, 7, 64 and 256, and requires exactly equal output each time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "modules/product/module_catalogue.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

// Every stomp box works sample by sample: the same input in any block size gives the same output, at every rate.
namespace tmn::test {
namespace {

// A new engine and module for each render, so no state from an earlier render reaches the next
// one.
Channels renderFresh(const char* name, float rate, const Channels& input, int blockFrames) {
    TestEngine engine;
    qwxModuleCore* module = moduleCreatorFor(name)(&engine);
    engine.insertModule(module);
    prepareAt(engine, *module, rate);
    return renderModule(*module, input, blockFrames);
}

class StompBlockIndependence : public ::testing::TestWithParam<const char*> {};

TEST_P(StompBlockIndependence, SameOutputInEveryBlockSize) {
    for (const float rate : {44100.0f, 48000.0f, 96000.0f}) {
        std::vector<float> left = sine(220.0f, rate, 9000, 0.4f);
        const std::vector<float> hiss = noise(3, 9000, 0.1f);
        for (std::size_t i = 0; i < left.size(); ++i) {
            left[i] += hiss[i];
        }
        // The 9000 frames split into 4096, 4096 and 808 for the reference, and into 1285 blocks of
        // 7 plus one of 5, so partial final blocks are covered too.
        const Channels input{left, noise(11, 9000, 0.6f)};
        const Channels whole = renderFresh(GetParam(), rate, input, 4096);
        for (const int frames : {1, 7, 64, 256}) {
            EXPECT_EQ(renderFresh(GetParam(), rate, input, frames), whole) << rate << " Hz, blocks of " << frames;
        }
    }
}

// The name generator turns each registry name into the suffix of its test.
INSTANTIATE_TEST_SUITE_P(Pedals, StompBlockIndependence,
                         ::testing::Values("ped_screamer", "ped_guvnor", "ped_bwt01", "ped_bwt03", "treblebooster"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace tmn::test
