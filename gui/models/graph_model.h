#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "gui/models/graph_mapping.h"
#include "gui/pixels/rgb.h"

namespace tmn {

// One curve slot of a graph: the graph's own copy of the caller's samples.
struct GraphCurve {
    std::vector<float> samples;  // empty while the slot holds no data
    int count = 0;               // samples as the caller gave them; 0 for an empty slot given a negative count
    Rgb colour{0, 0, 0};         // colour unless the pair's axis colour is set
    int axis = 0;                // axis pair 0 or 1
    bool holdsData() const { return !samples.empty(); }
};

// One marker slot; an empty text marks a free slot.
struct GraphMarker {
    float x = 0.0f;  // position in the pair's axis values
    float y = 0.0f;
    std::string text;  // legend text (UTF-8)
    int kind = 0;      // axis pair 0 or 1 of the marked point; any other value is a legend row only
};

// Everything a graph shows, without a window: up to eight curves on two axis pairs, twelve markers, the background
// colour and the flag that asks for the static layer to be rebuilt. Callers set the pairs' fields and the marker
// texts directly and set rangesChanged after changing a range, text or taper. GUI thread.
class GraphModel {
public:
    static constexpr int kCurves = 8;
    static constexpr int kMarkers = 12;
    static constexpr int kPairs = 2;

    // Copies count samples into the slot, or empties it for null samples or a count of 0 or less; then recomputes the
    // y range of an auto-ranged pair. A slot outside 0..7 or an axis outside 0..1 is ignored with one warning line;
    // answers whether the call was taken.
    bool setCurve(int count, const float* samples, int index, Rgb colour, int axis);
    // Stores the marker in the first free slot; with every slot taken nothing happens.
    void addMarker(float x, float y, const std::string& text, int kind);
    // Sets the pair's axis colour and its flag; a pair outside 0..1 is ignored with one warning line.
    void setCurveColour(Rgb colour, int axis);

    // Logs one warning line per graph the first time a pair has a range end that is not finite.
    void warnNonFiniteRanges();

    std::array<GraphCurve, kCurves> curves;
    std::array<GraphMarker, kMarkers> markers;
    std::array<GraphAxisPair, kPairs> pairs;
    Rgb background{215, 215, 210};  // colour under the highlight image
    bool rangesChanged = true;      // the static layer must be rebuilt

private:
    void autoRange(GraphAxisPair& pair) const;

    bool warnedRange_ = false;  // the non-finite range was reported
};

// The value tip for the pointer at (x, y) in control coordinates of a control of the given size: the pointer's x and
// y values and curve 0's value under it, on pair 0. None outside pair 0's plot area, over an area of no size, or while
// curve 0 holds no samples.
std::optional<std::string> graphTipText(const GraphModel& model, int controlWidth, int controlHeight, int x, int y);

}  // namespace tmn
