/*
 * Prepares qwxTube from records damaged word by word and checks that preparation never leaves a
 * non-finite table, gain or output. It also checks that preparation switches to the linear
 * fallback exactly when expected. setWord overwrites one 4-byte word of a record by raw bytes, and
 * hostileCases pairs each damaged record with the fallback flag it should produce. The first test
 * prepares each case, runs every step on it and, where a fallback is expected, checks the unity
 * path. The others cover recovery with a good record, the clamp on limit softness, and a
 * loud-then-silent sweep over every type, configuration and rate.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "tests/dsp/valve/tube_signals.h"
#include "tests/support/non_finite.h"

namespace tmn::test {
namespace {

// The float words of the record.
constexpr int kFloatWords[] = {1,  2,  3,  4,  5,  6,  8,  9,  10, 13, 14, 16, 17,
                               18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 32};

// Writes value over the given word, counted in 4-byte words from the record's start. memcpy avoids
// naming the field, so the loops can damage each word by index.
void setWord(TubeParameters& record, int word, float value) {
    std::memcpy(reinterpret_cast<unsigned char*>(&record) + 4 * word, &value, sizeof value);
}

// One damaged record, a label for the trace, and whether preparation should fall back.
struct HostileCase {
    std::string name;
    TubeParameters record;
    bool fallback;
};

// Starts from a type's defaults in the given configuration and damages one word. The label reads
// "type/configuration word n = value".
HostileCase withWord(int32_t type, int32_t configuration, int word, float value, bool fallback) {
    TubeParameters record = tubeDefaults(type);
    record.configuration = configuration;
    setWord(record, word, value);
    return {testing::PrintToString(type) + "/" + testing::PrintToString(configuration) + " word " +
                testing::PrintToString(word) + " = " + testing::PrintToString(value),
            record, fallback};
}

std::vector<HostileCase> hostileCases() {
    // The list holds bad type indices, an all-zero record, a NaN in each float word for three
    // setups, then single out-of-range values.
    std::vector<HostileCase> cases;
    cases.push_back({"type 17", tubeDefaults(17), true});
    cases.push_back({"type -1", tubeDefaults(-1), true});
    TubeParameters zero;
    std::memset(&zero, 0, sizeof zero);
    cases.push_back({"all-zero record", zero, true});
    // A NaN makes the stage fall back exactly when preparation computes with the word: the fixed bias only with the
    // fixed-bias switch, the bias point only for push-pull, the output high pass except for single-ended stages.
    for (int word : kFloatWords) {
        // Across the three setups, word 8 is the one NaN that none of them falls back on. The
        // triode also ignores word 14, and the single-ended stage ignores words 6 and 14.
        cases.push_back(withWord(kTube12AX7Syl, kTubeConfigTriode, word, kNaN, word != 8 && word != 14));
        cases.push_back(withWord(kTubeEL84, kTubeConfigPushPull, word, kNaN, word != 8));
        cases.push_back(withWord(kTubeEL84, kTubeConfigSingleEnded, word, kNaN, word != 6 && word != 8 && word != 14));
    }
    TubeParameters fixedBias = tubeDefaults(kTubeEL84);
    fixedBias.fixedBiasSwitch = kSwitchOn;
    fixedBias.fixedBias = kNaN;
    cases.push_back({"fixed bias NaN, switched on", fixedBias, true});
    // 1e30 in word 10 still prepares normally; 3e38, near the float maximum, makes the triode fall
    // back.
    cases.push_back(withWord(kTube12AX7Syl, kTubeConfigTriode, 10, 1e30f, false));
    cases.push_back(withWord(kTubeEL84, kTubeConfigPushPull, 10, 1e30f, false));
    cases.push_back(withWord(kTube12AX7Syl, kTubeConfigTriode, 10, 3e38f, true));
    // Word 21 from -20 to 5, and word 13 at -1e6, are accepted without fallback in each setup
    // tried.
    cases.push_back(withWord(kTubeEL84, kTubeConfigPushPull, 21, -20.0f, false));
    cases.push_back(withWord(kTubeEL84, kTubeConfigPushPull, 21, 5.0f, false));
    cases.push_back(withWord(kTube12AX7Syl, kTubeConfigTriode, 21, -20.0f, false));
    cases.push_back(withWord(kTube12AX7Syl, kTubeConfigTriode, 21, 5.0f, false));
    cases.push_back(withWord(kTube12AX7Syl, kTubeConfigTriode, 13, -1e6f, false));
    cases.push_back(withWord(kTubeEL84, kTubeConfigPushPull, 13, -1e6f, false));
    cases.push_back(withWord(kTubeEL84, kTubeConfigSingleEnded, 13, -1e6f, false));
    // Infinity in word 1, -5 in word 3 and 1000 in word 29 each force the fallback.
    cases.push_back(withWord(kTube12AX7Syl, kTubeConfigTriode, 1, std::numeric_limits<float>::infinity(), true));
    cases.push_back(withWord(kTube12AX7Syl, kTubeConfigTriode, 3, -5.0f, true));
    cases.push_back(withWord(kTube12AX7Syl, kTubeConfigTriode, 29, 1000.0f, true));
    // Plate load and plate resistance 0: the Iq denominator holds only the cathode term, Av is 0.
    TubeParameters noLoad = tubeDefaults(kTube12AX7Syl);
    noLoad.ra = 0.0f;
    noLoad.rp = 0.0f;
    noLoad.rk = 0.0f;
    cases.push_back({"triode without resistors", noLoad, true});
    return cases;
}

// Scans all kSize entries of both table rows and returns false at the first non-finite one.
bool tableIsFinite(const qwxTube& stage) {
    for (int row = 0; row < 2; ++row) {
        const float* entries = stage.table().entries(row);
        for (int i = 0; i < qwxTube::Table::kSize; ++i) {
            if (!std::isfinite(entries[i])) {
                return false;
            }
        }
    }
    return true;
}

// For each case, the stored record must come out of preparation unchanged, and the stage's
// fallback flag, table, gain and inverse gain must be as expected and finite. Every step then runs
// 2000 noise samples of amplitude 20 on a freshly prepared stage, alternating channels, and each
// output must be finite.
TEST(TubeHostileRecords, PrepareNeverLeavesANonFiniteStage) {
    const std::vector<float> noise = tubeNoise(2000, 20.0f);
    for (const HostileCase& c : hostileCases()) {
        SCOPED_TRACE(c.name);
        const TubeParameters stored = c.record;
        auto stage = preparedTube(c.record);
        EXPECT_EQ(std::memcmp(&stored, &c.record, sizeof stored), 0) << "the stored record is not rewritten";
        EXPECT_EQ(stage->usesLinearFallback(), c.fallback);
        EXPECT_TRUE(tableIsFinite(*stage));
        EXPECT_TRUE(std::isfinite(stage->stageGain()) && std::isfinite(stage->inverseStageGain()));
        for (TubeStep step : kAllTubeSteps) {
            auto run = preparedTube(c.record);
            for (int i = 0; i < static_cast<int>(noise.size()); ++i) {
                const float y = runTubeStep(*run, step, noise[i], 0.7f, i & 1);
                ASSERT_TRUE(std::isfinite(y)) << tubeStepName(step) << " sample " << i;
            }
        }
        if (c.fallback) {
            // The unity path: y = -x through the triode step.
            for (int i = 0; i < 100; ++i) {
                // 100 samples run first so the step settles before the single check.
                stage->processTriode(noise[i], 0);
            }
            EXPECT_NEAR(stage->processTriode(0.25f, 0), -0.25f, 1e-4f);
        }
    }
}

// A damaged record followed by a good one: the stage is built again from the good record.
TEST(TubeHostileRecords, AGoodRecordAfterADamagedOneBuildsTheStage) {
    qwxTube stage;
    TubeParameters damaged = tubeDefaults(kTube12AX7Syl);
    // A NaN kp alone forces the fallback.
    damaged.kp = kNaN;
    stage.prepare(44100.0f, &damaged);
    ASSERT_TRUE(stage.usesLinearFallback());
    const TubeParameters good = tubeDefaults(kTube12AX7Syl);
    stage.prepare(44100.0f, &good);
    EXPECT_FALSE(stage.usesLinearFallback());
    // After the good record, xMin and G are back to the type's reference values.
    EXPECT_EQ(stage.xMin(), -6.0f);
    EXPECT_NEAR(stage.stageGain(), 61.538f, 0.01f);
}

// The soft limit's decay is clamped: very soft or very hard limits stay below a finite ceiling.
TEST(TubeHostileRecords, LimitSoftnessIsClampedForTheDecay) {
    // Two extreme softness values and two nearer ones, on both sides of zero.
    for (float softness : {-20.0f, -8.9f, 1.09f, 5.0f}) {
        SCOPED_TRACE(softness);
        TubeParameters record = tubeDefaults(kTubeEL84);
        record.limitSoftness = softness;
        auto stage = preparedTube(record);
        const float* row = stage->table().entries(0);
        const float last = row[qwxTube::Table::kSize - 1];
        EXPECT_TRUE(std::isfinite(last));
        // The last entry, at the top of the row, must stay finite and below 100 times the row-0
        // limit.
        EXPECT_LT(last, 100.0f * stage->operatingPoint(0).limit);
    }
}

// One record setup for the sweep. millerSwitch is 0 unless a case sets it.
struct SweepCase {
    int32_t type;
    int32_t configuration;
    int32_t millerSwitch = 0;
};

std::vector<SweepCase> sweepCases() {
    std::vector<SweepCase> cases;
    for (int32_t type = 0; type < kTubeTypeCount; ++type) {
        const bool triode = qwxTube::isTriode(type);
        // Each triode type runs as a triode; each pentode type runs as push-pull and again as
        // single-ended.
        cases.push_back({type, triode ? kTubeConfigTriode : kTubeConfigPushPull});
        if (!triode) {
            cases.push_back({type, kTubeConfigSingleEnded});
        }
    }
    // Triodes whose Miller corner lies below half the rate, with the Miller feedback of the oversampled step.
    cases.push_back({kTube12AX7Syl, kTubeConfigTriode, kSwitchOn});
    cases.push_back({kTube12AT7, kTubeConfigTriode, kSwitchOn});
    return cases;
}

// One second of a full-scale 100 Hz sine, then one second of silence, through every step of every type.
TEST(TubeStability, FullScaleSineThenSilenceStaysFiniteAndBounded) {
    for (const SweepCase& c : sweepCases()) {
        for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
            TubeParameters record = tubeDefaults(c.type);
            record.configuration = c.configuration;
            record.millerSwitch = c.millerSwitch;
            for (TubeStep step : kAllTubeSteps) {
                SCOPED_TRACE(testing::Message()
                             << qwxTube::typeName(c.type) << " config " << c.configuration << " Miller "
                             << c.millerSwitch << " at " << rate << " " << tubeStepName(step));
                auto stage = preparedTube(record, rate);
                // Every sweep record must prepare without fallback, so the sweep exercises the
                // real table.
                ASSERT_FALSE(stage->usesLinearFallback());
                const int frames = static_cast<int>(rate);
                float loudPeak = 0.0f;
                float tailLow = std::numeric_limits<float>::max();
                float tailHigh = -tailLow;
                for (int i = 0; i < 2 * frames; ++i) {
                    const float x = i < frames ? std::sin(6.2831853f * 100.0f * static_cast<float>(i) / rate) : 0.0f;
                    const float y = runTubeStep(*stage, step, x, 0.8f, 0);
                    ASSERT_TRUE(std::isfinite(y)) << "sample " << i;
                    loudPeak = std::max(loudPeak, std::fabs(y));
                    // The tail is the last tenth of the silence, 4410 samples at 44100 Hz.
                    if (i >= 2 * frames - frames / 10) {
                        tailLow = std::min(tailLow, y);
                        tailHigh = std::max(tailHigh, y);
                    }
                }
                // Loud but bounded; at rest again by the end of the silence (single-ended stages rest at their
                // quiescent output, the others at 0).
                EXPECT_LT(loudPeak, 1000.0f);
                // The tail's spread must stay under 1e-3. Stages other than single-ended must also
                // sit within 1e-2 of zero.
                EXPECT_LT(tailHigh - tailLow, 1e-3f);
                if (c.configuration != kTubeConfigSingleEnded) {
                    EXPECT_LT(std::max(tailHigh, -tailLow), 1e-2f);
                }
            }
        }
    }
}

}  // namespace
}  // namespace tmn::test
