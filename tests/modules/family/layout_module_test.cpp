/*
 * Tests the family layout layer through Probe, a small LayoutModule whose layout maps a 64-byte
 * block to parameter ids. The block holds two floats, a switch word and a filter record. Probe's
 * overridden apply and prepare hooks log each call, so the tests can see which handlers run, in
 * what order and with which stored values, on construction, parameter sets, preparation and preset
 * loads. The SupplySag tests drive the clamped charge and drain helpers, the two step orders on a
 * qwxRectifier, and the smoothing nodes advanced after them.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "modules/family/layout_module.h"
#include "modules/family/supply_sag.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_engine.h"

// The family layer on a small module of its own: a gain that re-sends the level, the level, a switch and a filter
// record.
namespace tmn::test {
namespace {

constexpr int kGainId = 106;
constexpr int kLevelId = 28;
constexpr int kSwitchId = 19;

// The static_asserts pin the block at 64 bytes with the filter record at offset 12, which
// RecordAccessFollowsTheLayout relies on.
struct ProbeBlock {
    float gain;
    float level;
    int32_t bright;
    GenfilterSettings filter;
    // The layout does not map these bytes.
    uint8_t reserved[16];
};
static_assert(sizeof(ProbeBlock) == 64);
static_assert(offsetof(ProbeBlock, filter) == 12);

// Gain defaults to 2 and carries kResendsLevel; level defaults to -3; the switch is on; the filter
// record starts with type 4, 1000 Hz and Q 0.7.
constexpr std::array<LayoutField, 4> kProbeLayout{
    floatField(TMN_FIELD(ProbeBlock, gain), kGainId, 2.0f, kResendsLevel),
    floatField(TMN_FIELD(ProbeBlock, level), kLevelId, -3.0f),
    switchField(TMN_FIELD(ProbeBlock, bright), kSwitchId, true),
    genfilterRecord(TMN_FIELD(ProbeBlock, filter), {4, 1000.0f, 0.0f, 0.7f, 0.0f}),
};
// Preparation re-sends in this order. Because gain also re-sends the level, the level appears
// twice in the sequence that test expects.
constexpr std::array<int, 3> kProbeResends{kLevelId, kSwitchId, kGainId};

class Probe : public LayoutModule {
public:
    explicit Probe(tmn::ModuleHost* engine)
        : LayoutModule(engine, "probe", kProbeLayout, kProbeResends, blockBytes(block), {}) {
        // Writes the coded defaults into block without running any apply handler.
        finishConstruction();
    }
    void OnProcess(float**, int, int) noexcept override {}

    std::vector<std::pair<int, float>> applied;  // (id, value) in call order; switches as 0 or 1
    // The rate passed to prepareBlocks, which stays 0 until prepare runs.
    float preparedRate = 0.0f;
    ProbeBlock block{};

protected:
    void applyFloat(int id, float value) override { applied.emplace_back(id, value); }
    void applySwitch(int id, bool on) override { applied.emplace_back(id, on ? 1.0f : 0.0f); }
    void prepareBlocks(float rate) override { preparedRate = rate; }
};

class LayoutModuleLayer : public ::testing::Test {
protected:
    TestEngine engine;
};

TEST_F(LayoutModuleLayer, ConstructionWritesTheCodedDefaultsOnly) {
    Probe probe(&engine);
    EXPECT_EQ(probe.block.gain, 2.0f);
    EXPECT_EQ(probe.block.level, -3.0f);
    // A switch that is on is stored as 2006 in its word.
    EXPECT_EQ(probe.block.bright, 2006);
    EXPECT_EQ(probe.block.filter.type, 4);
    EXPECT_EQ(probe.block.filter.q, 0.7f);
    EXPECT_TRUE(probe.applied.empty()) << "the coded defaults run no handler";
    EXPECT_FALSE(probe.isPrepared());
    EXPECT_EQ(probe.OnGetPresetSize(), 64);
}

TEST_F(LayoutModuleLayer, GainHandlersReSendTheStoredLevel) {
    Probe probe(&engine);
    // Setting the gain applies it and then re-applies the stored level of -3.
    probe.setParameter(kGainId, 7.5f);
    const std::vector<std::pair<int, float>> expected{{kGainId, 7.5f}, {kLevelId, -3.0f}};
    EXPECT_EQ(probe.applied, expected);
    probe.applied.clear();
    probe.setParameter(kLevelId, 4.0f);
    EXPECT_EQ(probe.applied, (std::vector<std::pair<int, float>>{{kLevelId, 4.0f}})) << "the level never re-sends";
}

TEST_F(LayoutModuleLayer, ValuesAreStoredUnclampedAndReadBack) {
    Probe probe(&engine);
    // Values from -1e6 to near the float maximum, including 11, are stored and read back
    // unchanged.
    for (float value : {-1e6f, 0.0f, 11.0f, 3.4e38f}) {
        ASSERT_TRUE(probe.setParameter(kGainId, value));
        float back = 0.0f;
        ASSERT_TRUE(probe.getParameter(kGainId, &back));
        EXPECT_EQ(back, value);
        EXPECT_EQ(probe.block.gain, value);
    }
}

TEST_F(LayoutModuleLayer, SwitchesStore2006OrZero) {
    Probe probe(&engine);
    bool on = true;
    probe.setSwitchParameter(kSwitchId, false);
    EXPECT_EQ(probe.block.bright, 0);
    ASSERT_TRUE(probe.getSwitchParameter(kSwitchId, &on));
    EXPECT_FALSE(on);
    probe.setSwitchParameter(kSwitchId, true);
    EXPECT_EQ(probe.block.bright, 2006);
    // Any stored word other than 2006 reads as off, here 1.
    probe.block.bright = 1;
    ASSERT_TRUE(probe.getSwitchParameter(kSwitchId, &on));
    EXPECT_FALSE(on);
    int intValue = 5;
    float value = 5.0f;
    // The call reports success for a switch id but writes neither value nor intValue.
    EXPECT_TRUE(probe.OnGetParameter(kSwitchId, &value, &intValue, &on));
    EXPECT_EQ(intValue, 5) << "intValue is never written";
    EXPECT_EQ(value, 5.0f);
}

TEST_F(LayoutModuleLayer, PreparationReSendsInOrderAtTheEngineRate) {
    LogCapture log;
    engine.setSampleRate(96000.0f);
    Probe probe(&engine);
    // Stored values set straight into the block. bright = 1 reads as off, so the switch is re-sent
    // as 0.
    probe.block.level = 1.0f;
    probe.block.bright = 1;
    probe.block.gain = 4.0f;
    probe.prepare();
    const std::vector<std::pair<int, float>> expected{
        {kLevelId, 1.0f}, {kSwitchId, 0.0f}, {kGainId, 4.0f}, {kLevelId, 1.0f}};
    EXPECT_EQ(probe.applied, expected);
    EXPECT_EQ(probe.preparedRate, 96000.0f);
    // Preparation logs at least one line naming probe::OnPrepare.
    bool scoped = false;
    for (const std::string& text : log.texts()) {
        scoped = scoped || text.find("probe::OnPrepare") != std::string::npos;
    }
    EXPECT_TRUE(scoped);
}

TEST_F(LayoutModuleLayer, NonFiniteStoredFloatsAreReplacedAndLoggedOnce) {
    LogCapture log;
    Probe probe(&engine);
    ProbeBlock stored = probe.block;
    stored.gain = 9.0f;
    // The NaN level goes back to its coded -3 and the infinite frequency to 1000. Finite stored
    // values such as 9 and 12 are kept.
    stored.level = NAN;
    stored.filter.frequency = INFINITY;
    stored.filter.level = 12.0f;
    probe.OnSetPreset(&stored, sizeof stored);
    EXPECT_EQ(probe.block.gain, 9.0f);
    EXPECT_EQ(probe.block.level, -3.0f);
    EXPECT_EQ(probe.block.filter.frequency, 1000.0f);
    EXPECT_EQ(probe.block.filter.level, 12.0f);
    int lines = 0;
    for (const std::string& text : log.texts()) {
        if (text.find("probe") != std::string::npos && text.find("4, 12") != std::string::npos) {
            ++lines;
        }
    }
    // Only one log line for the load names both 4 and 12, rather than one line per replaced word.
    EXPECT_EQ(lines, 1);
}

TEST_F(LayoutModuleLayer, RecordAccessFollowsTheLayout) {
    Probe probe(&engine);
    // A record is found only at its own offset and with its own type. The gain at offset 0 and a
    // TubeParameters lookup at 12 both give null, as do the live accessors.
    EXPECT_EQ(probe.record<GenfilterSettings>(12), &probe.block.filter);
    EXPECT_EQ(probe.record<GenfilterSettings>(0), nullptr);
    EXPECT_EQ(probe.record<TubeParameters>(12), nullptr);
    EXPECT_EQ(probe.liveTube(12), nullptr);
    EXPECT_EQ(probe.liveFilter(12), nullptr);
}

TEST(SupplySag, StepsClampAndKeepTheirOrder) {
    const struct {
        float s;
        float rate;
        float expected;
    } charges[] = {
        {0.0f, 0.5f, 0.5f}, {0.9f, 0.5f, 0.95f}, {0.5f, 3.0f, 1.0f}, {0.5f, -3.0f, 0.0f}, {1.0f, 1.0f, 1.0f}};
    for (const auto& row : charges) {
        EXPECT_FLOAT_EQ(chargeSupply(row.s, row.rate), row.expected) << row.s << " " << row.rate;
    }
    const struct {
        float s;
        float drawn;
        float rate;
        float expected;
    } drains[] = {
        {1.0f, 0.5f, 0.2f, 0.9f}, {0.5f, 100.0f, 1.0f, 0.0f}, {0.5f, -100.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 1.0f, 0.0f}};
    for (const auto& row : drains) {
        EXPECT_FLOAT_EQ(drainSupply(row.s, row.drawn, row.rate), row.expected) << row.s << " " << row.drawn;
    }
}

// With template 0 (charge 1, drain 0) the supply is full after one charge step whatever the load.
TEST(SupplySag, NoRectifierNeverSags) {
    PowerSupplySettings settings{};
    qwxRectifier::applyTemplate(&settings, 0);
    for (auto step : {&chargeThenDrain, &drainThenCharge}) {
        qwxRectifier supply;
        supply.prepare(44100.0f, &settings);
        // Preparation leaves the supply at 0, so the single charge step at rate 1 is what fills
        // it.
        EXPECT_EQ(supply.supply(0), 0.0f) << "collapsed after preparation";
        for (int n = 0; n < 100; ++n) {
            step(supply, 0, 50.0f);
        }
        EXPECT_EQ(supply.supply(0), 1.0f);
        EXPECT_EQ(supply.supply(1), 0.0f) << "channel 1 untouched";
    }
}

TEST(SupplySag, OrderMattersUnderLoad) {
    PowerSupplySettings settings{};
    // Under template 3 with a steady load of 1, both orders settle strictly between 0 and 1, and
    // at different values.
    qwxRectifier::applyTemplate(&settings, 3);
    qwxRectifier first;
    qwxRectifier second;
    first.prepare(44100.0f, &settings);
    second.prepare(44100.0f, &settings);
    for (int n = 0; n < 2000; ++n) {
        chargeThenDrain(first, 0, 1.0f);
        drainThenCharge(second, 0, 1.0f);
    }
    EXPECT_GT(first.supply(0), 0.0f);
    EXPECT_LT(first.supply(0), 1.0f);
    EXPECT_NE(first.supply(0), second.supply(0));
    // With a count of 2, the nodes returned are also the nodes stored in the rectifier.
    const SupplyNodes nodes = advanceSupplyNodes(first, 0, first.supply(0), 2);
    EXPECT_EQ(first.node(0, 0), nodes.w1);
    EXPECT_EQ(first.node(0, 1), nodes.w2);
}

// Node k is the k-th smoothing filter's unflushed step on node k - 1; nodes past the count are neither run nor stored.
TEST(SupplySag, NodeCountChoosesTheNodesComputed) {
    PowerSupplySettings settings{};
    qwxRectifier::applyTemplate(&settings, 3);
    for (int count = 1; count <= qwxRectifier::kNodeCount; ++count) {
        qwxRectifier supply;
        qwxRectifier reference;
        supply.prepare(44100.0f, &settings);
        reference.prepare(44100.0f, &settings);
        for (int k = 0; k < qwxRectifier::kNodeCount; ++k) {
            // -1 marks each node, so a node the count leaves out shows up untouched.
            supply.node(0, k) = -1.0f;
        }
        SupplyNodes nodes{};
        for (int n = 0; n < 50; ++n) {
            nodes = advanceSupplyNodes(supply, 0, 0.75f, count);
        }
        float expected[qwxRectifier::kNodeCount]{};
        // The reference runs the first count smoothing filters by hand, each fed by the previous
        // node, starting from s = 0.75.
        for (int n = 0; n < 50; ++n) {
            float previous = 0.75f;
            for (int k = 1; k <= count; ++k) {
                previous = reference.smoothingFilter(k).processFirstOrderUnflushed(0, previous);
                expected[k - 1] = previous;
            }
        }
        const float answered[] = {nodes.w1, nodes.w2, nodes.w3};
        for (int k = 0; k < qwxRectifier::kNodeCount; ++k) {
            // Nodes past the count come back as 0 and keep their -1 in the rectifier.
            EXPECT_EQ(answered[k], k < count ? expected[k] : 0.0f) << "count " << count << ", node " << k + 1;
            EXPECT_EQ(supply.node(0, k), k < count ? expected[k] : -1.0f) << "count " << count << ", node " << k + 1;
        }
        EXPECT_GT(nodes.w1, 0.0f) << "the first node moves towards s";
    }
}

}  // namespace
}  // namespace tmn::test
