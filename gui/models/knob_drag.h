#pragma once

#include "gui/models/control_value.h"

namespace tmn {

// One drag step of a knob: the pointer moved from previousY to currentY (control coordinates; moving up turns the
// knob up). The step is 0.01 of the range per pixel, doubled when integer locked and a tenth with Shift. Answers the
// new value in the caller's orientation, before setValue clamps it: the drag event carries it truncated.
double knobDragValue(const ControlValue& model, int previousY, int currentY, bool shift);

// The knob's pointer angle in radians for its stored value (225 degrees at the minimum, -45 at the maximum).
double knobDrawingAngle(const ControlValue& model);

}  // namespace tmn
