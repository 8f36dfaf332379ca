#pragma once

#include <string>
#include <vector>

#include "gui/models/bode_flogger.h"

class qwxTube;

namespace tmn {

// One marker of the transfer plot: a point (kind 0) or a text line (kind -1 at 0, 0).
struct TubeTransferMarker {
    float x;           // grid volts
    float y;           // table value
    std::string text;  // legend text
    int kind;          // 0 point, -1 text line
};

// The tube transfer plot's content: the stage table's first row over its input range, the axis ranges and texts, and
// the operating-point markers.
struct TubeTransferPlot {
    std::vector<float> curve;                 // the table's first row
    float xMinimum = 0.0f;                    // lowest table input, volts
    float xMaximum = 0.0f;                    // highest table input, volts
    float yMinimum = 0.0f;                    // curve minimum less a tenth of its span
    float yMaximum = 0.0f;                    // curve maximum plus a tenth of its span
    std::string xText = "V";                  // grid volts
    std::string yText;                        // "V (rel)" for a triode, "A" for a pentode
    std::vector<TubeTransferMarker> markers;  // point first, then the text lines
};

// The voltage gain text's dB value: 8.656 x ln g, or the silence value for a gain of 0 or less.
float tubeGainDb(float gain);

// Builds the plot of a prepared stage. GUI thread (any thread that owns the stage).
TubeTransferPlot buildTubeTransferPlot(const qwxTube& stage);

// Feeds the flogger's impulse train through a prepared private stage for six periods, as the configuration's step:
// the oversampled step for a plate follower (the plain triode step when plainTriode), the push-pull step with the
// input and its negation, or the single-ended step. Runs without lock. GUI thread.
void runTubeBode(qwxTube& stage, qwxBodeFlogger& flogger, bool plainTriode);

inline constexpr int kTubeBodeLength = 8192;
inline constexpr int kTubeBodePeriods = 6;

}  // namespace tmn
