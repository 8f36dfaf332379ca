#pragma once

#include "gui/models/control_value.h"
#include "gui/models/slider_geometry.h"

namespace tmn {

// A slider's value: the control value rules plus the three variables an editor binds, without a window.
//
// Changing an end re-applies the caller's value (not the stored, possibly mirrored one), so repeated calls keep the
// reading. Binding a variable passes its value through the slider once: a value outside the range comes back
// clamped. GUI thread.
class SliderValue {
public:
    explicit SliderValue(std::string owner = "slider") : model_(std::move(owner)) {}

    void setOwnerName(std::string owner) { model_.setOwnerName(std::move(owner)); }
    // Answers whether the stored value changed.
    bool setValue(double v);
    bool setMin(double v);
    bool setMax(double v);
    // Clears the bindings, sets both ends (reversed ends make the slider inverted) and re-applies the value.
    bool setRange(double minimum, double maximum);
    bool setCurve(double curve) { return model_.setCurve(curve); }

    // Each binds one variable (null unbinds it) and passes its value through setValue.
    void bindFloat(float* variable);
    void bindInt(int* variable);
    void bindSecondFloat(float* variable);

    float value() const { return model_.value(); }
    float storedValue() const { return model_.storedValue(); }
    const ControlValue& model() const { return model_; }
    // The thumb's position: the taper applied to the stored value's place in the range; 0 when not finite.
    double taperedPosition() const;
    // The value of a drag step with the thumb centre at `pixel`, before setValue clamps it.
    double dragValue(const SliderGeometry& geometry, int pixel) const;

private:
    void writeBindings();

    ControlValue model_;                 // range, inversion, taper, stored value
    float* boundFloat_ = nullptr;        // written by every ruled setValue
    int* boundInt_ = nullptr;            // written truncated toward zero
    float* secondBoundFloat_ = nullptr;  // written like boundFloat_
};

}  // namespace tmn
