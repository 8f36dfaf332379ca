/*
 * Maps a 0..1 knob position through a logarithmic or exponential curve, and to an angle. Example:
 * knobAngle gives 3.926875 at 0 and -0.785375 at 1.
 */
#include "gui/pixels/tapers.h"

#include <algorithm>
#include <cmath>

double logarithmicKnobTaper(double x, double curve) {
    // A curve of 0, a negative curve or NaN leaves x unchanged.
    if (!(curve > 0.0)) return x;
    return std::log1p(std::expm1(curve) * x) / curve;
}

double exponentialKnobTaper(double x, double curve) {
    if (curve < 0.0) return x;
    const double y = curve == 0.0 ? x : std::expm1(curve * x) / std::expm1(curve);
    return std::clamp(y, 0.0, 1.0);
}

double knobAngle(double p, double curve) {
    const double t = logarithmicKnobTaper(p, curve);
    return 3.926875 - t * 4.71225;
}
