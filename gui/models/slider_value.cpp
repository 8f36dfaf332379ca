/*
 * Wraps a ControlValue together with up to three variables owned by the caller. When the model
 * rules on a value, setValue copies the stored value into every bound variable. Range changes
 * re-apply the reading taken before the change. Binding runs the variable's own value through
 * setValue, so the variable comes back inside the range. dragValue turns a pointer pixel into a
 * position using the geometry, applies the taper, optionally inverts it, and asks the model for
 * the matching value.
 */
#include "gui/models/slider_value.h"

#include <cmath>

#include "gui/pixels/tapers.h"

namespace tmn {

bool SliderValue::setValue(double v) {
    const ControlValue::SetOutcome outcome = model_.setValue(v);
    // Bindings are written whenever the model ruled, even when the value did not change, so a
    // bound variable that held an out-of-range value receives the clamped one.
    if (outcome.ruled) writeBindings();
    return outcome.accepted && outcome.changed;
}

void SliderValue::writeBindings() {
    const float stored = model_.storedValue();
    if (boundFloat_) *boundFloat_ = stored;
    if (boundInt_) *boundInt_ = truncatedPayload(stored);
    if (secondBoundFloat_) *secondBoundFloat_ = stored;
}

bool SliderValue::setMin(double v) {
    // The reading is taken before the end moves, so setValue re-applies what the caller saw rather
    // than the stored value.
    const float reading = model_.value();
    if (!model_.setMin(v)) return false;
    setValue(reading);
    return true;
}

bool SliderValue::setMax(double v) {
    const float reading = model_.value();
    if (!model_.setMax(v)) return false;
    setValue(reading);
    return true;
}

bool SliderValue::setRange(double minimum, double maximum) {
    // The bindings are cleared before the range changes, so re-applying the reading writes into no
    // variable; they stay cleared even when setRange fails.
    boundFloat_ = nullptr;
    boundInt_ = nullptr;
    secondBoundFloat_ = nullptr;
    const float reading = model_.value();
    if (!model_.setRange(minimum, maximum)) return false;
    setValue(reading);
    return true;
}

void SliderValue::bindFloat(float* variable) {
    boundFloat_ = variable;
    // The pointer is stored first, so the ruled value from setValue is written back into this same
    // variable.
    if (variable) setValue(*variable);
}

void SliderValue::bindInt(int* variable) {
    boundInt_ = variable;
    if (variable) setValue(*variable);
}

void SliderValue::bindSecondFloat(float* variable) {
    secondBoundFloat_ = variable;
    if (variable) setValue(*variable);
}

double SliderValue::taperedPosition() const { return model_.taperedPosition(model_.normalisedValue()); }

double SliderValue::dragValue(const SliderGeometry& geometry, int pixel) const {
    // The order is pixel, then the unclamped position, then the taper, then the optional
    // inversion, then the value.
    double q = exponentialKnobTaper(geometry.positionOfPixel(pixel), model_.curve());
    if (model_.inverted()) q = 1.0 - q;
    return model_.valueFromPosition(q);
}

}  // namespace tmn
