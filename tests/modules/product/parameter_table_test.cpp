/*
 * Checks the engine's table of mappable parameters and its two engine-level parameters. The
 * table's row counts by kind, the rows that stay empty and the level rows 28 and 202 are read
 * through `getParameterRow`. Levels are written and read through `setParameter` and
 * `getParameter`, with the gain derived as exp(level × 0.1155268). Writes are refused when the
 * value or the gain is not finite. Switch and integer setters reset a level to 0 dB, and
 * `isMappable` combines the row kind with whether the addressed module answers the id.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "modules/product/tmn_native.h"
#include "tests/support/non_finite.h"
#include "tests/support/product/test_product_engine.h"
#include "tests/support/temp_installation.h"

namespace tmn::test {
namespace {

// Rows that stay empty, so no MIDI mapping reaches these ids (modules answer some of them for their panels).
constexpr int kRowsThatStayEmpty[] = {5,   38,  40,  41,  45,  48,  49,  50,  51,  52,  60,  109, 121,
                                      129, 130, 131, 132, 133, 134, 135, 136, 137, 139, 147, 149, 153,
                                      154, 175, 176, 177, 204, 211, 212, 213, 214, 215, 216, 217, 218,
                                      219, 220, 221, 222, 223, 224, 225, 226, 227, 228};

// Counts the representable floats between two values by subtracting their bit patterns as 32-bit
// integers. For two positive floats, neighbours differ by 1. It is used here only on positive
// gains close together.
int ulpDistance(float a, float b) {
    int32_t x = 0;
    int32_t y = 0;
    std::memcpy(&x, &a, 4);
    std::memcpy(&y, &b, 4);
    return std::abs(x - y);
}

struct ParameterFixture : ::testing::Test {
    TempInstallation installation;
    std::unique_ptr<TestProductEngine> engine = TestProductEngine::make();
};

TEST_F(ParameterFixture, NamedRowsCountByKindAndEveryOtherRowIsZero) {
    // Indexed by kind. Only 1, 2 and 4 pass the assertion below, so slot 3 stays at zero.
    int kinds[5] = {};
    int empty = 0;
    for (int id = 0; id < kParameterTableSize; ++id) {
        const mappableParameter& cell = engine->getParameterRow(id);
        if (cell.kind == 0) {
            EXPECT_EQ(cell.name, nullptr) << id;
            EXPECT_EQ(cell.minimum, 0.0f) << id;
            EXPECT_EQ(cell.maximum, 0.0f) << id;
            ++empty;
            continue;
        }
        ASSERT_TRUE(cell.kind == 1 || cell.kind == 2 || cell.kind == 4) << id << " kind " << cell.kind;
        ASSERT_NE(cell.name, nullptr) << id;
        EXPECT_GT(std::strlen(cell.name), 0u) << id;
        EXPECT_LT(cell.minimum, cell.maximum) << id;
        ++kinds[cell.kind];
    }
    EXPECT_EQ(kinds[1], 8);
    EXPECT_EQ(kinds[2], 98);
    EXPECT_EQ(kinds[4], 31);
    // 8 + 98 + 31 + 375 = 512, so these counts cover every id the loop visits.
    EXPECT_EQ(empty, 375);
    // An id outside the table returns an empty row instead of failing.
    for (int id : {-1, 512, 100000}) EXPECT_EQ(engine->getParameterRow(id).kind, 0);
    EXPECT_STREQ(engine->getParameterRow(200).name, engine->getParameterRow(201).name);
    EXPECT_STREQ(engine->getParameterRow(200).name, "Normalize input");
}

TEST_F(ParameterFixture, RowsThatModulesKeepOffTheMidiMapStayEmpty) {
    for (int id : kRowsThatStayEmpty) {
        const mappableParameter& cell = engine->getParameterRow(id);
        EXPECT_EQ(cell.kind, 0) << id;
        EXPECT_EQ(cell.name, nullptr) << id;
    }
}

TEST_F(ParameterFixture, EngineLevelRowsAreContinuousFromMinus32To32) {
    struct Row {
        int id;
        const char* name;
    };
    for (const Row& row : {Row{28, "Output level"}, Row{202, "Input level"}}) {
        const mappableParameter& cell = engine->getParameterRow(row.id);
        ASSERT_NE(cell.name, nullptr) << row.id;
        EXPECT_STREQ(cell.name, row.name) << row.id;
        EXPECT_EQ(cell.minimum, -32.0f) << row.id;
        EXPECT_EQ(cell.maximum, 32.0f) << row.id;
        EXPECT_EQ(cell.kind, 2) << row.id;
    }
}

TEST_F(ParameterFixture, EngineLevelsReadAndWriteThroughIds28And202) {
    float value = 123.0f;
    // A refused read returns false and leaves the output untouched.
    EXPECT_FALSE(engine->getParameter(5, &value));
    EXPECT_EQ(value, 123.0f);
    EXPECT_TRUE(engine->getParameter(202, &value));
    EXPECT_EQ(value, 0.0f);

    // -3.4028235e38 dB gives a gain that underflows to 0. That gain is finite, so the level is
    // taken and stored as given.
    EXPECT_TRUE(engine->setParameter(202, -3.4028235e38f));
    EXPECT_EQ(engine->getInputGain(), 0.0f);
    EXPECT_TRUE(engine->getParameter(202, &value));
    EXPECT_EQ(value, -3.4028235e38f);

    EXPECT_TRUE(engine->setParameter(28, 6.0f));
    // 6 dB gives exp(6 × 0.1155268) ≈ 2.0000272. Two units of last place allow for rounding in
    // `exp`.
    EXPECT_LE(ulpDistance(engine->getOutputGain(), 2.0000272f), 2) << engine->getOutputGain();
    EXPECT_TRUE(engine->setParameter(28, 40.0f));
    EXPECT_TRUE(engine->getParameter(28, &value));
    EXPECT_EQ(value, 40.0f);
    // Exact equality holds because the expectation computes the same product and `exp` in float.
    EXPECT_EQ(engine->getOutputGain(), std::exp(40.0f * 0.1155268f));

    // 114 is not an engine-level id, so both setters refuse it. The levels keep the values written
    // earlier.
    EXPECT_FALSE(engine->setParameter(114, 1.0f));
    EXPECT_FALSE(engine->OnSetParameter(5, 1.0f));
    EXPECT_EQ(engine->getOutputLevel(), 40.0f);
    EXPECT_EQ(engine->getInputLevel(), -3.4028235e38f);
}

// A level whose value or gain is not finite is refused and leaves both levels as they were; a level of a finite gain,
// however far outside the row, is taken.
TEST_F(ParameterFixture, EngineLevelsRefuseNonFiniteValuesAndGains) {
    ASSERT_TRUE(engine->setParameter(28, 6.0f));
    ASSERT_TRUE(engine->setParameter(202, -6.0f));
    const float outputGain = engine->getOutputGain();
    const float inputGain = engine->getInputGain();
    // NaN and the infinities are refused as values. 1e6 and 3.4028235e38 are finite but push `exp`
    // to an infinite gain, so they are refused too.
    for (float level : {kNaN, kInf, -kInf, 1e6f, 3.4028235e38f}) {
        for (int id : {28, 202}) EXPECT_FALSE(engine->setParameter(id, level)) << "id " << id << " at " << level;
    }
    EXPECT_EQ(engine->getOutputLevel(), 6.0f);
    EXPECT_EQ(engine->getInputLevel(), -6.0f);
    EXPECT_EQ(engine->getOutputGain(), outputGain);
    EXPECT_EQ(engine->getInputGain(), inputGain);
    // -1e6 gives a gain of 0, which is finite, so it is taken, unlike +1e6 above.
    EXPECT_TRUE(engine->setParameter(202, -1e6f));
    EXPECT_EQ(engine->getInputGain(), 0.0f);
}

TEST_F(ParameterFixture, SwitchAndIntegerSettersSetALevelToZeroDecibels) {
    engine->setParameter(28, 6.0f);
    engine->setParameter(202, -6.0f);
    // Either setter moves a level to 0 dB, which is a gain of 1.
    EXPECT_TRUE(engine->setSwitchParameter(28));
    EXPECT_EQ(engine->getOutputLevel(), 0.0f);
    EXPECT_EQ(engine->getOutputGain(), 1.0f);
    EXPECT_TRUE(engine->setIntParameter(202));
    EXPECT_EQ(engine->getInputLevel(), 0.0f);
    // 19 and 14 are not engine-level ids, so the setters return false.
    EXPECT_FALSE(engine->setSwitchParameter(19));
    EXPECT_FALSE(engine->setIntParameter(14));
    for (int id : {28, 202}) {
        // Only the level ids 28 and 202 answer the switch and integer getters here.
        EXPECT_TRUE(engine->getSwitchParameter(id));
        EXPECT_TRUE(engine->getIntParameter(id));
    }
    for (int id : {0, 5, 114, -1, 512}) {
        EXPECT_FALSE(engine->getSwitchParameter(id));
        EXPECT_FALSE(engine->getIntParameter(id));
    }
}

TEST_F(ParameterFixture, MappabilityFollowsTheKindAndTheGetterOfTheAddressedModule) {
    // Module 0 comes from `kSwitchIntRow` and module 1 from `kGainRow`.
    engine->insertModuleLast(TestProductEngine::kSwitchIntRow);
    engine->insertModuleLast(TestProductEngine::kGainRow);
    struct Case {
        int module;
        int id;
        bool mappable;
    };
    // Module -1 or -2 maps only ids 28 and 202. Module 0 maps 14, 19 and 114 but not 12; module 1
    // maps 0. Row 5 stays empty for every module. Ids -1, 512 and 600 lie outside the table, and
    // modules 2 and 99 do not exist.
    const Case cases[] = {
        {-1, 28, true}, {-1, 202, true}, {-2, 28, true},  {-1, 114, false}, {-1, 5, false},
        {-1, 0, false}, {0, 5, false},   {1, 5, false},   {0, 14, true},    {0, 12, false},
        {0, 19, true},  {0, 114, true},  {1, 0, true},    {1, 14, false},   {1, 28, false},
        {0, -1, false}, {0, 512, false}, {0, 600, false}, {2, 114, false},  {99, 114, false},
    };
    for (const Case& c : cases) EXPECT_EQ(engine->isMappable(c.module, c.id), c.mappable) << c.module << "/" << c.id;
}

}  // namespace
}  // namespace tmn::test
