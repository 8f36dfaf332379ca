#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "dsp/valve/tube.h"
#include "dsp/valve/tube_word_limits.h"
#include "tests/dsp/valve/tube_signals.h"

namespace tmn::test {
namespace {

float wordOf(const TubeParameters& record, int word) {
    float value;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&record) + 4 * word, sizeof value);
    return value;
}

void tubeWordLimitsSetWord(TubeParameters& record, int word, float value) {
    std::memcpy(reinterpret_cast<unsigned char*>(&record) + 4 * word, &value, sizeof value);
}

// Every per-sample step over loud noise on both channels: true when each output is finite.
bool runsFinite(const TubeParameters& record, float rate) {
    qwxTube stage;
    stage.prepare(rate, &record);
    const std::vector<float> noise = tubeNoise(100, 50.0f);
    for (TubeStep step : kAllTubeSteps)
        for (float x : noise)
            for (int c = 0; c < 2; ++c)
                if (!std::isfinite(runTubeStep(stage, step, x, 0.5f, c))) return false;
    return true;
}

TEST(TubeWordLimits, EveryTypeDefaultIsLeftAlone) {
    for (int32_t type = 0; type < kTubeTypeCount; ++type) {
        for (int32_t configuration : {kTubeConfigTriode, kTubeConfigPushPull, kTubeConfigSingleEnded}) {
            TubeParameters record = tubeDefaults(type);
            record.configuration = configuration;
            const TubeParameters before = record;
            EXPECT_TRUE(limitTubeWords(record).empty()) << "type " << type << ", configuration " << configuration;
            EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
        }
    }
}

TEST(TubeWordLimits, WordsOutsideTheirRangeTakeTheNearerEnd) {
    const struct {
        int word;
        float stored;
        float expected;
    } cases[] = {
        {13, 7.5e31f, 5.0f}, {13, -1e6f, -5.0f}, {1, 0.0f, 5.0f},    {1, 1e30f, 120.0f}, {10, -250.0f, 50.0f},
        {10, 49.0f, 50.0f},  {29, 62.5f, 6.0f},  {32, 68.0f, 16.0f}, {26, 1.0f, 1e-9f},  {14, 7.1e31f, 1.0f},
        {9, 0.0f, 0.25f},    {9, 0.2f, 0.25f},   {24, 0.0f, 20.0f},  {13, 4.5f, 4.5f},   {20, 0.1f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "word " << c.word << " = " << c.stored);
        TubeParameters record = tubeDefaults(kTube12AX7Syl);
        tubeWordLimitsSetWord(record, c.word, c.stored);
        const std::vector<int> changed = limitTubeWords(record);
        EXPECT_EQ(wordOf(record, c.word), c.expected);
        if (c.stored == c.expected) {
            EXPECT_TRUE(changed.empty());
        } else {
            EXPECT_EQ(changed, std::vector<int>{4 * c.word});
        }
    }
}

// The plate load follows the valve class: a triode's from 20 to 500 kilohms, a pentode's from 0.25 to 40.
TEST(TubeWordLimits, ThePlateLoadTakesItsClassSpan) {
    const struct {
        int32_t type;
        float stored;
        float expected;
    } cases[] = {
        {kTube12AX7Syl, 0.25f, 20.0f}, {kTube12AX7Syl, 19.0f, 20.0f}, {kTube12AX7Syl, 220.0f, 220.0f},
        {kTube12AX7Syl, 1e6f, 500.0f}, {kTubeEL84, 0.0f, 0.25f},      {kTubeEL84, 4.0f, 4.0f},
        {kTubeEL84, 500.0f, 40.0f},    {kTubeEL34, 41.0f, 40.0f},
    };
    for (const auto& c : cases) {
        TubeParameters record = tubeDefaults(c.type);
        record.ra = c.stored;
        const std::vector<int> changed = limitTubeWords(record);
        EXPECT_EQ(record.ra, c.expected) << "type " << c.type << ", " << c.stored;
        EXPECT_EQ(changed.empty(), c.stored == c.expected) << "type " << c.type << ", " << c.stored;
    }
}

// A triode with an unbypassed cathode at its smallest plate load keeps its bias-shift loop stable under a driven
// grid; below the class's span (a plate load of 0.25 kilohms) the loop ran away to infinity within a second.
TEST(TubeWordLimits, ADrivenTriodeAtItsSmallestPlateLoadStaysBounded) {
    TubeParameters record = tubeDefaults(kTube12AX7Syl);
    record.unbypassedSwitch = kSwitchOn;
    record.rk = 3.6f;
    record.biasShiftAmount = 3.0f;
    record.ra = 0.25f;
    limitTubeWords(record);
    qwxTube stage;
    stage.prepare(44100.0f, &record);
    float peak = 0.0f;
    for (float x : tubeNoise(44100, 100.0f)) {
        const float y = stage.processTriodeSag(x, 1.0f, 0);
        peak = std::isfinite(y) ? std::max(peak, std::fabs(y)) : INFINITY;
    }
    EXPECT_LT(peak, 1e3f);
}

// A bias adjustment at its end on a stage whose supply and sag leave a narrow grid span: the operating point stops at
// the span's end, where the table holds the curve, and the driven stage stays bounded on both rows.
TEST(TubeWordLimits, TheOperatingPointStaysInsideTheGridSpan) {
    for (float offset : {-5.0f, 5.0f}) {
        TubeParameters record = tubeDefaults(kTube12AX7Syl);
        record.exponent = 0.5f;
        record.kp = 1.0f;
        record.kvb = 1.0f;
        record.sagFactor = 0.25f;
        record.supply = 50.0f;
        record.biasOffset = offset;
        record.headroom = 1.0f;
        record.ck = 0.0f;
        limitTubeWords(record);
        qwxTube stage;
        stage.prepare(48000.0f, &record);
        float peak = 0.0f;
        for (int row = 0; row < 2; ++row) {
            EXPECT_GE(stage.bias(row, 0), stage.xMin()) << offset << ", row " << row;
            EXPECT_LE(stage.bias(row, 0), stage.xMax()) << offset << ", row " << row;
        }
        for (float w : {1.0f, 0.0f}) {
            for (float x : tubeNoise(4800, 10.0f)) {
                const float y = stage.processOversampled(0, x, w);
                peak = std::isfinite(y) ? std::max(peak, std::fabs(y)) : INFINITY;
            }
        }
        EXPECT_LT(peak, 1e3f) << offset;
    }
}

TEST(TubeWordLimits, AConfigurationOutsideTheThreeTakesTheTypeDefault) {
    const struct {
        int32_t type;
        int32_t stored;
        int32_t expected;
    } cases[] = {
        {kTube12AX7Syl, 1919250037, kTubeConfigTriode}, {kTubeEL84, 147, kTubeConfigPushPull},
        {kTubeEL84, -1, kTubeConfigPushPull},           {kTubeEL84, kTubeConfigSingleEnded, kTubeConfigSingleEnded},
        {kTube12AX7Syl, 1, kTubeConfigTriode},
    };
    for (const auto& c : cases) {
        TubeParameters record = tubeDefaults(c.type);
        record.configuration = c.stored;
        const std::vector<int> changed = limitTubeWords(record);
        EXPECT_EQ(record.configuration, c.expected) << c.stored;
        EXPECT_EQ(changed.empty(), c.stored == c.expected) << c.stored;
    }
}

// Each ranged word at a finite extreme (every value beyond a range's end is limited alike), limited, gives a stage
// whose every step stays finite: every type in each configuration its class runs, with the bias, cathode and Miller
// switches off and on, at 44.1 and 96 kHz.
TEST(TubeWordLimits, EveryWordAtAnExtremeRunsFiniteOnceLimited) {
    for (int32_t type = 0; type < kTubeTypeCount; ++type) {
        for (int32_t configuration : {kTubeConfigTriode, kTubeConfigPushPull, kTubeConfigSingleEnded}) {
            for (int32_t switches : {0, 2006}) {
                TubeParameters base = tubeDefaults(type);
                base.configuration = configuration;
                base.fixedBiasSwitch = base.unbypassedSwitch = base.millerSwitch = switches;
                for (const TubeWordRange& range : tubeWordRanges()) {
                    for (float extreme : {-1e30f, 1e30f}) {
                        TubeParameters record = base;
                        tubeWordLimitsSetWord(record, range.word, extreme);
                        limitTubeWords(record);
                        for (float rate : {44100.0f, 96000.0f}) {
                            EXPECT_TRUE(runsFinite(record, rate))
                                << "type " << type << ", configuration " << configuration << ", switches " << switches
                                << ", word " << range.word << " = " << extreme << ", " << rate << " Hz";
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace tmn::test
