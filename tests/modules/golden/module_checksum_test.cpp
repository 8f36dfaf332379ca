#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "modules/effects/delay.h"
#include "modules/effects/flanger.h"
#include "modules/effects/wah.h"
#include "modules/product/module_catalogue.h"
#include "tests/support/fnv1a.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

// Bit-exact records of what the modules store and render. A change of layout or preparation that moves a single
// byte of a default preset block or a single bit of a recorded render fails here.
namespace tmn::test {
namespace {

std::string hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(value));
    return text;
}

// Half a second of a quiet low sine with a loud burst in it; the right channel's sine is a fifth higher.
Channels testInput(float rate, int channels) {
    const int count = static_cast<int>(rate / 2.0f);
    Channels input;
    for (int c = 0; c < channels; ++c) {
        std::vector<float> x = sine(c == 0 ? 110.0f : 165.0f, rate, count, 0.2f);
        const std::vector<float> hit = burst(1500.0f, rate, count, count / 5, count / 10, 0.9f);
        for (int i = 0; i < count; ++i) {
            x[i] += hit[i];
        }
        input.push_back(std::move(x));
    }
    return input;
}

struct RenderCase {
    float rate;
    int channels;
    std::uint64_t checksum;
};

// A module's recorded renders at its defaults, mono and stereo at each rate.
struct ModuleRenders {
    const char* name;
    RenderCase renders[6];
};

constexpr ModuleRenders kModuleRenders[] = {
    {"amp_01",
     {{44100.0f, 1, 0x7fd39b6684085047ull},
      {44100.0f, 2, 0xdfac82c717ca208cull},
      {48000.0f, 1, 0xcd8af4975d569988ull},
      {48000.0f, 2, 0x859089804d50b6a6ull},
      {96000.0f, 1, 0x7b2d18a1a34b4148ull},
      {96000.0f, 2, 0x58e9033b35847e1dull}}},
    // Its detector keys on both channels, so its stereo render is not two mono ones.
    {"compressor_tube",
     {{44100.0f, 1, 0x4566ba121971da18ull},
      {44100.0f, 2, 0x8bd1b7ecaa276d47ull},
      {48000.0f, 1, 0x9919ce4f7e7dd7f5ull},
      {48000.0f, 2, 0x14fbe17d5ba3d41dull},
      {96000.0f, 1, 0x03e1dd5ebbaa8ee2ull},
      {96000.0f, 2, 0x318d77331491c934ull}}},
};

TEST(ModuleChecksums, ModulesRenderTheRecordedSamples) {
    for (const ModuleRenders& module : kModuleRenders) {
        const ModuleCatalogueRow* row = findCatalogueRow(module.name);
        ASSERT_NE(row, nullptr) << module.name;
        for (const RenderCase& c : module.renders) {
            TestEngine engine;
            qwxModuleCore* instance = row->creator(&engine);
            engine.insertModule(instance);
            prepareAt(engine, *instance, c.rate);
            const Channels output = renderModule(*instance, testInput(c.rate, c.channels), 64);
            for (const std::vector<float>& samples : output) {
                EXPECT_GT(rms(samples), 1e-3) << "a silent render would hide any change";
            }
            EXPECT_EQ(hex(fnv1a(output)), hex(c.checksum))
                << module.name << ", " << c.rate << " Hz, " << c.channels << " channel(s)";
        }
    }
}

// Half a second of a quiet low sine with a loud burst and a loud click in it; the right channel's sine is a fifth
// higher.
Channels effectInput(float rate, int channels) {
    const int count = static_cast<int>(rate / 2.0f);
    Channels input;
    for (int c = 0; c < channels; ++c) {
        std::vector<float> x = sine(c == 0 ? 110.0f : 165.0f, rate, count, 0.2f);
        const std::vector<float> hit = burst(1500.0f, rate, count, count / 5, count / 10, 0.9f);
        for (int i = 0; i < count; ++i) {
            x[i] += hit[i];
        }
        x[static_cast<std::size_t>(count / 2)] = c == 0 ? 4.0f : -4.0f;
        input.push_back(std::move(x));
    }
    return input;
}

enum class Kind { Float, Int };

struct Setting {
    Kind kind;
    int id;
    float value;
};

// One setting of a module, rendered in blocks of the given size at 44.1, 48 and 96 kHz in mono and stereo.
struct EffectCase {
    const char* module;
    std::vector<Setting> settings;
    int blockFrames;
    std::uint64_t checksums[6];  // 44.1 kHz mono, stereo; 48 kHz mono, stereo; 96 kHz mono, stereo
};

constexpr float kEffectRates[] = {44100.0f, 48000.0f, 96000.0f};

const std::vector<EffectCase>& effectCases() {
    static const std::vector<EffectCase> cases{
        {"delay",
         {},
         64,
         {0xd858da4e9dd0a800ull, 0x66cf4ce6a3eebaf3ull, 0x8d16099e30c03e23ull, 0x097a0ceb17e55e59ull,
          0x7e7bc80bc6fe8dcbull, 0x04ea74591b087267ull}},
        {"delay",
         {{Kind::Float, delay::kDelayTimeId, 0.03f},
          {Kind::Float, delay::kFeedbackId, 9.5f},
          {Kind::Float, delay::kDepthId, 10.0f},
          {Kind::Float, delay::kMixId, 60.0f}},
         7,
         {0xad8641db4615a5beull, 0x9675f3c168b0ef18ull, 0x15368b19dedfae7dull, 0x28daae70c70c45a8ull,
          0xfda2272f6466dd09ull, 0xba5c8aae34452aedull}},
        {"delay",
         {{Kind::Float, delay::kDelayTimeId, 45.0f},
          {Kind::Float, delay::kFeedbackId, 7.0f},
          {Kind::Float, delay::kDepthId, 1.0f},
          {Kind::Float, delay::kDirectLevelId + 3, 8.0f}},
         256,
         {0xbacd6d2c0582d286ull, 0x310997c09f89be88ull, 0xc2d0845c001847efull, 0x7cf43dd864366d2aull,
          0x577e58b40aa5efa3ull, 0x7fb3714dd5bc2e79ull}},
        {"delay2",
         {},
         64,
         {0x89450856726f7971ull, 0xd079833ef097fcd0ull, 0x14f121b23b85aeacull, 0x1d781506815c6869ull,
          0xd1416e4441c05dbaull, 0x6b47336f85aff597ull}},
        {"delay2",
         {{Kind::Float, delay::kDelayTimeId, 2.0f},
          {Kind::Float, delay::kFeedbackId, 10.0f},
          {Kind::Float, delay::kDepthId, 4.0f},
          {Kind::Float, delay::kMixId, 100.0f}},
         7,
         {0xce9d56211254f2adull, 0xa45060145437152dull, 0x2247d5d76393ca7cull, 0x250856c374ecd8baull,
          0x87b8ccc83172c4a0ull, 0x5eb6c868aee120e1ull}},
        {"flanger",
         {},
         64,
         {0xaded2c9c160c7ba0ull, 0xb74ee503a018e5d2ull, 0x4ef079f00a9f35b4ull, 0x24ffdecfc9381a00ull,
          0x01096b50abf6bab0ull, 0x5241848ae8e2e6edull}},
        {"flanger",
         {{Kind::Float, flanger::kFeedbackId, 10.0f},
          {Kind::Float, flanger::kSpeedId, 8.0f},
          {Kind::Float, flanger::kDepthId, 10.0f},
          {Kind::Float, flanger::kWidthId, 10.0f},
          {Kind::Float, flanger::kDelayId, 0.5f},
          {Kind::Float, flanger::kMixId, 100.0f},
          {Kind::Float, flanger::kSecondMixId, 80.0f}},
         7,
         {0xdd543868a0d817a4ull, 0x92d269663c61bdfbull, 0x80167646b004c344ull, 0xacf2bed472eb5812ull,
          0x1935651511f11b4bull, 0xdbec0c70f397e7a9ull}},
        {"wah",
         {{Kind::Float, wah::kOvertonesId, 6.0f}, {Kind::Float, wah::kAmountId, 9.0f}},
         64,
         {0xf65dee21842fdbccull, 0xc9e125e5456b03caull, 0x427620b2feb6e671ull, 0x030cb4644cd38dd5ull,
          0x15a62bb415de3fccull, 0xaff626818cbbd302ull}},
        {"wah",
         {{Kind::Int, wah::kModeId, 1.0f},
          {Kind::Float, wah::kAmountId, 7.0f},
          {Kind::Int, wah::kFilterTypeId, 1.0f},
          {Kind::Float, wah::kOvertonesId, 3.0f}},
         7,
         {0xf6060e27552a5d0cull, 0x353c679fe13d4238ull, 0xf861db2bde5d1d67ull, 0xf1b576978e43c73bull,
          0x7f7f4dfb03ee1c2full, 0xa621ed01afac76bfull}},
        {"wah",
         {{Kind::Int, wah::kModeId, 2.0f},
          {Kind::Float, wah::kAmountId, 10.0f},
          {Kind::Int, wah::kFilterTypeId, 2.0f},
          {Kind::Float, wah::kMixId, 70.0f}},
         256,
         {0xdf0d2ffbf222ae08ull, 0xd32dbd5402464597ull, 0xe3eb9942e795293full, 0x2a4d0fde32f3e2aeull,
          0xf2521e8f3422550cull, 0xc0b8f4c473dff618ull}},
        {"wah",
         {{Kind::Int, wah::kModeId, 3.0f},
          {Kind::Float, wah::kAmountId, 10.0f},
          {Kind::Float, wah::kOvertonesId, 10.0f}},
         64,
         {0x06e6235d979df91full, 0xa5ed0f90ec894369ull, 0xa72316e81f13ce60ull, 0x7bfae44767f0e418ull,
          0x0289ee8af1fbc570ull, 0xa99a49acc06f3b7bull}},
    };
    return cases;
}

TEST(ModuleChecksums, TimeEffectsRenderTheRecordedSamples) {
    for (const EffectCase& c : effectCases()) {
        const ModuleCatalogueRow* row = findCatalogueRow(c.module);
        ASSERT_NE(row, nullptr) << c.module;
        for (int r = 0; r < 3; ++r) {
            for (int channels = 1; channels <= 2; ++channels) {
                TestEngine engine;
                qwxModuleCore* module = row->creator(&engine);
                engine.insertModule(module);
                prepareAt(engine, *module, kEffectRates[r]);
                for (const Setting& s : c.settings) {
                    if (s.kind == Kind::Int) {
                        module->setIntParameter(s.id, static_cast<int>(s.value));
                    } else {
                        module->setParameter(s.id, s.value);
                    }
                }
                const Channels output = renderModule(*module, effectInput(kEffectRates[r], channels), c.blockFrames);
                for (const std::vector<float>& samples : output) {
                    EXPECT_GT(rms(samples), 1e-3) << "a silent render would hide any change";
                }
                const std::uint64_t recorded = c.checksums[r * 2 + channels - 1];
                EXPECT_EQ(hex(fnv1a(output)), hex(recorded))
                    << c.module << " with " << c.settings.size() << " setting(s) in blocks of " << c.blockFrames << ", "
                    << kEffectRates[r] << " Hz, " << channels << " channel(s)";
            }
        }
    }
}

// The recorded seed of a module in the module_preset fuzz corpus: the byte that chooses the module (its catalogue
// row), then its default module preset block; written by the contract area's DefaultModulePresetBlocks
// (TMN_FUZZ_SEED_DIR=fuzz/corpus); empty when there is none.
std::vector<std::uint8_t> recordedSeed(const std::string& name) {
    std::ifstream in(std::string(TMN_MODULE_PRESET_SEEDS) + "/default_" + name + ".bin", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ModuleChecksums, EveryModuleStoresTheRecordedDefaultBlock) {
    const std::span<const ModuleCatalogueRow> catalogue = moduleCatalogue();
    for (std::size_t index = 0; index < catalogue.size(); ++index) {
        const ModuleCatalogueRow& row = catalogue[index];
        SCOPED_TRACE(row.name);
        TestEngine engine;
        std::unique_ptr<qwxModuleCore> module(row.creator(&engine));
        module->resetChannelMode();
        const std::vector<std::uint8_t> block = module->buildPresetBlock();
        const std::vector<std::uint8_t> seed = recordedSeed(row.name);
        ASSERT_FALSE(seed.empty()) << "no recorded default block";
        EXPECT_EQ(seed.front(), index) << "the byte that chooses the module";
        const auto [ours, theirs] = std::mismatch(block.begin(), block.end(), seed.begin() + 1, seed.end());
        EXPECT_TRUE(ours == block.end() && theirs == seed.end())
            << block.size() << " bytes against " << seed.size() - 1 << " recorded, first difference at byte "
            << (ours - block.begin());
    }
}

TEST(ModuleChecksums, EveryRecordedDefaultBlockBelongsToACatalogueModule) {
    for (const auto& entry : std::filesystem::directory_iterator(TMN_MODULE_PRESET_SEEDS)) {
        const std::string file = entry.path().filename().string();
        if (!file.starts_with("default_")) continue;
        const std::string name = file.substr(8, file.size() - 8 - 4);
        EXPECT_NE(findCatalogueRow(name), nullptr) << file;
    }
}

}  // namespace
}  // namespace tmn::test
