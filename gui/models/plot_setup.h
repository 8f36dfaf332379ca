#pragma once

#include <string>

#include "gui/models/bode_flogger.h"
#include "gui/models/graph_model.h"

namespace tmn {

// The arrays and texts of a plot window. The arrays stay the caller's; the graph copies them.
struct PlotArrays {
    const float* values = nullptr;   // curve 0 on pair 0; null for none
    unsigned count = 0;              // samples in each array
    float xMaximum = 0.0f;           // x value at the right edge; the left edge is 0
    const float* values2 = nullptr;  // curve 1 on pair 1; null for none
    std::string yText;               // pair 0's y unit (UTF-8)
    std::string yText2;              // pair 1's y unit
    std::string xText;               // x unit of both pairs
};

// The y range of an array with a tenth of its span as headroom on both sides; values that are not finite are
// skipped, and an array with no finite value (or none at all) gives 0..0.
struct PlotRange {
    float minimum = 0.0f;
    float maximum = 0.0f;
};
PlotRange plotRange(const float* values, unsigned count);

// Sets up a plot window's graph: each given array on its pair with its range, the x taper 8, curve 0 in black and
// curve 1 in (170, 50, 50), and pair 1's axis colour (160, 80, 80). GUI thread.
void configurePlot(GraphModel& model, const PlotArrays& arrays);

inline constexpr float kPlotXTaper = 8.0f;
inline constexpr Rgb kPlotCurve2Colour{170, 50, 50};
inline constexpr Rgb kPlotAxis2Colour{160, 80, 80};

// The arrays of a frequency-response plot: the response's magnitude and phase with bin 0 copied from bin 1, over 0
// to half the sample rate. `response` must outlive the answer.
PlotArrays responsePlot(qwxBodeFlogger::Response& response, float sampleRate);

inline constexpr const char* kResponseTitle = "Tube frequency response";

}  // namespace tmn
