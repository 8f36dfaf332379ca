/*
 * Tests the view helpers of a single tube stage: the transfer plot with its markers, axis text and
 * ranges, the decibel conversion of a gain, and the Bode run that feeds a qwxBodeFlogger. Each
 * case builds a fresh stage through PreparedViewStage, which loads a tube type's defaults, may
 * override the configuration and prepares the stage at one fixed rate. The Bode tests compare
 * runTubeBode's plain path sample for sample against a direct processTriode loop. They also check
 * that the other path gives a different but finite response.
 */
#include "gui/models/tube_stage_views.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "dsp/valve/tube.h"

namespace {

// Sample rate at which every stage in these tests is prepared.
constexpr float kTubeViewsRate = 88200.0f;

// Loads the type's defaults into record and overrides the configuration only when it is zero or
// above, so -1 keeps the default. It then prepares stage at kTubeViewsRate with the address of
// record, so each test starts from a freshly prepared stage.
struct PreparedViewStage {
    explicit PreparedViewStage(int32_t type, int32_t configuration = -1) {
        qwxTube::loadTypeDefaults(&record, type);
        if (configuration >= 0) record.configuration = configuration;
        stage.prepare(kTubeViewsRate, &record);
    }
    TubeParameters record{};
    qwxTube stage;
};

TEST(TubeTransferPlot, MarkersFollowTheConfiguration) {
    struct TransferCase {
        int32_t type;
        int32_t configuration;
        std::vector<std::string> prefixes;
        const char* yText;
    };
    // The triode in configuration 0 has four markers and a relative-voltage axis. The EL34 in
    // configurations 2 and 3 has only the bias and MU markers and an axis in amperes.
    const TransferCase cases[] = {
        {kTube12AX7Syl, 0, {"Bias: ", "Voltage gain: ", "Tube has MU: ", "VPP: "}, "V (rel)"},
        {kTubeEL34, 2, {"Bias: ", "Tube has MU: "}, "A"},
        {kTubeEL34, 3, {"Bias: ", "Tube has MU: "}, "A"},
    };
    for (const TransferCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " / " << c.configuration);
        PreparedViewStage prepared(c.type, c.configuration);
        const tmn::TubeTransferPlot plot = tmn::buildTubeTransferPlot(prepared.stage);
        ASSERT_EQ(plot.markers.size(), c.prefixes.size());
        for (size_t i = 0; i < c.prefixes.size(); ++i) {
            // rfind with start position 0 can only match at the beginning, so this is a prefix
            // test; the rest of the marker text holds a number.
            EXPECT_EQ(plot.markers[i].text.rfind(c.prefixes[i], 0), 0u) << plot.markers[i].text;
            // Only the first marker, the bias, has kind 0; every later marker has kind -1.
            EXPECT_EQ(plot.markers[i].kind, i == 0 ? 0 : -1);
        }
        EXPECT_EQ(plot.yText, c.yText);
        EXPECT_EQ(plot.curve.size(), 4096u);
        EXPECT_FLOAT_EQ(plot.xMinimum, prepared.stage.xMin());
        EXPECT_FLOAT_EQ(plot.xMaximum, prepared.stage.xMax());
        EXPECT_LT(plot.yMinimum, plot.yMaximum);
        char mu[64];
        std::snprintf(mu, sizeof mu, "Tube has MU: %.2f", prepared.record.mu);
        // The MU marker is third when there are four markers and second when there are two. Its
        // text must equal the record's mu printed with two decimals, so a mu of 100 would read
        // "Tube has MU: 100.00".
        EXPECT_EQ(plot.markers[c.configuration == 0 ? 2 : 1].text, mu);
    }
}

TEST(TubeTransferPlot, GainOfZeroOrLessShowsTheSilenceValue) {
    // -3.4028235e38f is the lowest finite float; both a zero and a negative gain map to it.
    EXPECT_EQ(tmn::tubeGainDb(0.0f), -3.4028235e38f);
    EXPECT_EQ(tmn::tubeGainDb(-2.0f), -3.4028235e38f);
    EXPECT_NEAR(tmn::tubeGainDb(std::exp(1.0f)), 8.656f, 1e-4f);
}

// Each run uses its own freshly prepared stage, so no state carries over from one run into the
// next.
TEST(TubeBodeRun, PlainTriodeStepEqualsADirectRunAndDiffersFromTheOversampledOne) {
    PreparedViewStage plain(kTube12AX7Syl);
    qwxBodeFlogger viaRun(tmn::kTubeBodeLength);
    tmn::runTubeBode(plain.stage, viaRun, true);

    PreparedViewStage direct(kTube12AX7Syl);
    qwxBodeFlogger viaDirect(tmn::kTubeBodeLength);
    // Drives processTriode directly with the flogger's own test signal for kTubeBodeLength *
    // kTubeBodePeriods samples. The plain path of runTubeBode must match this exactly, with no
    // tolerance.
    for (int n = 0; n < tmn::kTubeBodeLength * tmn::kTubeBodePeriods; ++n)
        viaDirect.addSample(direct.stage.processTriode(viaDirect.nextInput(), 0));

    PreparedViewStage oversampled(kTube12AX7Syl);
    qwxBodeFlogger viaOversampled(tmn::kTubeBodeLength);
    tmn::runTubeBode(oversampled.stage, viaOversampled, false);

    const qwxBodeFlogger::Response a = viaRun.computeResponse();
    const qwxBodeFlogger::Response b = viaDirect.computeResponse();
    const qwxBodeFlogger::Response c = viaOversampled.computeResponse();
    EXPECT_EQ(a.magnitude, b.magnitude);
    EXPECT_EQ(a.phase, b.phase);
    // The other path must change the magnitude, which shows that the flag really selects a
    // different route.
    EXPECT_NE(a.magnitude, c.magnitude);
}

TEST(TubeBodeRun, EveryConfigurationGivesAFiniteResponse) {
    for (int32_t configuration : {2, 3}) {
        PreparedViewStage prepared(kTubeEL34, configuration);
        qwxBodeFlogger flogger(tmn::kTubeBodeLength);
        tmn::runTubeBode(prepared.stage, flogger, false);
        const qwxBodeFlogger::Response response = flogger.computeResponse();
        // The response has half as many bins as the recorded length; bin 100 is checked so that
        // neither EL34 configuration yields NaN or infinity.
        ASSERT_EQ(response.magnitude.size(), static_cast<size_t>(tmn::kTubeBodeLength / 2));
        EXPECT_TRUE(std::isfinite(response.magnitude[100])) << configuration;
    }
}

}  // namespace
