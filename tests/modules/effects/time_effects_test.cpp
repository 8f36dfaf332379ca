/*
 * Tests the effects named in kTimeEffects for shared properties: no subnormal value in their
 * internal state after a burst and ten seconds of silence, output independent of the block size,
 * and finite output with line capacities within the cap after hostile stored values. The
 * countSubnormal overloads walk from a whole core down through its filters, stages and buffers to
 * single floats. Each returns how many subnormal values it found, and the sums are required to be
 * zero. Every run places its module in its own test engine, so no state passes between runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "dsp/foundation/integer_conversions.h"
#include "modules/effects/delay.h"
#include "modules/effects/fx_02.h"
#include "modules/effects/fx_volume.h"
#include "modules/effects/reverb_2.h"
#include "modules/family/preset_layout.h"
#include "modules/product/module_catalogue.h"
#include "tests/modules/effects/time_effect_fixture.h"

// Properties every time effect shares: no subnormal state after a long silence, the same output whatever the block
// size, and hostile stored values that end in finite output.
namespace tmn::test {
namespace {

const char* const kTimeEffects[] = {"delay", "delay2", "stereo_delay", "reverb_2", "fx_02", "fx_volume"};

// Counts 1 only for FP_SUBNORMAL; zero, normal, infinite and NaN values count 0.
int countSubnormal(float v) { return std::fpclassify(v) == FP_SUBNORMAL ? 1 : 0; }

int countSubnormal(const std::vector<float>& values) {
    int count = 0;
    for (float v : values) {
        count += countSubnormal(v);
    }
    return count;
}

// Two channels with four states each, eight values in all.
int countSubnormal(const qwxGenfilter& f) {
    int count = 0;
    for (int c = 0; c < 2; ++c) {
        count += countSubnormal(f.stateX1(c)) + countSubnormal(f.stateX2(c)) + countSubnormal(f.stateY1(c)) +
                 countSubnormal(f.stateY2(c));
    }
    return count;
}

int countSubnormal(const ModulatedDelayStage& stage) {
    return countSubnormal(stage.buffer(0)) + countSubnormal(stage.buffer(1)) + countSubnormal(stage.inputFilter()) +
           countSubnormal(stage.outputFilter()) + countSubnormal(stage.tapeFilter());
}

// Comb and allpass slots can be null and are then skipped.
int countSubnormal(const qwxReverbchannel& core) {
    int count = countSubnormal(core.inputFilter()) + countSubnormal(core.preStage());
    for (int k = 0; k < qwxReverbchannel::kCombs; ++k) {
        if (const qwxAllpass* comb = core.comb(k)) {
            count += countSubnormal(comb->inputBuffer()) + countSubnormal(comb->outputBuffer());
        }
    }
    for (int k = 0; k < qwxReverbchannel::kAllpasses; ++k) {
        if (const qwxAllpass* allpass = core.allpass(k)) {
            count += countSubnormal(allpass->inputBuffer()) + countSubnormal(allpass->outputBuffer());
        }
    }
    return count;
}

// Adds the colour filter, then, for each of the two channels, its loop memory and all kStages
// stage states.
int countSubnormal(const qwxPhaser& phaser) {
    int count = countSubnormal(phaser.colourFilter());
    for (int c = 0; c < 2; ++c) {
        count += countSubnormal(phaser.loopMemory(c));
        for (int s = 0; s < qwxPhaser::kStages; ++s) {
            count += countSubnormal(phaser.stageState(c, s));
        }
    }
    return count;
}

// After a burst and ten seconds of silence, with flush-to-zero off, no state of the cores is subnormal.
TEST(TimeEffects, NoSubnormalStateAfterLongSilence) {
    constexpr float rate = 44100.0f;
    // 10.5 s at 44100 Hz is 463050 samples. The burst occupies the first 22050, half a second, and
    // the rest is silence.
    std::vector<float> x(static_cast<std::size_t>(rate * 10.5f), 0.0f);
    const std::vector<float> hit = burst(300.0f, rate, 22050, 0, 22050, 0.8f);
    std::copy(hit.begin(), hit.end(), x.begin());
    const Channels input{x, x};
    {
        TimeEffect<delay> effect(rate);
        effect->setSwitchParameter(196, true);
        effect.renderStereo(input, 256);
        int count = 0;
        // Four stages with their two-channel lines, plus the fed-back sample of each channel
        // below.
        for (int k = 0; k < 4; ++k) {
            count += countSubnormal(effect->stage(k)) + countSubnormal(effect->line(k, 0).contents()) +
                     countSubnormal(effect->line(k, 1).contents());
        }
        count += countSubnormal(effect->fedBackSample(0)) + countSubnormal(effect->fedBackSample(1));
        EXPECT_EQ(count, 0) << "delay";
    }
    {
        TimeEffect<reverb_2> effect(rate);
        effect.renderStereo(input, 256);
        EXPECT_EQ(countSubnormal(effect->core(0)) + countSubnormal(effect->core(1)) +
                      countSubnormal(effect->dampingFilter()) + countSubnormal(effect->colourFilter(0)),
                  0)
            << "reverb_2";
    }
    {
        TimeEffect<fx_02> effect(rate);
        effect.renderStereo(input, 256);
        EXPECT_EQ(countSubnormal(effect->core(0)) + countSubnormal(effect->core(1)) +
                      countSubnormal(effect->echoLoopFilter()) + countSubnormal(effect->echoLine(0)->contents()),
                  0)
            << "fx_02";
    }
    {
        TimeEffect<fx_volume> effect(rate);
        effect.renderStereo(input, 256);
        EXPECT_EQ(countSubnormal(effect->core(0)) + countSubnormal(effect->core(1)) +
                      countSubnormal(effect->lowNetwork()) + countSubnormal(effect->highNetwork()) +
                      countSubnormal(effect->enhancerHighPass()) + countSubnormal(effect->reverbColour(2)),
                  0)
            << "fx_volume";
    }
}

// A module of the registry name alone in a prepared chain.
struct Placed {
    // Works from the registry name through its creator, so the test needs no concrete type.
    Placed(const char* name, float rate) {
        module = moduleCreatorFor(name)(&engine);
        engine.insertModule(module);
        prepareAt(engine, *module, rate);
    }
    TestEngine engine;
    qwxModuleCore* module = nullptr;
};

// The same input in blocks of 1, 7, 64, 256 and 4096 frames gives the same output; only flushed subnormals differ.
TEST(TimeEffects, BlockSizeDoesNotChangeTheOutput) {
    for (const char* name : kTimeEffects) {
        for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(rate));
            // 0.3 s is 13230 frames at 44.1 kHz; channel 0 carries a burst and channel 1 noise.
            const int n = static_cast<int>(rate * 0.3f);
            const Channels input{burst(440.0f, rate, n, 0, n / 3, 0.6f), noise(3, n, 0.4f)};
            Placed reference(name, rate);
            // The 64-frame render is the reference for 1, 7, 256 and 4096 frames.
            const Channels expected = renderModule(*reference.module, input, 64);
            for (int frames : {1, 7, 256, 4096}) {
                Placed placed(name, rate);
                const Channels out = renderModule(*placed.module, input, frames);
                for (std::size_t c = 0; c < 2; ++c) {
                    for (std::size_t i = 0; i < out[c].size(); ++i) {
                        // The tolerance of 1e-30 admits only differences smaller than that, such
                        // as a subnormal value flushed to zero. ASSERT stops the case at the first
                        // mismatch.
                        ASSERT_NEAR(out[c][i], expected[c][i], 1e-30f)
                            << frames << " frames, channel " << c << ", sample " << i;
                    }
                }
            }
        }
    }
}

// Returns false at the first NaN or infinity in any channel.
bool allFinite(const Channels& channels) {
    for (const std::vector<float>& channel : channels) {
        for (float v : channel) {
            if (!std::isfinite(v)) {
                return false;
            }
        }
    }
    return true;
}

// Hostile stored times and depths, each set before the first preparation and each applied through a preset: no crash,
// finite output, and no line beyond the cap.
TEST(TimeEffects, HostileStoredValues) {
    constexpr float rate = 44100.0f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The longest time the cap allows, in ms, serves as one of the hostile values.
    const float capMs = static_cast<float>(kMaxDelayLineSeconds * 1000.0);
    struct Row {
        const char* name;
        int id;
        float value;
    };
    // rows ends up with 30 entries. There are 8 for id 140 on reverb_2 and fx_02, and 4 for id 70
    // on fx_02. Another 15 cover three values on five module and id pairs, and the last 3 set id
    // 144 to 1e6.
    std::vector<Row> rows;
    for (const char* name : {"reverb_2", "fx_02"}) {
        for (float v : {nan, -1e30f, 1e30f, capMs}) {
            rows.push_back({name, 140, v});
        }
    }
    for (float v : {nan, -1e30f, 1e30f, capMs}) {
        rows.push_back({"fx_02", 70, v});
    }
    for (float v : {0.0f, 1e9f, nan}) {
        rows.push_back({"delay", 190, v});
        rows.push_back({"delay2", 190, v});
        rows.push_back({"stereo_delay", 140, v});
        rows.push_back({"stereo_delay", 232, v});
        rows.push_back({"fx_volume", 128, v});
    }
    for (const char* name : {"delay", "reverb_2", "fx_volume"}) {
        rows.push_back({name, 144, 1e6f});
    }
    const Channels input{noise(1, 8192, 0.5f), noise(2, 8192, 0.5f)};
    const std::int32_t cap = delayLineCap(rate);
    // Capacity checks apply only to modules that cast to StudioReverb or fx_02. Other modules pass
    // through checkLines with nothing checked.
    const auto checkLines = [cap](qwxModuleCore& module) {
        if (auto* reverb = dynamic_cast<StudioReverb*>(&module)) {
            for (int c = 0; c < 2; ++c) {
                EXPECT_LE(reverb->preDelayLine(c)->capacity(), cap);
            }
        }
        if (auto* compact = dynamic_cast<fx_02*>(&module)) {
            for (int c = 0; c < 2; ++c) {
                EXPECT_LE(compact->echoLine(c)->capacity(), cap);
            }
        }
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " id " + std::to_string(row.id) + " = " + std::to_string(row.value));
        {
            // First path: the value is set on a freshly created module before it is inserted into
            // the engine, with only the engine's rate set.
            TestEngine engine;
            engine.setSampleRate(rate);
            qwxModuleCore* module = moduleCreatorFor(row.name)(&engine);
            module->setParameter(row.id, row.value);
            engine.insertModule(module);
            EXPECT_TRUE(allFinite(renderModule(*module, input, 256))) << "set before preparation";
            checkLines(*module);
        }
        {
            // Second path: a prepared module gets the value written straight into its stored
            // block, at the field's offset from the preset layout, without going through
            // setParameter.
            Placed placed(row.name, rate);
            std::vector<std::uint8_t> bytes = placed.module->OnGetPreset();
            const LayoutField* field =
                findParameter(dynamic_cast<PresetLayoutOwner&>(*placed.module).presetLayout(), row.id);
            // Without a field there is no offset to write at, so the row stops here.
            ASSERT_NE(field, nullptr);
            std::memcpy(bytes.data() + field->offset, &row.value, sizeof row.value);
            // The block is loaded between unprepare and prepare, the same order
            // TimeEffect::editBlock uses, so the next preparation runs with the hostile value.
            placed.module->unprepare();
            placed.module->OnSetPreset(bytes.data(), static_cast<int>(bytes.size()));
            placed.module->prepare();
            EXPECT_TRUE(allFinite(renderModule(*placed.module, input, 256))) << "through a preset";
            checkLines(*placed.module);
        }
    }
}

}  // namespace
}  // namespace tmn::test
