#pragma once

namespace tmn {

// One point of a piecewise-linear curve.
struct CurvePoint {
    float x;
    float y;
};

}  // namespace tmn

// Piecewise-linear lookup in a table of count points, ascending when the first x is below the last x, else
// descending. At or beyond the first point's x the result is its y, at or beyond the last point's x the last y;
// between them it interpolates linearly. A count below 1 gives 0.
float interpolatePoints(int count, const tmn::CurvePoint* points, float x) noexcept;
