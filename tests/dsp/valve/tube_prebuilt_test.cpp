// A stage prepared with a stage built beforehand (outside the engine lock) ends exactly as one prepared in place:
// same table, same derived values, same output sample for sample, whether it takes the built table or, when that was
// built from another record or rate, builds its own.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dsp/valve/tube.h"
#include "platform/stored_switch.h"
#include "tests/dsp/valve/tube_signals.h"

namespace tmn::test {
namespace {

// The rate that every live stage is finally prepared at; 44100 serves as the other rate.
constexpr float kRate = 48000.0f;
constexpr int kTriodeType = 1;
constexpr int kPentodeType = 3;

// The record is taken by value, so one field changes through the member pointer and the shared
// defaults stay untouched.
TubeParameters withWord(TubeParameters record, int32_t TubeParameters::*word, int32_t value) {
    record.*word = value;
    return record;
}

TubeParameters withFloat(TubeParameters record, float TubeParameters::*word, float value) {
    record.*word = value;
    return record;
}

struct RecordCase {
    const char* name;
    TubeParameters record;
};

// Covers the triode and pentode branches plus one record whose mu is zero; the test below expects
// that record to set usesLinearFallback, so it can't use a built table.
std::vector<RecordCase> recordCases() {
    const TubeParameters triode = tubeDefaults(kTriodeType);
    const TubeParameters pentode = tubeDefaults(kPentodeType);
    return {
        {"triode", triode},
        {"unbypassed triode", withWord(triode, &TubeParameters::unbypassedSwitch, kSwitchOn)},
        {"linear triode", withWord(triode, &TubeParameters::linearSwitch, kSwitchOn)},
        {"push-pull pentode", withWord(pentode, &TubeParameters::configuration, kTubeConfigPushPull)},
        {"single-ended pentode", withWord(pentode, &TubeParameters::configuration, kTubeConfigSingleEnded)},
        {"fixed-bias pentode", withWord(pentode, &TubeParameters::fixedBiasSwitch, kSwitchOn)},
        {"record that falls back", withFloat(triode, &TubeParameters::mu, 0.0f)},
    };
}

// How the built stage relates to what the live stage is prepared with.
enum class Built { SameRecordAndRate, OtherRate, OtherRecord, NeverPrepared };

struct BuiltCase {
    const char* name;
    Built built;
    bool tableTaken;  // the live stage takes the built table (when the record can be built at all)
};

// Only a stage built from the same record at the same rate has its table taken; the other three
// cases must make the live stage build its own.
constexpr BuiltCase kBuiltCases[] = {
    {"same record and rate", Built::SameRecordAndRate, true},
    {"other rate", Built::OtherRate, false},
    {"other record", Built::OtherRecord, false},
    {"never prepared", Built::NeverPrepared, false},
};

// Compares bit patterns, so 0 and -0 differ while a NaN matches the identical NaN.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Compares every derived value the stage exposes and both rows' tables byte for byte.
void expectSameStage(const qwxTube& a, const qwxTube& b) {
    EXPECT_EQ(a.usesLinearFallback(), b.usesLinearFallback());
    const float pairs[][2] = {{a.xMin(), b.xMin()},
                              {a.xMax(), b.xMax()},
                              {a.stageGain(), b.stageGain()},
                              {a.inverseStageGain(), b.inverseStageGain()},
                              {a.quiescentCurrent(), b.quiescentCurrent()},
                              {a.biasVoltage(), b.biasVoltage()},
                              {a.mu(), b.mu()},
                              {a.screenSagLeak(), b.screenSagLeak()},
                              {a.screenSagRate(), b.screenSagRate()},
                              {a.pentodeFactor(), b.pentodeFactor()},
                              {a.outputGain(), b.outputGain()},
                              {a.millerCorner(), b.millerCorner()},
                              {a.cathodeCorner(), b.cathodeCorner()}};
    for (const auto& pair : pairs) EXPECT_TRUE(sameBits(pair[0], pair[1])) << pair[0] << " vs " << pair[1];
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(sameBits(a.bias(row, 0), b.bias(row, 0)));
        EXPECT_TRUE(sameBits(a.tangentSlope(row), b.tangentSlope(row)));
        EXPECT_TRUE(sameBits(a.tangentIntercept(row), b.tangentIntercept(row)));
        EXPECT_TRUE(sameBits(a.operatingPoint(row).quiescentCurrent, b.operatingPoint(row).quiescentCurrent));
        EXPECT_TRUE(sameBits(a.operatingPoint(row).limit, b.operatingPoint(row).limit));
        // The table pointers are asserted non-null before memcmp reads kSize floats from each.
        ASSERT_NE(a.table().entries(row), nullptr);
        ASSERT_NE(b.table().entries(row), nullptr);
        EXPECT_EQ(std::memcmp(a.table().entries(row), b.table().entries(row), sizeof(float) * qwxTube::Table::kSize),
                  0);
    }
}

// Every per-sample step on both channels over the same noise, in the same order on each stage.
std::vector<float> stepOutputs(qwxTube& stage) {
    // The same noise and the same order of calls on each stage, so the outputs differ only if the
    // stages' state differs.
    const std::vector<float> noise = tubeNoise(256, 2.0f);
    std::vector<float> out;
    // Runs each step kind over all 256 samples on both channels with blend 0.7, and the state
    // carries from one step kind to the next.
    for (TubeStep step : kAllTubeSteps)
        for (float x : noise)
            for (int c = 0; c < 2; ++c) out.push_back(runTubeStep(stage, step, x, 0.7f, c));
    return out;
}

TEST(TubePrebuilt, PreparedWithABuiltStageEqualsPreparedInPlace) {
    // The earlier preparation uses another record and rate, so the final prepare must overwrite
    // every table and value that was set before.
    const TubeParameters earlier =
        withWord(tubeDefaults(kPentodeType), &TubeParameters::configuration, kTubeConfigSingleEnded);
    for (const RecordCase& recordCase : recordCases()) {
        for (const BuiltCase& builtCase : kBuiltCases) {
            SCOPED_TRACE(std::string(recordCase.name) + ", built from " + builtCase.name);
            // Both live stages carry the same history: an earlier preparation and a run of samples.
            qwxTube inPlace;
            qwxTube taking;
            for (qwxTube* stage : {&inPlace, &taking}) {
                stage->prepare(44100.0f, &earlier);
                stepOutputs(*stage);
            }
            // In the NeverPrepared case this stage stays default-constructed and holds no table.
            qwxTube built;
            if (builtCase.built == Built::SameRecordAndRate) built.prepare(kRate, &recordCase.record);
            if (builtCase.built == Built::OtherRate) built.prepare(44100.0f, &recordCase.record);
            if (builtCase.built == Built::OtherRecord) {
                const TubeParameters other =
                    withFloat(recordCase.record, &TubeParameters::supply, recordCase.record.supply + 10.0f);
                built.prepare(kRate, &other);
            }

            inPlace.prepare(kRate, &recordCase.record);
            // Passing built lets this stage take its table when that table fits the record and
            // rate; otherwise it must build its own.
            taking.prepare(kRate, &recordCase.record, built);

            expectSameStage(inPlace, taking);
            EXPECT_EQ(stepOutputs(inPlace), stepOutputs(taking));
            // A table is taken only in the same-record-and-rate case and only when the record
            // doesn't fall back to the linear path.
            const bool taken = builtCase.tableTaken && !inPlace.usesLinearFallback();
            EXPECT_EQ(built.table().isBuilt(), builtCase.built != Built::NeverPrepared && !taken)
                << "a taken table leaves the built stage empty; one not taken stays with it";
        }
    }
}

// Once the first stage takes the table, built is left empty, so the second prepare must build its
// own and still match the reference.
TEST(TubePrebuilt, ATakenTableIsNotTakenTwice) {
    const TubeParameters record = tubeDefaults(kTriodeType);
    qwxTube built;
    built.prepare(kRate, &record);
    qwxTube first;
    qwxTube second;
    first.prepare(kRate, &record, built);
    second.prepare(kRate, &record, built);
    const auto reference = preparedTube(record, kRate);
    expectSameStage(*reference, first);
    expectSameStage(*reference, second);
}

}  // namespace
}  // namespace tmn::test
