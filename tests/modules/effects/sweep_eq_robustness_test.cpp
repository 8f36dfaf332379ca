// Hostile values and block-size independence for the phaser, the wah and the equalisers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "modules/effects/eq8.h"
#include "modules/effects/equaliser_bands.h"
#include "modules/effects/fx_03.h"
#include "modules/effects/wah.h"
#include "modules/product/module_catalogue.h"
#include "tests/support/non_finite.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

// A module made through its creator and inserted into its own test engine. Test thread only.
struct SweepEqModule {
    // Members are built in declaration order, so engine exists before the creator receives its
    // address. The module is inserted but not prepared, which lets a case damage it before
    // prepareAt.
    explicit SweepEqModule(const char* name) : module(moduleCreatorFor(name)(&engine)) { engine.insertModule(module); }
    TestEngine engine;
    qwxModuleCore* module;
};

// Writes a 32-bit word into the stored block and loads the block again.
template <class Word>
void storeSweepEqWord(qwxModuleCore& m, std::size_t offset, Word word) {
    // The offset must leave room for sizeof word bytes inside the block. The whole block is then
    // loaded back, so every other stored value keeps what OnGetPreset returned.
    std::vector<std::uint8_t> block = m.OnGetPreset();
    std::memcpy(block.data() + offset, &word, sizeof word);
    m.OnSetPreset(block.data(), static_cast<int>(block.size()));
}

// Every one of the kSpeakerBands bands gets the same type, frequency and +6 dB gain and is
// enabled. Second order is on for even indices 0, 2, 4 and off for odd ones, so both orders meet
// each hostile value.
void enableAllEq8Bands(qwxModuleCore& m, int type, float hz) {
    for (int k = 0; k < kSpeakerBands; ++k) {
        const EqualiserBandIds& ids = kEqualiserBandIds[static_cast<std::size_t>(k)];
        m.setIntParameter(ids.type, type);
        m.setParameter(ids.frequency, hz);
        m.setParameter(ids.gain, 6.0f);
        m.setSwitchParameter(ids.secondOrder, k % 2 == 0);
        m.setSwitchParameter(ids.enable, true);
    }
}

// When finiteOutput is false the output samples go unchecked; the case then requires only that
// rendering returns and, for the wah, that its position stays finite.
struct HostileSweepEqCase {
    const char* what;
    const char* module;
    std::function<void(qwxModuleCore&)> damage;  // before preparation
    float inputValue;                            // every fourth input sample; 0 leaves a sine alone
    bool finiteOutput;
};

TEST(SweepEqHostileValues, NoCrashAndFiniteOutput) {
    // The byte offset of the mode word inside the wah's stored block, shared by both helpers
    // below.
    constexpr std::size_t kModeWord = offsetof(WahPresetData, mode);
    const auto wahMode = [](std::int32_t word) {
        return [word](qwxModuleCore& m) { storeSweepEqWord(m, kModeWord, word); };
    };
    const auto followerMode = [](qwxModuleCore& m) { storeSweepEqWord(m, kModeWord, std::int32_t{3}); };
    const HostileSweepEqCase cases[] = {
        {"wah mode word -1", "wah", wahMode(-1), 0.0f, true},
        {"wah mode word 4", "wah", wahMode(4), 0.0f, true},
        {"wah mode word 2^31 - 1", "wah", wahMode(std::numeric_limits<std::int32_t>::max()), 0.0f, true},
        {"wah mode 3 with NaN input", "wah", followerMode, kNaN, false},
        {"wah mode 3 with infinite input", "wah", followerMode, kInf, false},
        {"wah F0 and F1 far above Nyquist", "wah",
         [](qwxModuleCore& m) { m.setParameter(11, 1e9f), m.setParameter(15, 3e9f); }, 0.0f, true},
        {"eq8 band type 0", "eq8", [](qwxModuleCore& m) { enableAllEq8Bands(m, 0, 1000.0f); }, 0.0f, true},
        {"eq8 band type 11", "eq8", [](qwxModuleCore& m) { enableAllEq8Bands(m, 11, 1000.0f); }, 0.0f, true},
        {"eq8 frequencies above 0.49 r", "eq8",
         [](qwxModuleCore& m) { enableAllEq8Bands(m, qwxGenfilter::kEqualizer, 0.6f * 48000.0f); }, 0.0f, true},
        {"eq8 low pass bands at 1e30 Hz", "eq8",
         [](qwxModuleCore& m) { enableAllEq8Bands(m, qwxGenfilter::kLowPass, 1e30f); }, 0.0f, true},
        {"fx_01 band type 11", "fx_01",
         [](qwxModuleCore& m) {
             m.setIntParameter(14, 11);
             m.setSwitchParameter(61, true);
         },
         0.0f, true},
        {"fx_03 sweep word 7", "fx_03",
         [](qwxModuleCore& m) { storeSweepEqWord(m, offsetof(Fx03PresetData, phaser.waveform), std::int32_t{7}); },
         0.0f, true},
        {"fx_03 loop delay 1e30 ms", "fx_03",
         [](qwxModuleCore& m) { storeSweepEqWord(m, offsetof(Fx03PresetData, phaser.delay), 1e30f); }, 0.0f, true},
        {"fx_03 negative sweep bounds", "fx_03",
         [](qwxModuleCore& m) { m.setParameter(29, -500.0f), m.setParameter(30, -1e30f); }, 0.0f, true},
    };
    // Each case gets its own engine and module. The damage lands before preparation, so prepareAt
    // meets the hostile value.
    for (const HostileSweepEqCase& c : cases) {
        SCOPED_TRACE(c.what);
        SweepEqModule made(c.module);
        c.damage(*made.module);
        prepareAt(made.engine, *made.module, 48000.0f);
        std::vector<float> x = sine(440.0f, 48000.0f, 8192, 0.5f);
        // A non-zero inputValue replaces samples 0, 4, 8 and so on, 2048 of the 8192, and leaves
        // the sine between them.
        if (c.inputValue != 0.0f) {
            for (std::size_t n = 0; n < x.size(); n += 4) {
                x[n] = c.inputValue;
            }
        }
        // 8192 frames in blocks of 256 make 32 blocks, with the same signal on both channels.
        const Channels out = renderModule(*made.module, {x, x}, 256);
        if (c.finiteOutput) {
            for (const std::vector<float>& channel : out) {
                EXPECT_TRUE(std::all_of(channel.begin(), channel.end(), [](float v) { return std::isfinite(v); }));
            }
        }
        // For every wah case, whatever its flag, the sweep position of channel 0 must stay finite.
        if (auto* sweep = dynamic_cast<wah*>(made.module)) {
            EXPECT_TRUE(std::isfinite(sweep->position(0)));
        }
    }
}

// The same input in blocks of 1, 7, 64, 256 and 4096 frames gives the same output at 44.1, 48 and 96 kHz.
TEST(SweepEqBlocksAndRates, OutputIndependentOfTheBlockSize) {
    // One module name can appear in several setups, for example two for fx_03 and three for wah,
    // each with its own configuration.
    struct Setup {
        const char* module;
        std::function<void(qwxModuleCore&)> configure;
    };
    const Setup setups[] = {
        {"fx_03", [](qwxModuleCore& m) { m.setParameter(31, 3.0f); }},
        {"fx_03", [](qwxModuleCore& m) { m.setSwitchParameter(185, false); }},
        {"wah", [](qwxModuleCore& m) { m.setParameter(178, 6.0f), m.setParameter(186, 8.0f); }},
        {"wah", [](qwxModuleCore& m) { m.setIntParameter(185, 2), m.setParameter(178, 6.0f); }},
        {"wah", [](qwxModuleCore& m) { m.setIntParameter(185, 3), m.setParameter(141, 60.0f); }},
        {"eq8", [](qwxModuleCore& m) { enableAllEq8Bands(m, qwxGenfilter::kHighShelf, 900.0f); }},
        {"fx_01", [](qwxModuleCore& m) { m.setSwitchParameter(61, true), m.setParameter(12, 9.0f); }},
    };
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        const Channels input{sine(523.0f, rate, 12288, 0.6f), noise(31, 12288, 0.4f)};
        for (const Setup& setup : setups) {
            SCOPED_TRACE(std::string(setup.module) + " at " + std::to_string(rate));
            Channels reference;
            // 4096 runs first and becomes the reference. The 12288 frames are exactly three such
            // blocks, while 7 leaves a final block of 3 frames.
            for (int frames : {4096, 1, 7, 64, 256}) {
                // A fresh module for each block size, configured and prepared in the same order,
                // so that only the block size differs.
                SweepEqModule made(setup.module);
                setup.configure(*made.module);
                prepareAt(made.engine, *made.module, rate);
                const Channels out = renderModule(*made.module, input, frames);
                if (reference.empty()) {
                    reference = out;
                } else {
                    // Exact equality: every block size must reproduce the 4096-frame output bit
                    // for bit.
                    EXPECT_EQ(out, reference) << frames << " frames";
                }
            }
        }
    }
}

}  // namespace
}  // namespace tmn::test
