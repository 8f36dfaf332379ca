/*
 * Implements ControlValue's rules. Each setter first passes the number through usable, which
 * rejects non-finite numbers and numbers beyond the float range, warning once per control. setMin,
 * setMax and setRange swap reversed ends and mark the control inverted for good. setValue clamps
 * and mirrors only once both ends are known. value and drawingPosition read back through the
 * linear position maps, and truncatedPayload limits doubles to the int range.
 */
#include "gui/models/control_value.h"

#include <cfloat>
#include <climits>
#include <cmath>

#include "engine/log/trace_log.h"
#include "gui/pixels/tapers.h"

namespace tmn {
namespace {

bool fitsFloat(double v) { return std::isfinite(v) && std::fabs(v) <= static_cast<double>(FLT_MAX); }

}  // namespace

bool ControlValue::usable(double v, const char* what) {
    if (fitsFloat(v)) return true;
    if (!warned_) {
        warned_ = true;
        pbLog(LogLevel::Warning, "%s: ignored the unusable %s %g", owner_.c_str(), what, v);
    }
    return false;
}

ControlValue::SetOutcome ControlValue::setValue(double v) {
    SetOutcome outcome;
    if (!usable(v, "value")) return outcome;
    outcome.accepted = true;
    auto next = static_cast<float>(v);
    // changed compares the raw float before clamping and mirroring, so a number that clamps back
    // to the stored value still counts as changed.
    outcome.changed = next != value_;
    if (!rangeKnown()) {
        value_ = next;
        return outcome;
    }
    outcome.ruled = true;
    if (next > maximum_) next = maximum_;
    if (next < minimum_) next = minimum_;
    // Mirroring maps position p to 1 - p. With ends 0 and 10, an incoming 3 is stored as 7, and
    // value() turns 7 back into 3.
    if (inverted_) next = static_cast<float>(valueFromPosition(1.0 - positionFromValue(next)));
    value_ = next;
    return outcome;
}

bool ControlValue::setMin(double v) {
    if (!usable(v, "minimum")) return false;
    minimum_ = static_cast<float>(v);
    minimumSet_ = true;
    // Only a minimum above an already known maximum inverts. Nothing clears the flag, so ends
    // given later in the right order leave the control inverted.
    if (maximumSet_ && minimum_ > maximum_) {
        std::swap(minimum_, maximum_);
        inverted_ = true;
    }
    return true;
}

bool ControlValue::setMax(double v) {
    if (!usable(v, "maximum")) return false;
    maximum_ = static_cast<float>(v);
    maximumSet_ = true;
    if (minimumSet_ && maximum_ < minimum_) {
        std::swap(minimum_, maximum_);
        inverted_ = true;
    }
    return true;
}

bool ControlValue::setRange(double minimum, double maximum) {
    if (!usable(minimum, "minimum") || !usable(maximum, "maximum")) return false;
    minimum_ = static_cast<float>(minimum);
    maximum_ = static_cast<float>(maximum);
    minimumSet_ = true;
    maximumSet_ = true;
    if (minimum_ > maximum_) {
        std::swap(minimum_, maximum_);
        inverted_ = true;
    }
    return true;
}

bool ControlValue::setCurve(double curve) {
    if (!usable(curve, "taper curve")) return false;
    curve_ = static_cast<float>(curve);
    return true;
}

bool ControlValue::setDefault(double v) {
    if (!usable(v, "default")) return false;
    defaultValue_ = static_cast<float>(v);
    return true;
}

float ControlValue::value() const {
    if (!inverted_) return value_;
    return static_cast<float>(valueFromPosition(1.0 - positionFromValue(value_)));
}

// Example: 2.5 gives ceil(2.0) = 2 and -2.5 gives ceil(-3.0) = -3, so halves round down.
// truncatedPayload then limits the result to the int range.
int ControlValue::intValue() const { return truncatedPayload(std::ceil(static_cast<double>(value()) - 0.5)); }

double ControlValue::valueFromPosition(double p) const {
    return static_cast<double>(minimum_) + (static_cast<double>(maximum_) - minimum_) * p;
}

double ControlValue::positionFromValue(double v) const {
    const double width = static_cast<double>(maximum_) - minimum_;
    // When both ends are equal, for instance both 5, there is no position; the method answers 0
    // instead of dividing by zero.
    if (width == 0.0) return 0.0;
    const double p = (v - minimum_) / width;
    return std::isfinite(p) ? p : 0.0;
}

double ControlValue::drawingPosition() const {
    // Integer lock rounds the stored, display-oriented value in the same way intValue rounds.
    const double v = integerLocked_ ? std::ceil(static_cast<double>(value_) - 0.5) : value_;
    return positionFromValue(v);
}

double ControlValue::taperedPosition(double p) const {
    const double t = logarithmicKnobTaper(p, curve_);
    return std::isfinite(t) ? t : 0.0;
}

int truncatedPayload(double v) {
    // NaN is tested first because the comparisons below are false for it, and casting it to int is
    // undefined.
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace tmn
