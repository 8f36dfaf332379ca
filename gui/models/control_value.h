#pragma once

#include <string>

namespace tmn {

// The value of a skinned control: range, inversion, clamping, integer lock, default and taper, without a window.
//
// The stored value is in display orientation: an inverted control (range given reversed) stores the mirrored value,
// and value() mirrors it back to the caller's orientation. A value set before both ends are known is stored
// unclamped. Non-finite numbers, and numbers a float cannot hold, are ignored (the stored one stays) with one warning
// line per control. A range of zero width counts as position 0. GUI thread.
class ControlValue {
public:
    // What a setValue did, for the window that shows the value.
    struct SetOutcome {
        bool accepted = false;  // the number was usable and is stored
        bool changed = false;   // it differs from the value stored before
        bool ruled = false;     // both ends are known: it was clamped and mirrored, bindings are due
    };

    explicit ControlValue(std::string owner = "control") : owner_(std::move(owner)) {}

    void setOwnerName(std::string owner) { owner_ = std::move(owner); }

    SetOutcome setValue(double v);
    // Both answer false when the number was ignored.
    bool setMin(double v);
    bool setMax(double v);
    // Sets both ends at once; reversed ends are swapped and make the control inverted.
    bool setRange(double minimum, double maximum);
    // Taper curve: below 0 linear, otherwise the logarithmic taper with this curve.
    bool setCurve(double curve);
    // The value a double click restores.
    bool setDefault(double v);
    void setIntegerLocked(bool locked) { integerLocked_ = locked; }

    float storedValue() const { return value_; }
    // The caller's value: the stored one mirrored back when inverted.
    float value() const;
    // ceil(value - 0.5), so that halves go down; limited to the int range.
    int intValue() const;
    float minimum() const { return minimum_; }
    float maximum() const { return maximum_; }
    float curve() const { return curve_; }
    bool inverted() const { return inverted_; }
    bool integerLocked() const { return integerLocked_; }
    bool rangeKnown() const { return minimumSet_ && maximumSet_; }
    bool hasDefault() const { return defaultValue_ <= kLargestDefault; }
    float defaultValue() const { return defaultValue_; }

    // minimum + (maximum - minimum) x p.
    double valueFromPosition(double p) const;
    // (v - minimum) / (maximum - minimum); 0 for a range of zero width or a non-finite result.
    double positionFromValue(double v) const;
    double normalisedValue() const { return positionFromValue(value_); }
    // The untapered position a knob draws: the stored value, rounded as intValue rounds when integer locked.
    double drawingPosition() const;
    // The tapered position: logarithmicKnobTaper of p with the curve; 0 when that is not finite.
    double taperedPosition(double p) const;

    // "No default": any value above kLargestDefault.
    static constexpr float kNoDefault = 1e20f;
    static constexpr float kLargestDefault = 1e18f;

private:
    // Whether v fits a float; warns once per control when it does not.
    bool usable(double v, const char* what);

    std::string owner_;                // name used in the warning line
    float value_ = 0.0f;               // stored value, display orientation
    float minimum_ = 0.0f;             // lower end
    float maximum_ = 1.0f;             // upper end
    float defaultValue_ = kNoDefault;  // restored by a double click; none above kLargestDefault
    float curve_ = -1.0f;              // taper curve; below 0 linear
    bool inverted_ = false;            // the range was given reversed; never cleared
    bool minimumSet_ = false;          // the lower end was given
    bool maximumSet_ = false;          // the upper end was given
    bool integerLocked_ = false;       // drawn and dragged in whole steps
    bool warned_ = false;              // the one warning line about an unusable number was written
};

// An event payload: v truncated toward zero, limited to the int range; NaN gives 0.
int truncatedPayload(double v);

}  // namespace tmn
