#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "modules/product/module_catalogue.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

// amp_09 and amp_10 at 44.1, 48 and 96 kHz: the output does not depend on how the host cuts it into blocks (state
// that a block start touches, such as the tremolo's channel alignment or the live clipper levels, carries over), and
// it stays finite.
namespace tmn::test {
namespace {

std::vector<float> renderInBlocks(const char* name, float rate, const std::vector<float>& x, int blockFrames) {
    TestEngine engine;
    qwxModuleCore* module = moduleCreatorFor(name)(&engine);
    engine.insertModule(module);
    module->setParameter(166, 10.0f);  // amp_09's tremolo depth; amp_10 refuses the id
    prepareAt(engine, *module, rate);
    return renderModuleMono(*module, x, blockFrames);
}

TEST(Amps09And10Rates, OutputIsTheSameForEveryBlockSize) {
    for (const char* name : {"amp_09", "amp_10"}) {
        for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
            const std::vector<float> x = sine(330.0f, rate, 9000, 0.4f);
            const std::vector<float> reference = renderInBlocks(name, rate, x, 256);
            for (float y : reference) {
                ASSERT_TRUE(std::isfinite(y)) << name << " at " << rate;
            }
            EXPECT_GT(rms(reference), 0.0) << name << " at " << rate;
            for (int frames : {1, 7, 64, 4096}) {
                EXPECT_EQ(renderInBlocks(name, rate, x, frames), reference)
                    << name << " at " << rate << " Hz in blocks of " << frames;
            }
        }
    }
}

}  // namespace
}  // namespace tmn::test
