/*
 * Turns a prepared tube stage into what its analysis views show. buildTubeTransferPlot copies the
 * first row of the stage's table as the curve, pads the y range by a tenth of the curve's span,
 * and adds a bias point followed by legend lines. The voltage gain and plate voltage lines are
 * added only for a plate follower; other configurations get the mu line alone. runTubeBode drives
 * the flogger: it takes each input sample from it, runs the sample through the step that matches
 * the stage's configuration, and hands the output back.
 */
#include "gui/models/tube_stage_views.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "dsp/valve/tube.h"

namespace tmn {

namespace {

// The share of the curve's span added below and above it. For example, a curve from 2 to 12 gets a
// y range of 1 to 13.
constexpr float kRangeHeadroom = 0.1f;

std::string formatted(const char* format, double a, double b) {
    char text[160];
    // Longer texts are cut at 159 characters. Every format receives two doubles, and one-value
    // formats are passed 0 as the unused second one.
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

}  // namespace

float tubeGainDb(float gain) { return gain > 0.0f ? 8.656f * std::log(gain) : qwxBodeFlogger::kSilence; }

TubeTransferPlot buildTubeTransferPlot(const qwxTube& stage) {
    TubeTransferPlot plot;
    const TubeParameters& record = stage.parameters();
    const float* row = stage.table().entries(0);
    // With no table row the curve stays empty, the y range stays 0 to 0, and the bias point's y is
    // 0.
    if (row != nullptr) plot.curve.assign(row, row + qwxTube::Table::kSize);
    plot.xMinimum = stage.xMin();
    plot.xMaximum = stage.xMax();
    if (!plot.curve.empty()) {
        const auto [low, high] = std::minmax_element(plot.curve.begin(), plot.curve.end());
        const float span = *high - *low;
        plot.yMinimum = *low - kRangeHeadroom * span;
        plot.yMaximum = *high + kRangeHeadroom * span;
    }
    plot.yText = qwxTube::isTriode(record.type) ? "V (rel)" : "A";

    // The point sits at the stage's bias voltage moved by the record's offset. Its y is looked up
    // in the same table row, so the point lies on the drawn curve.
    const float u = stage.biasVoltage() + record.biasOffset;
    const float i = row != nullptr ? stage.table().lookup(u, 0) : 0.0f;
    const float idle = stage.quiescentCurrent();
    plot.markers.push_back({u, i, formatted("Bias: %.2f Volt, Idle current: %.3f mA", u, idle * 1000.0), 0});
    const std::string mu = formatted("Tube has MU: %.2f", record.mu, 0.0);
    if (stage.configuration() != kTubeConfigTriode) {
        plot.markers.push_back({0.0f, 0.0f, mu, -1});
        return plot;
    }
    const float gain = stage.stageGain();
    plot.markers.push_back({0.0f, 0.0f, formatted("Voltage gain: %.2f (%.2f dB)", gain, tubeGainDb(gain)), -1});
    plot.markers.push_back({0.0f, 0.0f, mu, -1});
    // Plate voltage is supply minus ra x idle x 1000. For example, 300 - 100 x 0.001 x 1000 gives
    // 200.
    plot.markers.push_back({0.0f, 0.0f,
                            formatted("VPP: %.2f Volt, Plate voltage: %.2f Volt", record.supply,
                                      record.supply - record.ra * idle * 1000.0f),
                            -1});
    return plot;
}

void runTubeBode(qwxTube& stage, qwxBodeFlogger& flogger, bool plainTriode) {
    const int32_t configuration = stage.configuration();
    // kTubeBodePeriods times the flogger's count, e.g. 6 x 8192 = 49152 samples.
    const int samples = flogger.count() * kTubeBodePeriods;
    for (int n = 0; n < samples; ++n) {
        const float x = flogger.nextInput();
        float y;
        if (configuration == kTubeConfigTriode)
            y = plainTriode ? stage.processTriode(x, 0) : stage.processOversampled(0, x, 1.0f);
        else if (configuration == kTubeConfigPushPull)
            y = stage.processPushPull(x, -x, 1.0f, 0);
        else
            y = stage.processSingleEnded(x, 1.0f, 0);
        flogger.addSample(y);
    }
}

}  // namespace tmn
