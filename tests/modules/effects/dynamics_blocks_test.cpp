#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "modules/product/module_catalogue.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

constexpr const char* kDynamicsModules[] = {"compressor_simple", "limiter", "compressor2", "compressor_tube"};

// A burst after silence, loud enough to compress, then a quieter tail for the release.
Channels dynamicsProgram(float rate) {
    const int count = static_cast<int>(rate / 2.0f);
    std::vector<float> left = burst(440.0f, rate, count, count / 8, count / 2, 0.8f);
    std::vector<float> right = noise(7, count, 0.05f);
    for (int i = 0; i < count; ++i) {
        left[static_cast<std::size_t>(i)] += 0.01f * right[static_cast<std::size_t>(i)];
    }
    return {left, right};
}

// The output does not depend on how the host cuts the stream into blocks, in mono and in stereo, at every rate.
TEST(DynamicsBlocks, OutputIsTheSameForEveryBlockSize) {
    for (const char* name : kDynamicsModules) {
        for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
            const Channels program = dynamicsProgram(rate);
            for (const Channels& input : {Channels{program[0]}, program}) {
                Channels reference;
                for (int frames : {4096, 1, 7, 64, 256}) {
                    TestEngine engine;
                    qwxModuleCore* module = moduleCreatorFor(name)(&engine);
                    engine.insertModule(module);
                    prepareAt(engine, *module, rate);
                    const Channels out = renderModule(*module, input, frames);
                    if (reference.empty()) {
                        reference = out;
                    } else {
                        EXPECT_EQ(out, reference)
                            << name << " at " << rate << " Hz, " << input.size() << " channels, blocks of " << frames;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace tmn::test
