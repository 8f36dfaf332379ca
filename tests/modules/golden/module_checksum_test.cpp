#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/chain/module_registry_table.h"
#include "modules/amps/amp_01.h"
#include "modules/product/module_creators.h"
#include "tests/modules/golden/fnv1a.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

// Bit-exact checksums of what the modules store and render. A change of layout or preparation that moves a single
// byte of a default preset block or a single bit of an amp_01 sample fails here.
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

constexpr RenderCase kRenders[] = {
    {44100.0f, 1, 0x7fd39b6684085047ull}, {44100.0f, 2, 0xdfac82c717ca208cull}, {48000.0f, 1, 0xcd8af4975d569988ull},
    {48000.0f, 2, 0x859089804d50b6a6ull}, {96000.0f, 1, 0x7b2d18a1a34b4148ull}, {96000.0f, 2, 0x58e9033b35847e1dull},
};

TEST(ModuleChecksums, Amp01RendersTheRecordedSamples) {
    for (const RenderCase& c : kRenders) {
        TestEngine engine;
        auto* amp = new amp_01(&engine);
        engine.insertModule(amp);
        prepareAt(engine, *amp, c.rate);
        const Channels output = renderModule(*amp, testInput(c.rate, c.channels), 64);
        for (const std::vector<float>& samples : output) {
            EXPECT_GT(rms(samples), 1e-3) << "a silent render would hide any change";
        }
        EXPECT_EQ(hex(fnv1a(output)), hex(c.checksum)) << c.rate << " Hz, " << c.channels << " channel(s)";
    }
}

struct PresetCase {
    const char* name;
    int bytes;
    std::uint64_t checksum;
};

constexpr PresetCase kDefaultPresets[] = {
    {"utl_splitter_a", 80, 0x86c9fc1a50acdb67ull},
    {"utl_splitter_b", 80, 0x86c9fc1a50acdb67ull},
    {"utl_splitter_merge", 80, 0x86c9fc1a50acdb67ull},
    {"amp_01", 1300, 0x7dba6d26c1c06bd8ull},
    {"amp_03", 1464, 0x93131f5e4d942943ull},
    {"amp_04", 1280, 0x7e59b9bbbc28beabull},
    {"convolver", 1132, 0x0162e938056f60b6ull},
    {"speaker_01", 248, 0xb2405884b6ea148aull},
    {"utl_levels", 68, 0xe7d16c6b24f5c8f5ull},
    {"utl_stereo_levels", 72, 0x3ecb33e15783bec5ull},
    {"utl_fanalyzer", 80, 0xbbd22f5812171ecaull},
    {"utl_tube", 252, 0x6d05b032ca5b70f5ull},
    {"utl_tonestack", 212, 0x2d55c14d63b5eda4ull},
    {"power_01", 968, 0x89bd9609d7089873ull},
    {"power_02", 964, 0x870baaaadb6e3151ull},
    {"power_03", 768, 0x3ccec91c08fc7076ull},
    {"power_04", 828, 0x46caad8a8addaf18ull},
    {"power_05", 972, 0xf6fad5478713b3d7ull},
    {"power_06", 832, 0x81a59982af22edaaull},
    {"pre_01", 832, 0xe00bdab3849a510eull},
    {"pre_02", 1404, 0xf3cf4cdbf8eee71full},
    {"pre_03", 804, 0xa35c63de630c7639ull},
    {"pre_04", 648, 0x08e15760cac5651dull},
    {"pre_05", 648, 0x2c012cc32bf5c35bull},
    {"pre_06", 828, 0x26c5a034a7cc06faull},
    {"pre_07", 1548, 0xead203cc1a872311ull},
    {"pre_08", 1008, 0x6e5f9a4764ad6628ull},
    {"ped_screamer", 92, 0x5d147641538277c7ull},
    {"ped_guvnor", 404, 0x5cf434475592c0c6ull},
    {"ped_bwt01", 1144, 0x604af26dd00e96daull},
    {"treblebooster", 76, 0x70118335106ac5f5ull},
    {"ped_bwt03", 152, 0x4ce1e2ac372946d7ull},
    {"delay", 460, 0x8895c85fef50571bull},
    {"delay2", 460, 0x8895c85fef50571bull},
    {"stereo_delay", 156, 0x545db94a4e7e05faull},
    {"reverb_2", 160, 0x4e45e9ffefd3739dull},
    {"fx_02", 200, 0xa1e98fcf89588980ull},
    {"fx_volume", 332, 0x8970ae91eef65eafull},
    {"amp_05", 1632, 0x22bb88bd5906856full},
    {"amp_06", 1500, 0x74b8c536f14c0e62ull},
    {"amp_07", 2408, 0x02b444910c8c0392ull},
    {"amp_08", 1864, 0xc1c707794133f0afull},
    {"amp_10", 1524, 0x9808756a8905fe98ull},
    {"amp_09", 2240, 0xee19379aa297dd71ull},
    {"utl_tuner", 48, 0x2dfd58e1ee9274b6ull},
    {"utl_multi_tuner", 72, 0xb8d0f5c5af5b0e2full},
    {"compressor_simple", 64, 0x9306a13e7a62c237ull},
    {"limiter", 64, 0x87fcb71209ada8ceull},
    {"compressor2", 52, 0x8d5d12935a1ac5f7ull},
    {"compressor_tube", 584, 0x25a0a6c832906aa8ull},
    {"fx_noisegate", 176, 0x7878010522cd94d7ull},
    {"fx_octapus", 48, 0x4a751232216aebdaull},
    {"fx_auto_swell", 112, 0x9ad257e0b9c3e239ull},
    {"chorus", 384, 0x06c32db60eedc903ull},
    {"flanger", 724, 0x5a1b4c1c12536207ull},
    {"vibrato", 64, 0xe079292d2e21564aull},
    {"fx_tremolo", 104, 0x8832d6ac8b2fa54aull},
    {"eq8", 376, 0xd6daa8634c873695ull},
    {"fx_01", 196, 0x83994756a89dd52dull},
    {"fx_03", 120, 0x4f23cfc3d2af9820ull},
    {"wah", 112, 0x13e2cfdfc78845e4ull},
    {"vsthost", 10452, 0xd8abf9fa627a0835ull},
};

const PresetCase* recordedPreset(const std::string& name) {
    for (const PresetCase& c : kDefaultPresets) {
        if (name == c.name) {
            return &c;
        }
    }
    return nullptr;
}

TEST(ModuleChecksums, EveryModuleStoresTheRecordedDefaultBlock) {
    int checked = 0;
    for (const ModuleRegistryRow& row : kModuleRegistryTable) {
        const ModuleCreator create = moduleCreatorFor(row.name);
        if (!create) {
            continue;
        }
        TestEngine engine;
        std::unique_ptr<qwxModuleCore> module(create(&engine));
        const std::vector<std::uint8_t> block = module->OnGetPreset();
        const PresetCase* recorded = recordedPreset(row.name);
        ASSERT_NE(recorded, nullptr) << row.name << " has no recorded default block";
        EXPECT_EQ(static_cast<int>(block.size()), recorded->bytes) << row.name;
        EXPECT_EQ(hex(fnv1a(block)), hex(recorded->checksum)) << row.name;
        ++checked;
    }
    EXPECT_EQ(checked, static_cast<int>(std::size(kDefaultPresets))) << "a recorded module is no longer registered";
}

}  // namespace
}  // namespace tmn::test
