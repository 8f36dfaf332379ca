#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "modules/product/tmn_native.h"
#include "tests/support/product/test_product_engine.h"
#include "tests/support/temp_installation.h"

namespace tmn::test {
namespace {

struct NamedRow {
    int id;
    const char* name;
    float minimum;
    float maximum;
    int kind;
};

const NamedRow kNamedRows[] = {
    {0, "Preamp Gain", 0.0f, 10.0f, 2},
    {1, "Bass (tone control)", 0.0f, 10.0f, 2},
    {2, "Mid (tone control)", 0.0f, 10.0f, 2},
    {3, "Treble (tone control)", 0.0f, 10.0f, 2},
    {4, "Clean", -32.0f, 32.0f, 4},
    {11, "Frequency (1st)", 10.0f, 22000.0f, 2},
    {12, "Db (1st)", -24.0f, 24.0f, 2},
    {13, "Q-value, sharpness (1st)", 0.0f, 10.0f, 2},
    {14, "Type (1st)", 0.0f, 10.0f, 1},
    {15, "Frequency (2nd)", 10.0f, 22000.0f, 2},
    {16, "Db (2nd)", -24.0f, 24.0f, 2},
    {17, "Q-value, sharpness (2nd)", 0.0f, 10.0f, 2},
    {18, "Type (2nd)", 0.0f, 10.0f, 1},
    {19, "Enable or disable feature 1", -32.0f, 32.0f, 4},
    {20, "Enable or disable feature 2", -32.0f, 32.0f, 4},
    {21, "Enable or disable feature 3", -32.0f, 32.0f, 4},
    {22, "Enable or disable feature 4", -32.0f, 32.0f, 4},
    {23, "Power amp drive", 0.0f, 10.0f, 2},
    {24, "Reverb length", 0.0f, 3000.0f, 2},
    {28, "Output level", -32.0f, 32.0f, 2},
    {29, "From frequency", 100.0f, 500.0f, 2},
    {30, "To frequency", 200.0f, 2000.0f, 2},
    {31, "LFO rate", 0.0f, 10.0f, 2},
    {61, "Enable or disable filter (1st)", -32.0f, 32.0f, 4},
    {62, "Enable or disable filter (2nd)", -32.0f, 32.0f, 4},
    {63, "Enable or disable filter (3rd)", -32.0f, 32.0f, 4},
    {64, "Frequency (3rd)", 10.0f, 22000.0f, 2},
    {65, "Db (3rd)", -24.0f, 24.0f, 2},
    {66, "Q-value, sharpness (3rd)", 0.0f, 10.0f, 2},
    {67, "Type (3rd)", 0.0f, 10.0f, 1},
    {72, "Echo amount", -24.0f, 0.0f, 2},
    {73, "Second order filter (1st)", -32.0f, 32.0f, 4},
    {74, "Second order filter (2nd)", -32.0f, 32.0f, 4},
    {75, "Second order filter (3rd)", -32.0f, 32.0f, 4},
    {76, "Enable or disable filter (4th)", -32.0f, 32.0f, 4},
    {77, "Frequency (4th)", 10.0f, 22000.0f, 2},
    {78, "Db (4th)", -24.0f, 24.0f, 2},
    {79, "Q-value, sharpness (4th)", 0.0f, 10.0f, 2},
    {80, "Type (4th)", 0.0f, 10.0f, 1},
    {81, "Second order filter (4th)", -32.0f, 32.0f, 4},
    {82, "Enable or disable filter (5th)", -32.0f, 32.0f, 4},
    {83, "Frequency (5th)", 10.0f, 22000.0f, 2},
    {84, "Db (5th)", -24.0f, 24.0f, 2},
    {85, "Q-value, sharpness (5th)", 0.0f, 10.0f, 2},
    {86, "Type (5th)", 0.0f, 10.0f, 1},
    {87, "Second order filter (5th)", -32.0f, 32.0f, 4},
    {88, "Enable or disable filter (6th)", -32.0f, 32.0f, 4},
    {89, "Frequency (6th)", 10.0f, 22000.0f, 2},
    {90, "Db (6th)", -24.0f, 24.0f, 2},
    {91, "Q-value, sharpness (6th)", 0.0f, 10.0f, 2},
    {92, "Type (6th)", 0.0f, 10.0f, 1},
    {93, "Second order filter (6th)", -32.0f, 32.0f, 4},
    {94, "Enable or disable filter (7th)", -32.0f, 32.0f, 4},
    {95, "Frequency (7th)", 10.0f, 22000.0f, 2},
    {96, "Db (7th)", -24.0f, 24.0f, 2},
    {97, "Q-value, sharpness (7th)", 0.0f, 10.0f, 2},
    {98, "Type (7th)", 0.0f, 10.0f, 1},
    {99, "Second order filter (7th)", -32.0f, 32.0f, 4},
    {100, "Enable or disable filter (8th)", -32.0f, 32.0f, 4},
    {101, "Frequency (8th)", 10.0f, 22000.0f, 2},
    {102, "Db (8th)", -24.0f, 24.0f, 2},
    {103, "Q-value, sharpness (8th)", 0.0f, 10.0f, 2},
    {104, "Type (8th)", 0.0f, 10.0f, 1},
    {105, "Second order filter (8th)", -32.0f, 32.0f, 4},
    {106, "Gain type 1", 0.0f, 10.0f, 2},
    {107, "Gain type 2", 0.0f, 10.0f, 2},
    {108, "Gain type 3", 0.0f, 10.0f, 2},
    {110, "Compression", 0.0f, 10.0f, 2},
    {111, "Threshold", -48.0f, 0.0f, 2},
    {112, "Attack", 0.0f, 10.0f, 2},
    {113, "Output level", -16.0f, 16.0f, 2},
    {114, "Enable or disable module", -32.0f, 32.0f, 4},
    {122, "Blend type 1", 0.0f, 10.0f, 2},
    {123, "Blend type 2", 0.0f, 10.0f, 2},
    {124, "Blend type 3", 0.0f, 10.0f, 2},
    {127, "Enhancer frequency", 1000.0f, 3000.0f, 2},
    {128, "Enhancer delay", 0.0f, 20.0f, 2},
    {140, "Delay", 0.0f, 100.0f, 2},
    {141, "Dry/wet mix", 0.0f, 100.0f, 2},
    {142, "Feedback", 0.0f, 10.0f, 2},
    {143, "Speed", 0.0f, 10.0f, 2},
    {144, "Depth", 0.0f, 10.0f, 2},
    {145, "Stereo width", 0.0f, 10.0f, 2},
    {146, "Filter coloring", 0.0f, 10.0f, 2},
    {150, "Bass adjust", -16.0f, 16.0f, 2},
    {151, "Mid adjust", -16.0f, 16.0f, 2},
    {152, "Treble adjust", -16.0f, 16.0f, 2},
    {158, "Blend type", 0.0f, 100.0f, 2},
    {159, "Trigger delay", -20.0f, 20.0f, 2},
    {160, "Sensitivity", 0.0f, 10.0f, 2},
    {161, "Filter coloring", -32.0f, 32.0f, 2},
    {162, "Reverb amount", 0.0f, 100.0f, 2},
    {163, "Filter amount", -16.0f, 16.0f, 2},
    {164, "Filter 2 amount", -16.0f, 16.0f, 2},
    {165, "Depth 2", 0.0f, 10.0f, 2},
    {166, "Tremolo depth", 0.0f, 10.0f, 2},
    {167, "Tremolo speed", 0.0f, 10.0f, 2},
    {168, "Threshold 1", 0.0f, 10.0f, 2},
    {169, "Threshold 2", 0.0f, 10.0f, 2},
    {170, "Threshold 3", 0.0f, 10.0f, 2},
    {171, "Threshold 4", 0.0f, 10.0f, 2},
    {172, "Custom gate frequency", 10.0f, 22000.0f, 2},
    {173, "Stress, Type A", 0.0f, 10.0f, 2},
    {174, "Stress, Type B", 0.0f, 10.0f, 2},
    {178, "Overtones", 0.0f, 10.0f, 2},
    {179, "Pedal control", 0.0f, 10.0f, 2},
    {180, "Type A", -32.0f, 32.0f, 4},
    {181, "Type B", -32.0f, 32.0f, 4},
    {182, "Type C", -32.0f, 32.0f, 4},
    {183, "Type D", -32.0f, 32.0f, 4},
    {184, "Phase", 0.0f, 10.0f, 2},
    {186, "Amount", 0.0f, 10.0f, 2},
    {187, "Speed up", 0.0f, 10.0f, 2},
    {188, "Speed down", 0.0f, 10.0f, 2},
    {189, "Delay", 0.0f, 10.0f, 2},
    {190, "Delay", 1.0f, 1000.0f, 2},
    {191, "Direct tap", 0.0f, 10.0f, 2},
    {192, "Tap 1", 0.0f, 10.0f, 2},
    {193, "Tap 2", 0.0f, 10.0f, 2},
    {194, "Tap 3", 0.0f, 10.0f, 2},
    {195, "Tap 4", 0.0f, 10.0f, 2},
    {196, "Mono / stereo", -32.0f, 32.0f, 4},
    {197, "Tap tempo", -32.0f, 32.0f, 4},
    {198, "Type E", -32.0f, 32.0f, 4},
    {199, "Presence", 0.0f, 10.0f, 2},
    {200, "Normalize input", -32.0f, 32.0f, 4},
    {201, "Normalize input", -32.0f, 32.0f, 4},
    {202, "Input level", -32.0f, 32.0f, 2},
    {203, "Dry/wet mix (No 2)", 0.0f, 100.0f, 2},
    {205, "Noise Control", 0.0f, 10.0f, 2},
    {206, "Attack", 1.0f, 100.0f, 2},
    {207, "Release", 1.0f, 1000.0f, 2},
    {208, "Saturation", 0.0f, 10.0f, 2},
    {229, "Output level 2", -32.0f, 32.0f, 2},
    {230, "Pan chain A", 0.0f, 100.0f, 2},
    {231, "Pan chain B", 0.0f, 100.0f, 2},
    {232, "Delay 2", 0.0f, 100.0f, 2},
};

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

TEST_F(ParameterFixture, TheTableHoldsExactlyTheNamedRowsAndEveryOtherRowIsZero) {
    bool named[kParameterTableSize] = {};
    int kinds[5] = {};
    for (const NamedRow& row : kNamedRows) {
        const mappableParameter& cell = engine->getParameterRow(row.id);
        ASSERT_NE(cell.name, nullptr) << row.id;
        EXPECT_STREQ(cell.name, row.name) << row.id;
        EXPECT_EQ(cell.minimum, row.minimum) << row.id;
        EXPECT_EQ(cell.maximum, row.maximum) << row.id;
        EXPECT_EQ(cell.kind, row.kind) << row.id;
        named[row.id] = true;
        ++kinds[row.kind];
    }
    EXPECT_EQ(kinds[1], 8);
    EXPECT_EQ(kinds[2], 98);
    EXPECT_EQ(kinds[4], 31);
    for (int id = 0; id < kParameterTableSize; ++id) {
        if (named[id]) continue;
        const mappableParameter& cell = engine->getParameterRow(id);
        EXPECT_EQ(cell.name, nullptr) << id;
        EXPECT_EQ(cell.minimum, 0.0f) << id;
        EXPECT_EQ(cell.maximum, 0.0f) << id;
        EXPECT_EQ(cell.kind, 0) << id;
    }
    for (int id : {-1, 512, 100000}) EXPECT_EQ(engine->getParameterRow(id).kind, 0);
    EXPECT_STREQ(engine->getParameterRow(200).name, engine->getParameterRow(201).name);
    EXPECT_STREQ(engine->getParameterRow(200).name, "Normalize input");
}

TEST_F(ParameterFixture, EngineLevelsReadAndWriteThroughIds28And202) {
    float value = 123.0f;
    EXPECT_FALSE(engine->getParameter(5, &value));
    EXPECT_EQ(value, 123.0f);
    EXPECT_TRUE(engine->getParameter(202, &value));
    EXPECT_EQ(value, 0.0f);

    EXPECT_TRUE(engine->setParameter(202, -3.4028235e38f));
    EXPECT_EQ(engine->getInputGain(), 0.0f);
    EXPECT_TRUE(engine->getParameter(202, &value));
    EXPECT_EQ(value, -3.4028235e38f);

    EXPECT_TRUE(engine->setParameter(28, 6.0f));
    EXPECT_LE(ulpDistance(engine->getOutputGain(), 2.0000272f), 2) << engine->getOutputGain();
    EXPECT_TRUE(engine->setParameter(28, 40.0f));
    EXPECT_TRUE(engine->getParameter(28, &value));
    EXPECT_EQ(value, 40.0f);
    EXPECT_EQ(engine->getOutputGain(), std::exp(40.0f * 0.1155268f));

    EXPECT_FALSE(engine->setParameter(114, 1.0f));
    EXPECT_FALSE(engine->OnSetParameter(5, 1.0f));
    EXPECT_EQ(engine->getOutputLevel(), 40.0f);
    EXPECT_EQ(engine->getInputLevel(), -3.4028235e38f);
}

TEST_F(ParameterFixture, SwitchAndIntegerSettersSetALevelToZeroDecibels) {
    engine->setParameter(28, 6.0f);
    engine->setParameter(202, -6.0f);
    EXPECT_TRUE(engine->setSwitchParameter(28));
    EXPECT_EQ(engine->getOutputLevel(), 0.0f);
    EXPECT_EQ(engine->getOutputGain(), 1.0f);
    EXPECT_TRUE(engine->setIntParameter(202));
    EXPECT_EQ(engine->getInputLevel(), 0.0f);
    EXPECT_FALSE(engine->setSwitchParameter(19));
    EXPECT_FALSE(engine->setIntParameter(14));
    for (int id : {28, 202}) {
        EXPECT_TRUE(engine->getSwitchParameter(id));
        EXPECT_TRUE(engine->getIntParameter(id));
    }
    for (int id : {0, 5, 114, -1, 512}) {
        EXPECT_FALSE(engine->getSwitchParameter(id));
        EXPECT_FALSE(engine->getIntParameter(id));
    }
}

TEST_F(ParameterFixture, MappabilityFollowsTheKindAndTheGetterOfTheAddressedModule) {
    engine->insertModuleLast(TestProductEngine::kSwitchIntRow);
    engine->insertModuleLast(TestProductEngine::kGainRow);
    struct Case {
        int module;
        int id;
        bool mappable;
    };
    const Case cases[] = {
        {-1, 28, true},   {-1, 202, true},  {-2, 28, true},   {-1, 114, false}, {-1, 5, false},
        {-1, 0, false},   {0, 5, false},    {1, 5, false},    {0, 14, true},    {0, 12, false},
        {0, 19, true},    {0, 114, true},   {1, 0, true},     {1, 14, false},   {1, 28, false},
        {0, -1, false},   {0, 512, false},  {0, 600, false},  {2, 114, false},  {99, 114, false},
    };
    for (const Case& c : cases) EXPECT_EQ(engine->isMappable(c.module, c.id), c.mappable) << c.module << "/" << c.id;
}

}  // namespace
}  // namespace tmn::test
