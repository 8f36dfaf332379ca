/*
 * Checks what qwxTube::prepare derives from a TubeParameters record. Each type's defaults are
 * loaded with loadTypeDefaults and prepared at a rate, and the stage's operating point, gain,
 * table and filters are read back through its accessors. The reference table drives one loop over
 * all seventeen rows. Single-feature tests flip one switch or field of a default record before
 * preparing. Filters that a setting leaves unused are expected in the state qwxGenfilter::reset
 * gives them, where the level tells a neutral pass (1) from a muted path (0). Later tests cover
 * the character presets, reuse of a stage across preparations, the phase-inverter link and a
 * record for a type past the table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "dsp/valve/tube.h"
#include "platform/decibels.h"

namespace tmn::test {
namespace {

// Sentinel corners. Every real corner in the table is positive, so -1 can only mark a filter
// expected in its reset state. The two names share the value and differ only in the level the
// reset filter should carry: 1 for Miller, 0 for cathode.
constexpr float kNeutral = -1.0f;    // the Miller filters were reset
constexpr float kNoCathode = -1.0f;  // the cathode low passes were reset muted

// One row of kReference: a type index and the values prepare should yield at 44100 Hz. Either
// corner may hold a sentinel instead of a frequency.
struct ReferenceRow {
    int32_t type;
    float xMin, xMax, gain, bias, quiescentCurrent, millerCorner, cathodeCorner;
};

// Every type with its defaults, prepared at 44100 Hz.
constexpr ReferenceRow kReference[] = {
    {0, -7, 35.714f, 26.667f, 1.8657f, 0.0018657f, kNeutral, 203.11f},
    {1, -6, 10, 61.538f, 0.94877f, 0.00094877f, 15358, 258.08f},
    {2, -15, 50.454f, 18.523f, 1.9559f, 0.0019559f, kNeutral, 190.12f},
    {3, -95, 229.11f, 0.33851f, 17.126f, 0.29545f, kNeutral, kNoCathode},
    {4, -6, 9.6674f, 63.655f, 0.93654f, 0.00093654f, 14863, 261.45f},
    {5, -12, 14.817f, 60.259f, 1.3851f, 0.0013851f, 13006, 256.48f},
    {6, -13, 51.813f, 18.037f, 1.9639f, 0.0019639f, kNeutral, 189.35f},
    {7, -120, 218.61f, 0.3099f, 20.783f, 0.29545f, kNeutral, kNoCathode},
    {8, -91, 182.54f, 1.0921f, 22.995f, 0.29545f, kNeutral, kNoCathode},
    {9, -110, 221.27f, 0.21903f, 48.273f, 0.29545f, kNeutral, kNoCathode},
    {10, -106, 217.06f, 0.1472f, 70.358f, 0.29545f, kNeutral, kNoCathode},
    {11, -9, 47.847f, 19.533f, 1.9395f, 0.0019395f, kNeutral, 191.73f},
    {12, -14, 117.79f, 8.3235f, 2.2424f, 0.0022424f, kNeutral, 173.96f},
    {13, -159, 191.95f, 0.70233f, 26.326f, 0.29545f, kNeutral, kNoCathode},
    {14, -53, 182, 0.89913f, 30.995f, 0.29545f, kNeutral, kNoCathode},
    {15, -63, 206.82f, 0.50644f, 21.779f, 0.29545f, kNeutral, kNoCathode},
    {16, -7, 10, 61.538f, 0.94877f, 0.00094877f, 15358, 258.08f},
};

// Loads the type's defaults into a local record and prepares a new stage from it at the given
// rate, 44100 Hz unless stated.
std::unique_ptr<qwxTube> preparedStage(int32_t type, float rate = 44100.0f) {
    TubeParameters record;
    qwxTube::loadTypeDefaults(&record, type);
    auto stage = std::make_unique<qwxTube>();
    stage->prepare(rate, &record);
    return stage;
}

// The tolerance is relative to the expected value: 1e-4 on an expected 61.538 allows about
// ±0.0062. An expected 0 leaves no tolerance at all, so it then demands an exact match.
void expectRelative(float actual, float expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual, expected, std::fabs(expected) * tolerance) << what;
}

// A filter after qwxGenfilter::reset: low shelf at 1000 Hz, 0 dB, Q 0.5, 44100 Hz.
void expectReset(const qwxGenfilter& f, float level, const char* what) {
    EXPECT_EQ(f.type(), 2) << what;
    EXPECT_EQ(f.frequency(), 1000.0f) << what;
    EXPECT_EQ(f.q(), 0.5f) << what;
    EXPECT_EQ(f.sampleRate(), 44100.0f) << what;
    // The expected level separates the two reset states the tests look for: 1 passes the signal
    // unchanged, 0 mutes the path.
    EXPECT_EQ(f.level(), level) << what;
}

// Prepares every row's type at 44100 Hz and checks each derived value. Pentodes get a looser gain
// tolerance of 2e-3, against 1e-4 for triodes.
TEST(TubePrepare, ReproducesTheReferenceTableOfEveryType) {
    for (const ReferenceRow& row : kReference) {
        // Each failure is labelled with the type's name, since one loop covers all rows.
        SCOPED_TRACE(qwxTube::typeName(row.type));
        const auto stage = preparedStage(row.type);
        // Any type that isTriode rejects is treated as a pentode here.
        const bool pentode = !qwxTube::isTriode(row.type);
        EXPECT_FALSE(stage->usesLinearFallback());
        // Compared exactly; every row of the table gives a whole number.
        EXPECT_EQ(stage->xMin(), row.xMin);
        expectRelative(stage->xMax(), row.xMax, 1e-4f, "xMax");
        expectRelative(stage->stageGain(), row.gain, pentode ? 2e-3f : 1e-4f, "G");
        expectRelative(stage->inverseStageGain(), 1.0f / row.gain, pentode ? 2e-3f : 1e-4f, "1/G");
        expectRelative(stage->bias(0, 0), row.bias, 1e-4f, "bias row 0");
        // Right after preparation, channel 1's bias must match channel 0's.
        expectRelative(stage->bias(0, 1), row.bias, 1e-4f, "bias row 0, channel 1");
        expectRelative(stage->biasVoltage(), row.bias, 1e-4f, "row-0 bias voltage");
        expectRelative(stage->quiescentCurrent(), row.quiescentCurrent, 1e-4f, "Iq row 0");
        if (row.millerCorner == kNeutral) {
            // A neutral Miller filter means its corner lies above 22050 Hz, half of 44100. All
            // three Miller filters are then left reset: both low passes pass at level 1 and the
            // feedback high pass is muted at 0.
            EXPECT_GT(stage->millerCorner(), 22050.0f);
            expectReset(stage->millerLowPass(), 1.0f, "Miller low pass");
            expectReset(stage->millerLowPass2x(), 1.0f, "twice-rate Miller low pass");
            expectReset(stage->millerFeedbackHighPass2x(), 0.0f, "Miller feedback high pass");
        } else {
            expectRelative(stage->millerCorner(), row.millerCorner, 1e-4f, "Miller corner");
            // Otherwise the low pass is a type 4 filter at exactly the reported corner.
            EXPECT_EQ(stage->millerLowPass().type(), 4);
            EXPECT_EQ(stage->millerLowPass().frequency(), stage->millerCorner());
        }
        if (row.cathodeCorner == kNoCathode) {
            // Without a cathode corner, both cathode low passes are reset and muted.
            expectReset(stage->cathodeLowPass(), 0.0f, "cathode low pass");
            expectReset(stage->cathodeLowPass2x(), 0.0f, "twice-rate cathode low pass");
        } else {
            expectRelative(stage->cathodeCorner(), row.cathodeCorner, 1e-4f, "cathode corner");
            EXPECT_EQ(stage->cathodeLowPass().type(), 4);
            EXPECT_EQ(stage->cathodeLowPass().frequency(), stage->cathodeCorner());
        }
    }
}

// Overload for tests that edit a record before preparing. Like the type-index overload, it passes
// the record to prepare by pointer.
std::unique_ptr<qwxTube> preparedStage(const TubeParameters& record, float rate = 44100.0f) {
    auto stage = std::make_unique<qwxTube>();
    stage->prepare(rate, &record);
    return stage;
}

// Returns a copy of a type's default record that a test can change before use.
TubeParameters defaults(int32_t type) {
    TubeParameters record;
    qwxTube::loadTypeDefaults(&record, type);
    return record;
}

// The fixed results match row 1 of kReference. The test adds the operating point, feedback levels
// and filter settings that the table does not list.
TEST(TubePrepare, Type1WorkingValues) {
    const auto stage = preparedStage(kTube12AX7Syl);
    const qwxTube::OperatingPoint& row0 = stage->operatingPoint(0);
    expectRelative(row0.plateVoltage, 155.12f, 1e-4f, "Ep");
    expectRelative(row0.quiescentCurrent, 0.00094877f, 1e-4f, "Iq");
    expectRelative(row0.limit, 225.0f, 1e-6f, "row-0 limit");
    expectRelative(stage->biasVoltage(), 0.94877f, 1e-4f, "bias");
    EXPECT_EQ(stage->xMin(), -6.0f);
    EXPECT_EQ(stage->xMax(), 10.0f);
    expectRelative(stage->stageGain(), 61.538f, 1e-4f, "G");
    expectRelative(stage->millerCorner(), 15358.0f, 1e-4f, "Miller corner");
    expectRelative(stage->cathodeCorner(), 258.08f, 1e-4f, "cathode corner");
    // The cathode low pass carries the same feedback level at both rates, and so do the two
    // feedback high passes.
    expectRelative(stage->cathodeLowPass().level(), 0.38330f, 1e-4f, "cathode feedback level");
    expectRelative(stage->cathodeLowPass2x().level(), 0.38330f, 1e-4f, "twice-rate cathode feedback level");
    expectRelative(stage->cathodeFeedbackHighPass().level(), 0.01625f, 1e-4f, "feedback high-pass level");
    expectRelative(stage->cathodeFeedbackHighPass2x().level(), 0.01625f, 1e-4f, "twice-rate feedback high pass");
    // The feedback high pass sits at 22 Hz. Its twice-rate copy runs at 88200 Hz, double the
    // prepare rate.
    EXPECT_EQ(stage->cathodeFeedbackHighPass().frequency(), 22.0f);
    EXPECT_EQ(stage->cathodeFeedbackHighPass2x().sampleRate(), 88200.0f);
    EXPECT_EQ(stage->operatingPoint(1).supply, 212.5f);
    // 191.25 is 0.9 × 212.5, the row-1 supply.
    expectRelative(stage->operatingPoint(1).limit, 191.25f, 1e-6f, "row-1 limit");
    // The shelf follows the cathode corner at -2 dB; the output coupling at word 6.
    EXPECT_EQ(stage->cathodeShelf().type(), 2);
    EXPECT_EQ(stage->cathodeShelf().frequency(), stage->cathodeCorner());
    EXPECT_EQ(stage->cathodeShelf().gainDb(), -2.0f);
    EXPECT_EQ(stage->outputFilter().type(), 5);
    EXPECT_EQ(stage->outputFilter().frequency(), 15.0f);
    EXPECT_EQ(stage->outputFilter().level(), 1.0f);
    // A triode's pentode factor stays 1.
    EXPECT_EQ(stage->pentodeFactor(), 1.0f);
    // Row 0 at the bias, scaled to the stage gain: the table's slope there is G.
    const float b = stage->bias(0, 0);
    // Central difference over ±0.01 V: dividing by the 0.02 V span gives the factor 50. With G =
    // 61.538 the two lookups differ by about 1.23.
    const float slope = (stage->table().lookup(b + 0.01f, 0) - stage->table().lookup(b - 0.01f, 0)) * 50.0f;
    expectRelative(slope, 61.538f, 2e-3f, "table slope at the bias");
}

// The output filter's input history holds the table's value at the bias on both channels, and its
// output history holds 0. It therefore begins as if it had already been fed the rest value, with
// an output of 0.
TEST(TubePrepare, Type1StartsAtRestInItsOutputFilter) {
    const auto stage = preparedStage(kTube12AX7Syl);
    const float atRest = stage->table().lookup(stage->bias(0, 0), 0);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(stage->outputFilter().stateX1(c), atRest);
        EXPECT_EQ(stage->outputFilter().stateX2(c), atRest);
        EXPECT_EQ(stage->outputFilter().stateY1(c), 0.0f);
        EXPECT_EQ(stage->outputFilter().stateY2(c), 0.0f);
    }
}

// The 6DJ8 Miller corner, about 34 kHz, lies above half of 44100 Hz, so at that rate the Miller
// filters stay reset. At 96 kHz half the rate is 48 kHz, and the low pass becomes a real type 4
// filter.
TEST(TubePrepare, Type0MillerFiltersAreNeutral) {
    const auto stage = preparedStage(kTube6DJ8);
    EXPECT_NEAR(stage->millerCorner(), 34000.0f, 200.0f);
    expectReset(stage->millerLowPass(), 1.0f, "Miller low pass");
    expectReset(stage->millerLowPass2x(), 1.0f, "twice-rate Miller low pass");
    expectReset(stage->millerFeedbackHighPass2x(), 0.0f, "Miller feedback high pass");
    // At 96 kHz the same corner lies below half the rate.
    const auto fast = preparedStage(kTube6DJ8, 96000.0f);
    EXPECT_EQ(fast->millerLowPass().type(), 4);
    EXPECT_EQ(fast->millerLowPass().sampleRate(), 96000.0f);
    // The feedback high pass stays muted at 96 kHz as well, because the record's Miller switch is
    // left as loaded.
    EXPECT_EQ(fast->millerFeedbackHighPass2x().level(), 0.0f);
}

// EL84's defaults give a push-pull stage. Iq is 0.65 of the row-0 limit, 0.65 × 0.45455 ≈ 0.29545,
// which is the value in row 8 of kReference. The pentode factor is also the output filter's level.
TEST(TubePrepare, Type8OperatingPoint) {
    const auto stage = preparedStage(kTubeEL84);
    EXPECT_EQ(stage->xMin(), -91.0f);
    expectRelative(stage->operatingPoint(0).limit, 0.45455f, 1e-4f, "limit");
    expectRelative(stage->quiescentCurrent(), 0.65f * 0.45455f, 1e-4f, "Iq");
    expectRelative(stage->pentodeFactor(), 96.05f, 1e-6f, "P");
    expectRelative(stage->outputFilter().level(), 96.05f, 1e-6f, "output filter level");
    EXPECT_EQ(stage->configuration(), kTubeConfigPushPull);
    for (int row = 0; row < 2; ++row) {
        // Each row is shifted so that its value at its own bias is zero within 1e-6.
        EXPECT_NEAR(stage->table().lookup(stage->bias(row, 0), row), 0.0f, 1e-6f) << row;
    }
    // Row 1 runs from the sagged supply.
    EXPECT_EQ(stage->operatingPoint(1).supply, 250.0f * 0.85f);
    // The sagged supply is 212.5; the plate voltage is 0.98 of it, 208.25.
    EXPECT_EQ(stage->operatingPoint(1).plateVoltage, 0.98f * 250.0f * 0.85f);
    // The row-1 bias may not exceed row 0's by a full volt.
    EXPECT_LT(stage->bias(1, 0), stage->bias(0, 0) + 1.0f);
}

// Switching EL84 to single-ended turns the output filter into a type 4 filter at 15 kHz and scales
// the table to the cathode current at the bias.
TEST(TubePrepare, SingleEndedPentodeUsesTheCathodeCurrentAndA15kHzLowPass) {
    TubeParameters record = defaults(kTubeEL84);
    record.configuration = kTubeConfigSingleEnded;
    const auto stage = preparedStage(record);
    EXPECT_TRUE(stage->isSingleEndedPentode());
    EXPECT_FALSE(stage->usesLinearFallback());
    EXPECT_EQ(stage->outputFilter().type(), 4);
    EXPECT_EQ(stage->outputFilter().frequency(), 15000.0f);
    // Rk = 0: bias 0 and the row scaled so that the current at the bias is Iq = B / (rp x 1000).
    const float iq = 250.0f / 3000.0f;
    EXPECT_EQ(stage->bias(0, 0), 0.0f);
    expectRelative(stage->quiescentCurrent(), iq, 1e-6f, "Iq");
    expectRelative(stage->table().lookup(0.0f, 0), iq, 1e-3f, "row 0 at the bias");
}

// With the Miller switch on, the base-rate low pass sits at the corner. The twice-rate one runs at
// 88200 Hz with the corner doubled, so the corner keeps the same ratio to its rate. The feedback
// high pass takes type 5 and level 1/G, about 0.01625 for G = 61.538.
TEST(TubePrepare, MillerSwitchDoublesTheOversampledCornerAndFeedsBack) {
    TubeParameters record = defaults(kTube12AX7Syl);
    record.millerSwitch = kSwitchOn;
    const auto stage = preparedStage(record);
    EXPECT_EQ(stage->millerLowPass().frequency(), stage->millerCorner());
    EXPECT_EQ(stage->millerLowPass2x().frequency(), 2.0f * stage->millerCorner());
    EXPECT_EQ(stage->millerLowPass2x().sampleRate(), 88200.0f);
    EXPECT_EQ(stage->millerFeedbackHighPass2x().type(), 5);
    expectRelative(stage->millerFeedbackHighPass2x().level(), 1.0f / 61.538f, 1e-4f, "Miller feedback level");
}

// With an unbypassed cathode the gain drops from 61.538 to 10000 / 263.5 ≈ 37.95. Both cathode
// feedback paths are muted, and the shelf is reset to a plain pass.
TEST(TubePrepare, UnbypassedCathodeMutesTheCathodePathAndRaisesTheRange) {
    TubeParameters record = defaults(kTube12AX7Syl);
    record.unbypassedSwitch = kSwitchOn;
    const auto stage = preparedStage(record);
    // A = (mu + 1) x Rk = 101: Av = 100 x 100 / 263.5, xMax = 2 (1 + 0.0033333334 x 101) x 2 x 250 / 100.
    expectRelative(stage->stageGain(), 10000.0f / 263.5f, 1e-5f, "G");
    // Expected xMax is 2 × 1.33667 × 5 ≈ 13.367, up from 10 with the cathode bypassed.
    expectRelative(stage->xMax(), 2.0f * (1.0f + 0.0033333334f * 101.0f) * 2.0f * 2.5f, 1e-6f, "xMax");
    EXPECT_EQ(stage->cathodeLowPass().level(), 0.0f);
    EXPECT_EQ(stage->cathodeFeedbackHighPass().level(), 0.0f);
    expectReset(stage->cathodeShelf(), 1.0f, "cathode shelf");
}

// One character preset with the expected settings of its input filter and its output character
// filter: filter type, frequency, gain in dB and Q.
struct CharacterCase {
    int32_t preset;
    int inputType;
    float inputHz, inputDb, inputQ;
    int outputType;
    float outputHz, outputDb, outputQ;
};

constexpr CharacterCase kCharacters[] = {
    {0, 1, 2300, -4, 0.3f, 1, 2300, 4, 0.3f},  {1, 3, 2500, 3, 0.2f, 3, 2500, -8, 0.2f},
    {5, 1, 100, 0, 0.7f, 1, 1000, 0, 0.7f},    {12, 1, 700, 8, 0.5f, 1, 1400, -8, 0.75f},
    {13, 3, 4000, 18, 0.5f, 4, 4000, 0, 0.7f}, {15, 3, 1400, 12, 0.5f, 4, 2900, 0, 1},
};

// Calls applyCharacter alone, without prepare, for six presets at 48 kHz. The input Q is checked
// against a floor of 0.05. The second input filter must share filter A's coefficients exactly.
TEST(TubeCharacter, PresetsSetBothCharacterFilters) {
    for (const CharacterCase& c : kCharacters) {
        SCOPED_TRACE(c.preset);
        qwxTube stage;
        stage.applyCharacter(c.preset, 48000.0f);
        const qwxGenfilter& in = stage.inputFilterA();
        const qwxGenfilter& out = stage.outputCharacterFilter();
        EXPECT_EQ(in.sampleRate(), 48000.0f);
        EXPECT_EQ(in.type(), c.inputType);
        EXPECT_EQ(in.frequency(), c.inputHz);
        EXPECT_EQ(in.gainDb(), c.inputDb);
        EXPECT_EQ(in.q(), std::max(c.inputQ, 0.05f));
        EXPECT_EQ(in.level(), 1.0f);
        EXPECT_EQ(out.sampleRate(), 48000.0f);
        EXPECT_EQ(out.type(), c.outputType);
        EXPECT_EQ(out.frequency(), c.outputHz);
        EXPECT_EQ(out.gainDb(), c.outputDb);
        EXPECT_EQ(out.q(), c.outputQ);
        EXPECT_EQ(stage.inputFilterB().nb0Coefficient(), in.nb0Coefficient());
        EXPECT_EQ(stage.inputFilterB().na1Coefficient(), in.na1Coefficient());
    }
}

// Presets outside 0-15 only move the character filters to the new rate.
TEST(TubeCharacter, PresetsOutsideTheTableKeepThePreviousResponse) {
    // 16 lies just past the table and -1 just before it.
    for (int32_t preset : {16, -1}) {
        SCOPED_TRACE(preset);
        TubeParameters record = defaults(kTube12AX7Syl);
        // Preset 3 is applied first. Its response (620 Hz and -6 dB in, +6 dB out) must survive
        // the second preparation at 96 kHz.
        record.characterPreset = 3;
        qwxTube stage;
        stage.prepare(44100.0f, &record);
        record.characterPreset = preset;
        stage.prepare(96000.0f, &record);
        const qwxGenfilter& in = stage.inputFilterA();
        EXPECT_EQ(in.type(), 1);
        EXPECT_EQ(in.frequency(), 620.0f);
        EXPECT_EQ(in.gainDb(), -6.0f);
        EXPECT_EQ(in.sampleRate(), 96000.0f);
        EXPECT_EQ(stage.outputCharacterFilter().gainDb(), 6.0f);
        EXPECT_EQ(stage.outputCharacterFilter().sampleRate(), 96000.0f);
        EXPECT_EQ(stage.inputFilterB().frequency(), 620.0f);
    }
}

// A 6 dB input trim puts both input filters at -6 dB. For triodes the output character filter
// makes the level up by +6 dB; for the pentode type it stays at 1.
TEST(TubeCharacter, InputTrimMovesLevelFromInputToOutput) {
    for (int32_t type : {kTube12AX7Syl, kTubeEL84}) {
        TubeParameters record = defaults(type);
        record.inputTrimDb = 6.0f;
        const auto stage = preparedStage(record);
        EXPECT_EQ(stage->inputFilterA().level(), gainFromDb(-6.0f));
        EXPECT_EQ(stage->inputFilterB().level(), gainFromDb(-6.0f));
        EXPECT_EQ(stage->outputCharacterFilter().level(), qwxTube::isTriode(type) ? gainFromDb(6.0f) : 1.0f);
    }
}

// The bias offset shifts where the table is scaled and where the grid sits, not the tangent.
TEST(TubePrepare, BiasOffsetShiftsTheScalingPointButNotTheTangent) {
    TubeParameters record = defaults(kTube12AX7Syl);
    const auto plain = preparedStage(record);
    record.biasOffset = 1.0f;
    const auto shifted = preparedStage(record);
    const float b = plain->biasVoltage();
    EXPECT_EQ(shifted->biasVoltage(), b);
    EXPECT_EQ(shifted->bias(0, 0), b + 1.0f);
    // Row 1's bias on channel 1 is its Iq × 1000 plus the offset.
    EXPECT_EQ(shifted->bias(1, 1), shifted->operatingPoint(1).quiescentCurrent * 1000.0f + 1.0f);
    const qwxTube::Table& table = shifted->table();
    const float at = shifted->bias(0, 0);
    const float slope = (table.lookup(at + 0.01f, 0) - table.lookup(at - 0.01f, 0)) * 50.0f;
    expectRelative(slope, 61.538f, 2e-3f, "table slope at the shifted bias");
    // The tangent index comes from the unshifted bias b. Since b lies above xMin, truncation picks
    // the entry at or below b.
    const int i = static_cast<int>((b - shifted->xMin()) * table.inverseStep());
    // The slope is the step between neighbouring entries and the intercept is extended back to
    // index 0, so the tangent is measured in entries, not volts: at index i, intercept + i × slope
    // equals entries[i].
    EXPECT_EQ(shifted->tangentSlope(0), table.entries(0)[i + 1] - table.entries(0)[i]);
    EXPECT_EQ(shifted->tangentIntercept(0), table.entries(0)[i] - static_cast<float>(i) * shifted->tangentSlope(0));
}

// For a triode and a pentode alike, the linear switch makes each row an identity map. It is
// checked at 1.5 and, with a looser 1e-2, at 10 past xMax. The switch also leaves the filters
// reset: the output and input filters pass, while the bias shift and both feedback high passes are
// muted.
TEST(TubePrepare, LinearSwitchGivesTheIdentityTableAndNeutralFilters) {
    for (int32_t type : {kTube12AX7Syl, kTubeEL84}) {
        SCOPED_TRACE(type);
        TubeParameters record = defaults(type);
        record.linearSwitch = kSwitchOn;
        const auto stage = preparedStage(record);
        EXPECT_TRUE(stage->isLinear());
        EXPECT_FALSE(stage->usesLinearFallback());
        EXPECT_EQ(stage->stageGain(), 1.0f);
        EXPECT_EQ(stage->outputGain(), 1.0f);
        EXPECT_EQ(stage->pentodeFactor(), 1.0f);
        EXPECT_EQ(stage->quiescentCurrent(), 0.0f);
        EXPECT_EQ(stage->biasVoltage(), 0.0f);
        for (int row = 0; row < 2; ++row) {
            EXPECT_EQ(stage->bias(row, 0), 0.0f);
            EXPECT_NEAR(stage->table().lookup(1.5f, row), 1.5f, 1e-4f);
            EXPECT_NEAR(stage->table().lookup(stage->xMax() + 10.0f, row), stage->xMax() + 10.0f, 1e-2f);
        }
        expectReset(stage->outputFilter(), 1.0f, "output filter");
        expectReset(stage->inputFilterA(), 1.0f, "input filter");
        expectReset(stage->biasShiftLowPass(), 0.0f, "bias shift");
        expectReset(stage->cathodeFeedbackHighPass2x(), 0.0f, "cathode feedback");
        expectReset(stage->millerFeedbackHighPass2x(), 0.0f, "Miller feedback");
    }
}

// One step of the stage in its record's configuration, through the path that runs the most filters.
float tubePrepareStep(qwxTube& stage, float x) {
    // Triode stages use the oversampled step and all others the screen-sag step, both on channel 0
    // at full supply (1.0).
    return stage.isTriodeStage() ? stage.processOversampled(0, x, 1.0f) : stage.processScreenSag(x, 1.0f, 0);
}

// A preparation starts the stage from rest whatever it ran before, even a non-finite input: it then plays as a fresh
// stage does, to the bit. So does clearState on a prepared stage.
TEST(TubePrepare, PrepareAndClearStateStartFromRest) {
    for (int32_t type : {kTubeEL84, kTube12AX7Syl}) {
        const TubeParameters record = defaults(type);
        for (bool prepareAgain : {true, false}) {
            qwxTube used;
            qwxTube fresh;
            used.prepare(44100.0f, &record);
            fresh.prepare(44100.0f, &record);
            for (int i = 0; i < 100; ++i) {
                // Sample 50 is NaN and the other 99 are a sine of amplitude 0.5, so the state
                // holds both a normal history and a non-finite value.
                tubePrepareStep(used, i == 50 ? NAN : 0.5f * std::sin(0.1f * static_cast<float>(i)));
            }
            if (prepareAgain) {
                used.prepare(44100.0f, &record);
            } else {
                used.clearState();
            }
            for (int i = 0; i < 200; ++i) {
                const float x = 0.3f * std::sin(0.05f * static_cast<float>(i));
                // Bitwise comparison: any leftover of the earlier run, the NaN included, would
                // change some output.
                ASSERT_EQ(tubePrepareStep(used, x), tubePrepareStep(fresh, x))
                    << "type " << type << (prepareAgain ? ", prepared" : ", cleared") << ", sample " << i;
            }
        }
    }
}

// linkPhaseInverter(a, b) makes a the partner of b only. It sets both stages' cathode shelves to
// 320 Hz, -2 dB, Q 0.5 at 48000 Hz, which is b's rate, even though a was prepared at 44100 Hz.
TEST(TubePhaseInverter, LinkSetsThePartnerAndBothCathodeShelves) {
    const TubeParameters record = defaults(kTube12AX7Syl);
    qwxTube a;
    qwxTube b;
    a.prepare(44100.0f, &record);
    b.prepare(48000.0f, &record);
    EXPECT_EQ(b.partner(), nullptr);
    qwxTube::linkPhaseInverter(a, b);
    EXPECT_EQ(b.partner(), &a);
    EXPECT_EQ(a.partner(), nullptr);
    for (const qwxTube* stage : {&a, &b}) {
        const qwxGenfilter& shelf = stage->cathodeShelf();
        EXPECT_EQ(shelf.type(), 2);
        EXPECT_EQ(shelf.frequency(), 320.0f);
        EXPECT_EQ(shelf.gainDb(), -2.0f);
        EXPECT_EQ(shelf.q(), 0.5f);
        EXPECT_EQ(shelf.level(), 1.0f);
        EXPECT_EQ(shelf.sampleRate(), 48000.0f);
    }
    // The link survives a new preparation, which sets the stage's own shelf again.
    b.prepare(48000.0f, &record);
    EXPECT_EQ(b.partner(), &a);
    // Preparing b again keeps the partner but returns its shelf to its own cathode corner.
    EXPECT_EQ(b.cathodeShelf().frequency(), b.cathodeCorner());
}

// Type 17 lies past the last row of kReference. Preparing from it after a good record switches the
// stage to its linear fallback. The plate voltage, Miller corner and Iq then read 0 rather than
// values left from the good record, and the range stays ordered.
TEST(TubePrepare, ReportsNothingComputedFromADamagedRecord) {
    qwxTube stage;
    const TubeParameters good = defaults(kTube12AX7Syl);
    stage.prepare(44100.0f, &good);
    const TubeParameters damaged = defaults(17);
    stage.prepare(44100.0f, &damaged);
    EXPECT_TRUE(stage.usesLinearFallback());
    EXPECT_EQ(stage.operatingPoint(0).plateVoltage, 0.0f);
    EXPECT_EQ(stage.millerCorner(), 0.0f);
    EXPECT_EQ(stage.quiescentCurrent(), 0.0f);
    EXPECT_LT(stage.xMin(), stage.xMax());
}

}  // namespace
}  // namespace tmn::test
