/*
 * Unit tests for three splitter modules: two markers, utl_splitter_a and utl_splitter_b, and the
 * merger utl_splitter_merge, which mixes two stereo branches. The tests check the type numbers,
 * the names and the 80-byte stored block, and that the markers refuse every parameter. The
 * merger's mix, pans and inversion are set and then measured through OnMerge by measureGains.
 * Later tests check that preparation applies a stored block, that all three log under the shared
 * utl_splitter_a::OnPrepare scope, and that the merger gets its panel from the PanelFactory
 * singleton.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/bridge/panel_factory.h"
#include "engine/files/byte_reader.h"
#include "modules/splitters/utl_splitter_a.h"
#include "modules/splitters/utl_splitter_b.h"
#include "modules/splitters/utl_splitter_merge.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

// Empty panel whose address is the only thing the factory test compares.
class FakePanel : public ModulePanel {};

// The four gains of a merger: left and right of branch A, then of branch B, measured through OnMerge.
std::array<float, 4> measureGains(utl_splitter_merge& merger) {
    // A left, A right, B left, B right, in the order the gain table lists them.
    std::array<float, 4> gains{};
    for (int branch = 0; branch < 2; ++branch) {
        // Each buffer holds one sample per channel, so an output sample equals that channel's gain
        // for the branch driven with 1.0.
        float one[2][1] = {{1.0f}, {1.0f}}, zero[2][1] = {{0.0f}, {0.0f}}, out[2][1] = {};
        // Only the branch under measurement gets the ones; the other branch is fed zeros, so its
        // gains drop out of the sum.
        float* a[2] = {branch == 0 ? one[0] : zero[0], branch == 0 ? one[1] : zero[1]};
        float* b[2] = {branch == 1 ? one[0] : zero[0], branch == 1 ? one[1] : zero[1]};
        float* o[2] = {out[0], out[1]};
        merger.OnMerge(a, b, o, 1, 2);
        gains[2 * branch] = out[0][0];
        gains[2 * branch + 1] = out[1][0];
    }
    return gains;
}

// Each test gets its own TestEngine, which every module in that test is built on.
class SplitterModules : public ::testing::Test {
protected:
    TestEngine engine;
};

TEST_F(SplitterModules, KindsNamesAndChannels) {
    utl_splitter_a a(&engine);
    utl_splitter_b b(&engine);
    utl_splitter_merge merge(&engine);
    // Rows give the expected type number, name, two default channels and an 80-byte preset size
    // for each module.
    const struct {
        qwxModuleCore* module;
        int kind;
        const char* name;
    } rows[] = {{&a, 1, "utl_splitter_a"}, {&b, 2, "utl_splitter_b"}, {&merge, 3, "utl_splitter_merge"}};
    for (const auto& row : rows) {
        EXPECT_EQ(row.module->OnGetSplitterType(), row.kind);
        EXPECT_EQ(row.module->OnGetName(), row.name);
        EXPECT_EQ(row.module->OnGetDefaultChannels(), 2);
        EXPECT_EQ(row.module->OnGetPresetSize(), 80);
    }
}

TEST_F(SplitterModules, DefaultBlockIsLittleEndianAt80Bytes) {
    utl_splitter_a a(&engine);
    utl_splitter_b b(&engine);
    utl_splitter_merge merge(&engine);
    // b and the merger are used through the utl_splitter_a base, so one loop checks the default
    // block of all three.
    for (utl_splitter_a* module : {&a, static_cast<utl_splitter_a*>(&b), static_cast<utl_splitter_a*>(&merge)}) {
        const std::vector<std::uint8_t> block = module->OnGetPreset();
        ASSERT_EQ(block.size(), 80u);
        ByteReader reader(block);
        float mix = 0.0f, panA = 0.0f, panB = 0.0f;
        // Starts at -1 so that a read leaving it untouched fails the expectation of 0.
        int32_t invert = -1;
        // The block starts with mix, pan A and pan B as floats at offsets 0, 4 and 8, then the
        // inversion word at offset 12.
        ASSERT_TRUE(reader.readF32(mix) && reader.readF32(panA) && reader.readF32(panB) && reader.readI32(invert));
        EXPECT_EQ(mix, 50.0f);
        EXPECT_EQ(panA, 50.0f);
        EXPECT_EQ(panB, 50.0f);
        EXPECT_EQ(invert, 0);
        // The 64 bytes after the four words are all zero.
        EXPECT_EQ(std::vector<std::uint8_t>(block.begin() + 16, block.end()), std::vector<std::uint8_t>(64, 0));
    }
}

TEST_F(SplitterModules, StoredBlocksOfAnySizeAreCopiedWithinTheBlock) {
    utl_splitter_merge merger(&engine);
    std::vector<std::uint8_t> big(200, 0x11);
    // A 200-byte source is cut to the block, so only its first 80 bytes land.
    merger.OnSetPreset(big.data(), static_cast<int>(big.size()));
    EXPECT_EQ(merger.OnGetPreset(), std::vector<std::uint8_t>(80, 0x11));

    const std::vector<std::uint8_t> before = merger.OnGetPreset();
    std::vector<std::uint8_t> other(80, 0x22);
    // A negative size copies nothing and leaves the block as it was.
    merger.OnSetPreset(other.data(), -5);
    EXPECT_EQ(merger.OnGetPreset(), before);

    // A size of 4 overwrites only the mix float at offset 0; bytes 4 to 79 keep their earlier
    // 0x11.
    merger.OnSetPreset(other.data(), 4);
    std::vector<std::uint8_t> expected = before;
    std::fill_n(expected.begin(), 4, 0x22);
    EXPECT_EQ(merger.OnGetPreset(), expected);
}

TEST_F(SplitterModules, MarkersRefuseEveryParameter) {
    utl_splitter_a a(&engine);
    utl_splitter_b b(&engine);
    for (utl_splitter_a* marker : {&a, static_cast<utl_splitter_a*>(&b)}) {
        const std::vector<std::uint8_t> before = marker->OnGetPreset();
        EXPECT_FALSE(marker->setSwitchParameter(19, true));
        EXPECT_FALSE(marker->setParameter(141, 10.0f));
        float value = 0.0f;
        bool on = false;
        EXPECT_FALSE(marker->getParameter(230, &value));
        EXPECT_FALSE(marker->getSwitchParameter(19, &on));
        // A refused set must also leave the stored block byte for byte unchanged.
        EXPECT_EQ(marker->OnGetPreset(), before);
    }
}

TEST_F(SplitterModules, MergerParametersAreStoredAndReadBack) {
    utl_splitter_merge merger(&engine);
    // The gain table pairs id 141 with the mix, 230 with pan A, 231 with pan B and switch 19 with
    // the inversion.
    EXPECT_TRUE(merger.setParameter(141, 30.0f));
    EXPECT_TRUE(merger.setParameter(230, 20.0f));
    EXPECT_TRUE(merger.setParameter(231, 70.0f));
    EXPECT_TRUE(merger.setSwitchParameter(19, true));
    // An id the merger does not know is refused.
    EXPECT_FALSE(merger.setParameter(5, 1.0f));
    float value = 0.0f;
    bool on = false;
    EXPECT_TRUE(merger.getParameter(141, &value));
    EXPECT_EQ(value, 30.0f);
    EXPECT_TRUE(merger.getParameter(230, &value));
    EXPECT_EQ(value, 20.0f);
    EXPECT_TRUE(merger.getParameter(231, &value));
    EXPECT_EQ(value, 70.0f);
    EXPECT_TRUE(merger.getSwitchParameter(19, &on));
    EXPECT_TRUE(on);
    const std::vector<std::uint8_t> block = merger.OnGetPreset();
    int32_t word = 0;
    std::memcpy(&word, block.data() + 12, 4);
    // An on switch is stored as the word 2006 at offset 12, the inversion slot.
    EXPECT_EQ(word, 2006);
}

TEST_F(SplitterModules, MergerGainTable) {
    const struct {
        const char* name;
        float mix, panA, panB;
        bool invert;
        std::array<float, 4> gains;  // A left, A right, B left, B right
    } rows[] = {
        {"defaults", 50, 50, 50, false, {0.5f, 0.5f, 0.5f, 0.5f}},
        {"blend 0: only A", 0, 50, 50, false, {1.0f, 1.0f, 0.0f, 0.0f}},
        {"blend 100: only B", 100, 50, 50, false, {0.0f, 0.0f, 1.0f, 1.0f}},
        {"inversion cancels equal branches", 50, 50, 50, true, {0.5f, 0.5f, -0.5f, -0.5f}},
        {"pan A 0, pan B 100", 50, 0, 100, false, {1.0f, 0.0f, 0.0f, 1.0f}},
        {"pan A 100, pan B 0, blend 25", 25, 100, 0, false, {0.0f, 1.5f, 0.5f, 0.0f}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        utl_splitter_merge merger(&engine);
        merger.setParameter(141, row.mix);
        merger.setParameter(230, row.panA);
        merger.setParameter(231, row.panB);
        merger.setSwitchParameter(19, row.invert);
        const std::array<float, 4> gains = measureGains(merger);
        // EXPECT_FLOAT_EQ allows a few units in the last place; the index k names the failing
        // gain.
        for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(gains[k], row.gains[k]) << k;
        if (row.invert) {
            // With inversion, A left 0.5 and B left −0.5 cancel exactly, not just within float
            // tolerance.
            EXPECT_EQ(gains[0] + gains[2], 0.0f);
        }
    }
}

// The gains use x 0.01 and x 0.02, which differ from / 100 and / 50 in single precision for some values.
TEST_F(SplitterModules, MergerGainsUseTheMultipliedScales) {
    utl_splitter_merge merger(&engine);
    merger.setParameter(141, 9.0f);
    merger.setParameter(230, 9.0f);
    // volatile keeps both expressions evaluated from a run-time float, so their rounding is real
    // single-precision arithmetic.
    volatile float nine = 9.0f;
    const float multiplied = (2.0f - nine * 0.02f) * (1.0f - nine * 0.01f);
    const float divided = (2.0f - nine / 50.0f) * (1.0f - nine / 100.0f);
    // Guards that 9 really separates the two forms; otherwise the next check would prove nothing.
    ASSERT_NE(multiplied, divided);
    EXPECT_EQ(measureGains(merger)[0], multiplied);
}

TEST_F(SplitterModules, PreparingTheMergerAppliesItsStoredBlock) {
    SplitterPresetData data{};
    data.mix = 0.0f;
    data.panA = 0.0f;
    data.panB = 50.0f;
    // 2006 is the word an on switch stores, so branch B is inverted.
    data.invertB = 2006;
    auto* merger = new utl_splitter_merge(&engine);
    merger->OnSetPreset(&data, sizeof data);
    engine.insertModule(merger);
    // Mix 0 and pan A 0 give A left (2 − 0)·(1 − 0) = 2 and A right 0; B's factor mix·0.02 is 0,
    // and inversion makes both B gains −0.
    const std::array<float, 4> gains = measureGains(*merger);
    EXPECT_EQ(gains, (std::array<float, 4>{2.0f, 0.0f, -0.0f, -0.0f}));
}

// Each module inserted into a fresh host must log a text containing utl_splitter_a::OnPrepare,
// while b and the merger must never log their own OnPrepare scope.
TEST_F(SplitterModules, AllThreePrepareUnderTheSharedTraceScope) {
    const struct {
        qwxModuleCore* (*create)(tmn::ModuleHost*);
        const char* ownScope;
    } rows[] = {
        {[](tmn::ModuleHost* e) -> qwxModuleCore* { return new utl_splitter_a(e); }, nullptr},
        {[](tmn::ModuleHost* e) -> qwxModuleCore* { return new utl_splitter_b(e); }, "utl_splitter_b::OnPrepare"},
        {[](tmn::ModuleHost* e) -> qwxModuleCore* { return new utl_splitter_merge(e); },
         "utl_splitter_merge::OnPrepare"},
    };
    for (const auto& row : rows) {
        TestEngine host;
        qwxModuleCore* module = row.create(&host);
        // Created before insertModule so the logging done during preparation is captured.
        LogCapture log;
        host.insertModule(module);
        bool shared = false;
        for (const std::string& text : log.texts()) {
            shared = shared || text.find("utl_splitter_a::OnPrepare") != std::string::npos;
            if (row.ownScope) {
                EXPECT_EQ(text.find(row.ownScope), std::string::npos) << text;
            }
        }
        EXPECT_TRUE(shared) << module->OnGetName();
    }
}

// The factory is a process-wide singleton, so the creator registered here is removed again at the
// end to keep other tests headless.
TEST_F(SplitterModules, PanelComesFromTheFactoryUnderTheRegistryName) {
    FakePanel panel;
    qwxModuleCore* askedFor = nullptr;
    PanelFactory::instance().registerCreator("utl_splitter_merge",
                                             [&](qwxModuleCore* module, MainPanel*, PanelPosition) -> ModulePanel* {
                                                 askedFor = module;
                                                 return &panel;
                                             });
    utl_splitter_merge merger(&engine);
    utl_splitter_a marker(&engine);
    EXPECT_EQ(merger.getGUI(nullptr, {0, 0}), &panel);
    EXPECT_EQ(askedFor, &merger);
    // Only the merger's name is registered, so the marker's request finds no creator.
    EXPECT_EQ(marker.getGUI(nullptr, {0, 0}), nullptr);  // headless: nothing registered
    merger.destroyGUI();
    PanelFactory::instance().unregisterCreator("utl_splitter_merge");
}

}  // namespace
}  // namespace tmn::test
