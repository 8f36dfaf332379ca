#pragma once

// Position tapers and the knob's pointer angle. A curve below 0 is linear; a curve of 0, the limit of the
// logarithmic formulas, is linear as well.

// ln((e^k - 1) x + 1) / k; x when k <= 0.
double logarithmicKnobTaper(double x, double curve);
// The inverse of logarithmicKnobTaper: (e^(k x) - 1) / (e^k - 1) clamped to 0..1; x unclamped when k < 0.
double exponentialKnobTaper(double x, double curve);
// Pointer angle in radians of a knob at position p (0..1): 225 degrees at 0, -45 degrees at 1, clockwise.
double knobAngle(double p, double curve);
