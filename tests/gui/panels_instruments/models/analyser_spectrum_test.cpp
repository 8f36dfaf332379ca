#include "gui/models/analyser_spectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "gui/models/graph_layers.h"
#include "gui/models/graph_model.h"
#include "platform/decibels.h"
#include "tests/support/allocation_guard.h"
#include "tests/support/non_finite.h"

namespace tmn::test {
namespace {

constexpr double kAnalyserTwoPi = 6.283185307179586;
// The analyser's graph as its table sizes it.
constexpr int kAnalyserGraphWidth = 610;
constexpr int kAnalyserGraphHeight = 220;

void fillSine(AnalyserSpectrum& analysis, double bin, float amplitude) {
    for (int n = 0; n < kAnalyserLength; ++n)
        analysis.samples()[n] = amplitude * static_cast<float>(std::sin(kAnalyserTwoPi * bin * n / kAnalyserLength));
}

int loudestBin(std::span<const float> levels) {
    return static_cast<int>(std::max_element(levels.begin(), levels.end()) - levels.begin());
}

TEST(AnalyserLevels, SineAtBin64PeaksAtBin64) {
    AnalyserSpectrum analysis;
    EXPECT_TRUE(analysis.shown().empty()) << "nothing is shown before the first analysis";
    fillSine(analysis, 64.0, 0.5f);
    std::span<const float> shown;
    ASSERT_NO_ALLOCATION(shown = analysis.analyse(false));
    ASSERT_EQ(shown.size(), static_cast<size_t>(kAnalyserBins));
    EXPECT_EQ(loudestBin(shown), 64);
    // Hann-windowed, a sine of amplitude A peaks at A x N / 4 in its bin.
    EXPECT_NEAR(shown[64], kNeperToDb * std::log(0.5 * kAnalyserLength / 4.0), 0.05);
}

// A magnitude of 0 gives the silence level; others 8.656 ln(magnitude).
TEST(AnalyserLevels, LevelsOfMagnitudes) {
    AnalyserMean mean;
    std::vector<float> magnitudes(kAnalyserBins, 0.0f);
    magnitudes[1] = 1.0f;
    magnitudes[2] = std::exp(1.0f);
    magnitudes[3] = -1.0f;
    std::vector<float> shown(kAnalyserBins, 1.0f);
    stepAnalyserLevels(magnitudes, false, mean, shown);
    EXPECT_EQ(shown[0], kSilenceDb);
    EXPECT_EQ(shown[1], 0.0f);
    EXPECT_NEAR(shown[2], 8.656f, 1e-5f);
    EXPECT_EQ(shown[3], kSilenceDb);
    EXPECT_EQ(mean.count, 0) << "no mean is built while it is off";
}

// With the mean on, the first tick shows its own levels and after n ticks each bin shows the mean of its n levels.
TEST(AnalyserLevels, RunningMeanOverTicks) {
    AnalyserMean mean;
    std::vector<float> shown(kAnalyserBins);
    const std::array<float, 4> nepers{0.0f, 1.0f, 2.0f, 5.0f};
    float sum = 0.0f;
    for (size_t tick = 0; tick < nepers.size(); ++tick) {
        const std::vector<float> magnitudes(kAnalyserBins, std::exp(nepers[tick]));
        stepAnalyserLevels(magnitudes, true, mean, shown);
        sum += kNeperToDb * std::log(std::exp(nepers[tick]));
        EXPECT_EQ(mean.count, static_cast<int>(tick + 1));
        EXPECT_NEAR(shown[100], sum / static_cast<float>(tick + 1), 1e-4f) << "tick " << tick;
    }
    EXPECT_NEAR(shown[0], 8.656f * 2.0f, 1e-4f);
}

// An offset of 10 shows -106..-10 dB; an offset that is not finite counts as 0.
TEST(AnalyserAxes, LevelAndFrequencyRanges) {
    GraphAxisPair pair;
    applyAnalyserLevelRange(pair, 10.0f);
    EXPECT_EQ(pair.yMinimum, -106.0f);
    EXPECT_EQ(pair.yMaximum, -10.0f);
    applyAnalyserLevelRange(pair, kNaN);
    EXPECT_EQ(pair.yMinimum, -96.0f);
    EXPECT_EQ(pair.yMaximum, 0.0f);
    const struct {
        float rate;
        int oversampling;
        bool applied;
        float top;
    } rows[] = {{48000.0f, 1, true, 24000.0f}, {44100.0f, 2, true, 44100.0f}, {0.0f, 1, false, 0.0f},
                {2.0f, 1, false, 0.0f},        {2.5f, 1, true, 1.25f},        {kNaN, 1, false, 0.0f},
                {kInf, 1, false, 0.0f},        {48000.0f, 0, false, 0.0f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rate);
        GraphAxisPair frequencies;
        frequencies.xMinimum = 7.0f;
        frequencies.xMaximum = 9.0f;
        EXPECT_EQ(applyAnalyserFrequencyRange(frequencies, row.rate, row.oversampling), row.applied);
        EXPECT_EQ(frequencies.xMinimum, row.applied ? 1.0f : 7.0f);
        EXPECT_EQ(frequencies.xMaximum, row.applied ? row.top : 9.0f);
    }
}

// Every run the graph would draw from the levels: finite points inside the plot's band.
void expectCleanRoad(std::span<const float> levels, float offset) {
    GraphModel model;
    GraphAxisPair& pair = model.pairs[0];
    applyAnalyserFrequencyRange(pair, 48000.0f, 1);
    applyAnalyserLevelRange(pair, offset);
    pair.xTaper = 6.0f;
    ASSERT_TRUE(model.setCurve(static_cast<int>(levels.size()), levels.data(), 0, kAnalyserCurveColours[0], 0));
    const CurveLayerPlan plan = planCurveLayer(model, kAnalyserGraphWidth, kAnalyserGraphHeight);
    const PlotArea area = plotArea(pair, kAnalyserGraphWidth, kAnalyserGraphHeight);
    for (const CurvePlan& curve : plan.curves)
        for (const CurveRun& run : curve.runs)
            for (int p = 0; p < run.pointCount(); ++p) {
                const float x = run.points[static_cast<size_t>(2 * p)];
                const float y = run.points[static_cast<size_t>(2 * p + 1)];
                ASSERT_TRUE(std::isfinite(x) && std::isfinite(y));
                EXPECT_GE(y, -1.0f - static_cast<float>(pair.yMargin));
                EXPECT_LE(y, area.height);
            }
    qwxBitmap buffer(kAnalyserGraphWidth, kAnalyserGraphHeight);
    drawStaticLayer(buffer, model, qwxBitmap());
    drawCurveLayer(buffer, plan, qwxBitmap(), {});
}

// Silence with the mean on: the first tick shows the silence level, the mean then sinks to minus infinity and stays
// there until the mean is built anew; every level handed to the graph is one of those or finite, and the graph's road
// from levels to pixels stays finite (UBSan sees every conversion).
TEST(AnalyserRoad, SilentTicksWithTheMeanOn) {
    AnalyserSpectrum analysis;
    std::fill(analysis.samples(), analysis.samples() + kAnalyserLength, 0.0f);
    for (int tick = 0; tick < 200; ++tick) {
        const std::span<const float> shown = analysis.analyse(true);
        for (float level : shown) {
            ASSERT_TRUE(level == kSilenceDb || level == -kInf || std::isfinite(level)) << level;
            ASSERT_EQ(level, tick == 0 ? kSilenceDb : -kInf) << "tick " << tick;
        }
        expectCleanRoad(shown, 0.0f);
    }
    fillSine(analysis, 64.0, 0.5f);
    EXPECT_EQ(analysis.analyse(true)[64], -kInf) << "the mean of a silent stretch stays minus infinity";
    analysis.resetMean();
    EXPECT_TRUE(std::isfinite(analysis.analyse(true)[64])) << "until the mean is built anew";
    EXPECT_EQ(analysis.meanCount(), 1);
}

// Input that is not finite gives levels that are not numbers, which the graph skips; so does a huge offset.
TEST(AnalyserRoad, NonFiniteInputAndHugeOffsets) {
    AnalyserSpectrum analysis;
    fillSine(analysis, 10.5, 1.0f);
    analysis.samples()[300] = kNaN;
    const std::span<const float> shown = analysis.analyse(false);
    EXPECT_TRUE(std::isnan(shown[10]));
    for (float offset : {0.0f, 1e30f, -1e30f, 3.4e38f}) expectCleanRoad(shown, offset);
    fillSine(analysis, 10.5, 1e30f);
    expectCleanRoad(analysis.analyse(false), 0.0f);
}

}  // namespace
}  // namespace tmn::test
