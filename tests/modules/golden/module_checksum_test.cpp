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
