/*
 * Prepares a plot window's graph. configurePlot hands each present array to configurePair, which
 * sets the texts of that array's axis pair. configurePair also sets an x range from 0 and a y
 * range from plotRange, then gives the curve to the graph. responsePlot builds the arrays of a
 * frequency-response plot as pointers into the response it is given.
 */
#include "gui/models/plot_setup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tmn {
namespace {

void configurePair(GraphModel& model, int k, const float* values, const PlotArrays& arrays, Rgb colour) {
    const PlotRange range = plotRange(values, arrays.count);
    // k picks both the axis pair and the curve slot handed to setCurve, so pair 0 holds curve 0
    // and pair 1 holds curve 1.
    GraphAxisPair& pair = model.pairs[static_cast<size_t>(k)];
    pair.xText = arrays.xText;
    pair.yText = k == 0 ? arrays.yText : arrays.yText2;
    pair.xMinimum = 0.0f;
    pair.xMaximum = arrays.xMaximum;
    pair.yMinimum = range.minimum;
    pair.yMaximum = range.maximum;
    pair.xTaper = kPlotXTaper;
    model.rangesChanged = true;
    // The count is capped at INT32_MAX to fit setCurve's int parameter.
    model.setCurve(static_cast<int>(std::min<unsigned>(arrays.count, INT32_MAX)), values, k, colour, k);
}

}  // namespace

PlotRange plotRange(const float* values, unsigned count) {
    bool found = false;
    float low = 0.0f;
    float high = 0.0f;
    // A null array leaves the loop at once, and the range stays 0..0.
    for (unsigned i = 0; values && i < count; ++i) {
        const float v = values[i];
        if (!std::isfinite(v)) continue;
        // The first finite value seeds both bounds, so arrays that are all negative or all above 0
        // get their true extremes.
        if (!found || v < low) low = v;
        if (!found || v > high) high = v;
        found = true;
    }
    const float r = high - low;
    // For example, values from -2 to 8 have a span of 10 and give a range of -3 to 9. A single
    // distinct value v gives v..v.
    return {low - 0.1f * r, high + 0.1f * r};
}

void configurePlot(GraphModel& model, const PlotArrays& arrays) {
    if (arrays.values) configurePair(model, 0, arrays.values, arrays, Rgb{0, 0, 0});
    if (arrays.values2) {
        configurePair(model, 1, arrays.values2, arrays, kPlotCurve2Colour);
        model.setCurveColour(kPlotAxis2Colour, 1);
    }
}

PlotArrays responsePlot(qwxBodeFlogger::Response& response, float sampleRate) {
    // Bin 0 takes bin 1's value before plotRange sees it, so bin 0's own value plays no part in
    // the y range. Arrays of 0 or 1 bins are left as they are.
    if (response.magnitude.size() > 1) response.magnitude[0] = response.magnitude[1];
    if (response.phase.size() > 1) response.phase[0] = response.phase[1];
    PlotArrays arrays;
    arrays.values = response.magnitude.data();
    // Both curves are read with the magnitude's count.
    arrays.count = static_cast<unsigned>(response.magnitude.size());
    // The x axis ends at half the sample rate: 48000 Hz gives 24000.
    arrays.xMaximum = sampleRate * 0.5f;
    arrays.values2 = response.phase.data();
    arrays.yText = "dB";
    arrays.yText2 = "Radians";
    arrays.xText = "Hz";
    return arrays;
}

}  // namespace tmn
