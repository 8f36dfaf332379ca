#include <cmath>
#include <complex>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/valve/tube.h"
#include "gui/models/bode_flogger.h"
#include "gui/models/graph_layers.h"
#include "gui/models/plot_setup.h"
#include "gui/models/tube_stage_views.h"

namespace tmn {
namespace {

// The plot window's graph: 512 x 400, plot areas of 422 x 310.
constexpr int kWindowWidth = 512;
constexpr int kWindowHeight = 400;
constexpr double kCornerHz = 1000.0;

// A first-order low pass at 1 kHz (bilinear transform): y = b (x + x[-1]) - a y[-1].
class FirstOrderLowPass {
public:
    explicit FirstOrderLowPass(double rate) {
        const double k = std::tan(M_PI * kCornerHz / rate);
        b_ = k / (1.0 + k);
        a_ = (k - 1.0) / (k + 1.0);
    }
    float process(float x) {
        const double y = b_ * (x + previousIn_) - a_ * previousOut_;
        previousIn_ = x;
        previousOut_ = y;
        return static_cast<float>(y);
    }
    // H at f Hz: b (1 + z^-1) / (1 + a z^-1).
    std::complex<double> response(double f, double rate) const {
        const std::complex<double> zInverse = std::polar(1.0, -2.0 * M_PI * f / rate);
        return b_ * (1.0 + zInverse) / (1.0 + a_ * zInverse);
    }

private:
    double b_ = 0.0;
    double a_ = 0.0;
    double previousIn_ = 0.0;
    double previousOut_ = 0.0;
};

double decibelsOf(std::complex<double> h) { return 20.0 * std::log10(std::abs(h)); }

qwxBodeFlogger::Response measuredLowPass(double rate) {
    FirstOrderLowPass filter(rate);
    qwxBodeFlogger flogger(kTubeBodeLength);
    for (int n = 0; n < kTubeBodeLength * kTubeBodePeriods; ++n) flogger.addSample(filter.process(flogger.nextInput()));
    return flogger.computeResponse();
}

// The measurement itself: every bin from 20 Hz to 20 kHz against the filter's own response.
TEST(BodePlotAccuracy, MeasuredFirstOrderLowPassMatchesItsResponseFrom20HzTo20kHz) {
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        SCOPED_TRACE(rate);
        const FirstOrderLowPass filter(rate);
        const qwxBodeFlogger::Response response = measuredLowPass(rate);
        const double binHz = rate / kTubeBodeLength;
        double worstDb = 0.0;
        double worstRadians = 0.0;
        for (size_t bin = 1; bin < response.magnitude.size(); ++bin) {
            const double f = static_cast<double>(bin) * binHz;
            if (f < 20.0 || f > 20000.0) continue;
            const std::complex<double> h = filter.response(f, rate);
            worstDb = std::max(worstDb, std::fabs(response.magnitude[bin] - decibelsOf(h)));
            worstRadians = std::max(worstRadians, std::fabs(response.phase[bin] - std::arg(h)));
        }
        EXPECT_LT(worstDb, 0.1);
        EXPECT_LT(worstRadians, 0.01);
    }
}

// What the Bode window draws: each column between 20 Hz and 20 kHz, read back through its pair's mapping, against the
// filter's response at the column's own frequency.
TEST(BodePlotAccuracy, DrawnFirstOrderLowPassMatchesItsResponseAtEveryColumn) {
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        SCOPED_TRACE(rate);
        const FirstOrderLowPass filter(rate);
        qwxBodeFlogger::Response response = measuredLowPass(rate);
        GraphModel model;
        configurePlot(model, responsePlot(response, static_cast<float>(rate)));
        for (int curve = 0; curve < 2; ++curve) {
            SCOPED_TRACE(curve == 0 ? "magnitude" : "phase");
            const GraphAxisPair& pair = model.pairs[static_cast<size_t>(curve)];
            const PlotArea area = plotArea(pair, kWindowWidth, kWindowHeight);
            const CurvePlan plan = planCurve(model, curve, kWindowWidth, kWindowHeight);
            ASSERT_EQ(plan.runs.size(), 1u);
            int columns = 0;
            double worst = 0.0;
            const CurveRun& run = plan.runs[0];
            for (int i = 0; i < run.pointCount(); ++i) {
                const double f = xValueOf(pair, area.width, run.points[2 * static_cast<size_t>(i)]);
                if (f < 20.0 || f > 20000.0) continue;
                ++columns;
                const double drawn = yValueOf(pair, area.height - 1.0, run.points[2 * static_cast<size_t>(i) + 1]);
                const std::complex<double> h = filter.response(f, rate);
                worst = std::max(worst, std::fabs(drawn - (curve == 0 ? decibelsOf(h) : std::arg(h))));
            }
            EXPECT_GT(columns, 300);
            EXPECT_LT(worst, curve == 0 ? 0.1 : 0.01);
        }
    }
}

// The tube stage's own response is smooth from bin to bin; drawn, its curves bend without steps where a column holds
// less than a bin or a few bins (about 100 Hz to 1 kHz): no column's point leaves the line through its neighbours by
// a tenth of a pixel.
TEST(BodePlotAccuracy, TubeStageResponseIsDrawnWithoutSteps) {
    TubeParameters record;
    qwxTube::loadTypeDefaults(&record, kTube12AX7Syl);
    qwxTube stage;
    stage.prepare(44100.0f, &record);
    qwxBodeFlogger flogger(kTubeBodeLength);
    runTubeBode(stage, flogger, false);
    qwxBodeFlogger::Response response = flogger.computeResponse();
    GraphModel model;
    configurePlot(model, responsePlot(response, 44100.0f));
    for (int curve = 0; curve < 2; ++curve) {
        SCOPED_TRACE(curve == 0 ? "magnitude" : "phase");
        const GraphAxisPair& pair = model.pairs[static_cast<size_t>(curve)];
        const PlotArea area = plotArea(pair, kWindowWidth, kWindowHeight);
        const CurvePlan plan = planCurve(model, curve, kWindowWidth, kWindowHeight);
        ASSERT_EQ(plan.runs.size(), 1u);
        const std::vector<float>& p = plan.runs[0].points;
        ASSERT_EQ(plan.runs[0].pointCount(), static_cast<int>(area.width)) << "one point per column";
        for (size_t i = 1; i + 1 < p.size() / 2; ++i) {
            const double f = xValueOf(pair, area.width, p[2 * i]);
            if (f < 50.0 || f > 2000.0) continue;
            EXPECT_LT(std::fabs(p[2 * i - 1] - 2.0 * p[2 * i + 1] + p[2 * i + 3]), 0.1) << f << " Hz";
        }
    }
}

}  // namespace
}  // namespace tmn
