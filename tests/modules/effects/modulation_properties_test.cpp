/*
 * Renders each of four modulation effects, created by registry name in a stereo test engine, and
 * checks two properties: the output does not depend on the block size it is rendered in, and a
 * list of hostile settings still yields only finite samples. PlacedModulation builds a new engine
 * and prepared module for every render, so no state carries from one run into the next. A hostile
 * case either sets parameters directly or rewrites the module's stored preset block through
 * editStoredBlock. editStoredBlock re-prepares the module at 44100 Hz, and the render that follows
 * runs at that same rate.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "modules/effects/chorus.h"
#include "modules/effects/flanger.h"
#include "modules/effects/fx_tremolo.h"
#include "modules/effects/vibrato.h"
#include "modules/product/module_catalogue.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

// Properties the modulation effects share: the same output whatever the block size, and hostile values that end in
// finite output without a read outside a buffer.
namespace tmn::test {
namespace {

// Each name is passed to moduleCreatorFor, so it has to be a name the registry knows.
const char* const kModulationEffects[] = {"chorus", "flanger", "vibrato", "fx_tremolo"};

// A module of the registry name alone in a prepared chain, in stereo.
struct PlacedModulation {
    // The engine member is declared before module and so exists before the body runs; the module
    // is created against it, inserted into it and prepared at the given rate.
    PlacedModulation(const char* name, float rate) {
        module = moduleCreatorFor(name)(&engine);
        engine.insertModule(module);
        prepareAt(engine, *module, rate);
    }
    TestEngine engine;
    qwxModuleCore* module = nullptr;
};

TEST(ModulationEffects, BlockSizeDoesNotChangeTheOutput) {
    for (const char* name : kModulationEffects) {
        for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(rate));
            // 0.3 s of frames, e.g. 13230 at 44100 Hz.
            const int n = static_cast<int>(rate * 0.3f);
            // A tone burst on the left channel and seeded noise on the right, so the two channels
            // carry different signals.
            const Channels input{burst(440.0f, rate, n, 0, n / 3, 0.6f), noise(3, n, 0.4f)};
            PlacedModulation reference(name, rate);
            // Blocks of 64 frames give the reference; each other size is rendered by its own fresh
            // module and compared against it.
            const Channels expected = renderModule(*reference.module, input, 64);
            for (int frames : {1, 7, 256, 4096}) {
                PlacedModulation placed(name, rate);
                const Channels out = renderModule(*placed.module, input, frames);
                for (std::size_t c = 0; c < 2; ++c) {
                    for (std::size_t i = 0; i < out[c].size(); ++i) {
                        // A tolerance of 1e-30 lets only subnormal-sized differences through, so
                        // ordinary samples must match exactly.
                        ASSERT_NEAR(out[c][i], expected[c][i], 1e-30f)
                            << frames << " frames, channel " << c << ", sample " << i;
                    }
                }
            }
        }
    }
}

// A hostile setting: what it does to a prepared module before the render.
struct HostileModulationCase {
    const char* name;
    const char* module;
    std::function<void(qwxModuleCore&, TestEngine&)> apply;
};

// Copies the first sizeof(Data) bytes of the module's preset into a Data, lets the edit change
// fields, then unprepares, loads the edited block back and prepares again. This reaches values
// that the parameter setters alone may not produce.
template <class Data>
void editStoredBlock(qwxModuleCore& module, TestEngine& engine, const std::function<void(Data&)>& edit) {
    std::vector<std::uint8_t> bytes = module.OnGetPreset();
    Data data;
    std::memcpy(&data, bytes.data(), sizeof data);
    edit(data);
    module.unprepare();
    module.OnSetPreset(&data, static_cast<int>(sizeof data));
    prepareAt(engine, module, 44100.0f);
}

TEST(ModulationEffects, HostileValuesGiveFiniteOutput) {
    const HostileModulationCase cases[] = {
        {"chorus base delay beyond the buffer", "chorus",
         [](qwxModuleCore& m, TestEngine&) {
             // A base delay far past the buffer, with depth on top, so the read position has to be
             // held inside the line.
             m.setParameter(chorus::kDelayId, 1e6f);
             m.setParameter(chorus::kDepthId, 10.0f);
         }},
        {"chorus maximum delay 0", "chorus",
         [](qwxModuleCore& m, TestEngine& e) {
             editStoredBlock<ChorusPresetData>(m, e, [](ChorusPresetData& d) { d.voice.maximumDelay = 0.0f; });
         }},
        {"chorus maximum delay beyond two seconds", "chorus",
         [](qwxModuleCore& m, TestEngine& e) {
             // Besides the stored maximum delay of 1e30, the delay parameter is pushed far below
             // zero, testing both ends at once.
             editStoredBlock<ChorusPresetData>(m, e, [](ChorusPresetData& d) { d.voice.maximumDelay = 1e30f; });
             m.setParameter(chorus::kDelayId, -1e6f);
         }},
        {"flanger base delay beyond the buffer", "flanger",
         [](qwxModuleCore& m, TestEngine&) { m.setParameter(flanger::kDelayId, 1e6f); }},
        {"tremolo rate 0", "fx_tremolo",
         [](qwxModuleCore& m, TestEngine&) { m.setParameter(fx_tremolo::kSpeedId, 0.0f); }},
        {"tremolo rate 1e30", "fx_tremolo",
         [](qwxModuleCore& m, TestEngine&) { m.setParameter(fx_tremolo::kSpeedId, 1e30f); }},
        {"plain tremolo rate 1e30", "fx_tremolo",
         [](qwxModuleCore& m, TestEngine&) {
             // With the tube switch off, the same extreme rate runs through the module's other
             // path.
             m.setSwitchParameter(fx_tremolo::kTubeId, false);
             m.setParameter(fx_tremolo::kSpeedId, 1e30f);
         }},
        {"stored tremolo rate 1e30", "fx_tremolo",
         [](qwxModuleCore& m, TestEngine& e) {
             editStoredBlock<FxTremoloPresetData>(m, e, [](FxTremoloPresetData& d) { d.tremolo.rate = 1e30f; });
         }},
        {"vibrato rate 0", "vibrato", [](qwxModuleCore& m, TestEngine&) { m.setParameter(vibrato::kSpeedId, 0.0f); }},
        {"vibrato rate 1e30", "vibrato",
         [](qwxModuleCore& m, TestEngine&) { m.setParameter(vibrato::kSpeedId, 1e30f); }},
        {"plain vibrato rate 1e30", "vibrato",
         [](qwxModuleCore& m, TestEngine&) {
             m.setSwitchParameter(vibrato::kTubeId, false);
             m.setParameter(vibrato::kSpeedId, 1e30f);
         }},
        {"stored vibrato rate 1e30", "vibrato",
         [](qwxModuleCore& m, TestEngine& e) {
             editStoredBlock<VibratoPresetData>(m, e, [](VibratoPresetData& d) { d.modulation.rate = 1e30f; });
         }},
    };
    for (const HostileModulationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new module at 44100 Hz, matching the rate editStoredBlock
        // prepares at.
        PlacedModulation placed(c.module, 44100.0f);
        c.apply(*placed.module, placed.engine);
        // 8192 frames in blocks of 256: noise on the left, a 300 Hz sine on the right.
        const Channels out =
            renderModule(*placed.module, {noise(5, 8192, 0.8f), sine(300.0f, 44100.0f, 8192, 0.8f)}, 256);
        for (const std::vector<float>& channel : out) {
            for (float sample : channel) {
                // Only finiteness is checked; the level of the output is not.
                ASSERT_TRUE(std::isfinite(sample));
            }
        }
    }
}

}  // namespace
}  // namespace tmn::test
