#include "dsp/foundation/interpolate_points.h"

namespace {

// Index of the first point at or beyond x in the table's direction, or count when none is.
int firstPointReaching(int count, const tmn::CurvePoint* points, float x, bool ascending) noexcept {
    for (int i = 0; i < count; ++i) {
        if (ascending ? points[i].x >= x : points[i].x <= x) {
            return i;
        }
    }
    return count;
}

}  // namespace

float interpolatePoints(int count, const tmn::CurvePoint* points, float x) noexcept {
    if (count < 1) {
        return 0.0f;
    }
    const tmn::CurvePoint& first = points[0];
    const tmn::CurvePoint& last = points[count - 1];
    const bool ascending = first.x < last.x;
    if (ascending ? x <= first.x : x >= first.x) {
        return first.y;
    }
    if (ascending ? x >= last.x : x <= last.x) {
        return last.y;
    }
    const int i = firstPointReaching(count, points, x, ascending);
    if (i >= count) {
        return last.y;  // only a NaN input gets here
    }
    const float t = (x - points[i].x) / (points[i - 1].x - points[i].x);
    return (1.0f - t) * points[i].y + t * points[i - 1].y;
}
