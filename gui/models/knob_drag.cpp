#include "gui/models/knob_drag.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "gui/pixels/tapers.h"

namespace tmn {

double knobDragValue(const ControlValue& model, int previousY, int currentY, bool shift) {
    double step = (static_cast<double>(previousY) - currentY) * 0.01;
    if (model.integerLocked()) step *= 2.0;
    if (shift) step *= 0.1;
    const double p = model.taperedPosition(model.normalisedValue());
    double q = exponentialKnobTaper(p + step, model.curve());
    if (!std::isfinite(q)) return model.value();
    if (model.inverted()) q = 1.0 - q;
    // Rounded to the float the control stores, so that a whole value is not truncated to the one below.
    const double next =
        std::clamp(model.valueFromPosition(q), -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX));
    return static_cast<float>(next);
}

double knobDrawingAngle(const ControlValue& model) {
    return knobAngle(model.taperedPosition(model.drawingPosition()), -1.0);
}

}  // namespace tmn
