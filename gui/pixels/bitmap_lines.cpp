/*
 * Draws antialiased lines, polylines and bevelled or shaded rectangle edges into a bitmap.
 * drawLine walks a line in unit steps, starting from the range clipSteps allows. It spreads each
 * point over four pixels with plotAntialiased's bilinear weights and mixInto, and drawPolyline
 * calls it for each pair of consecutive points. drawBevel adds a ramped offset to the existing
 * edge pixels through rampEdge. drawShaded overwrites its edges with a gradient through shadeEdge.
 * Both take an accessor lambda, so one loop serves both rows and columns. Coordinates are widened
 * to int64_t so sums such as x + w cannot overflow int.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/log/trace_log.h"
#include "gui/pixels/bitmap.h"
#include "gui/pixels/channel.h"

using tmn::Pixel;
using tmn::Rgb;
using tmn::pixels::toChannel;

namespace {

// k is the weight of the new colour: 0 leaves the pixel as it is, 1 replaces it. Alpha is not
// touched.
void mixInto(Pixel& p, float red, float green, float blue, float k) {
    p.red = toChannel(p.red * (1.0f - k) + red * k);
    p.green = toChannel(p.green * (1.0f - k) + green * k);
    p.blue = toChannel(p.blue * (1.0f - k) + blue * k);
}

void plotIfInside(qwxBitmap& bitmap, int64_t x, int64_t y, float red, float green, float blue, float k) {
    // The bounds are tested in 64 bits, before narrowing to the int that at() takes.
    if (x < 0 || y < 0 || x >= bitmap.width() || y >= bitmap.height()) return;
    mixInto(bitmap.at(static_cast<int>(x), static_cast<int>(y)), red, green, blue, k);
}

// The range of steps k (0..n) of a line from p0 along the unit step u whose points can land strictly inside
// 0 < p < limit - 1; an empty range has first > last.
void clipSteps(double p0, double u, double limit, double& first, double& last) {
    const double low = 0.0;
    const double high = limit - 1.0;
    // With no movement on this axis, either every step passes or none does. first and last are
    // left unchanged when the coordinate lies inside.
    if (u == 0.0) {
        if (!(p0 > low && p0 < high)) {
            first = 1.0;
            last = 0.0;
        }
        return;
    }
    // a and b are the steps at which the coordinate reaches 0 and limit - 1. Example: p0 = -3.5, u
    // = 1, limit 10 give a = 3.5 and b = 12.5, widened to 3 and 13. drawLine's per-point test
    // rejects the outer steps that the widening lets in.
    double a = (low - p0) / u;
    double b = (high - p0) / u;
    if (a > b) std::swap(a, b);
    // This intersects with the range passed in, so the x and y calls together narrow one shared
    // range.
    first = std::max(first, std::floor(a));
    last = std::min(last, std::ceil(b));
}

// Adds v x f to the channels of one pixel (v negative darkens), f changing by step after each pixel; pixels
// before the bitmap's start are skipped, and the pass stops at the bitmap's end.
template <typename At>
void rampEdge(int64_t start, int64_t count, int64_t limit, float f, float step, float v, At&& at) {
    if (count <= 0) return;
    // Example: start -3 with step 0.1 and f = 1 skips three pixels, and pixel 0 gets f = 0.7.
    int64_t skip = start < 0 ? -start : 0;
    if (skip >= count) return;
    f += step * static_cast<float>(skip);
    for (int64_t i = start + skip; i < start + count && i < limit; ++i) {
        Pixel& p = at(static_cast<int>(i));
        // Example: v = -20 and f = 1 take 20 off each channel of the first pixel, clamped at 0.
        const float delta = v * f;
        p.red = toChannel(p.red + delta);
        p.green = toChannel(p.green + delta);
        p.blue = toChannel(p.blue + delta);
        f += step;
    }
}

// Replaces the pixels of one edge with edge x f + colour x (1 - f), f changing by step after each pixel; the span
// is clipped to 0..limit - 1 with f advanced over the pixels cut at the start.
template <typename At>
void shadeEdge(int64_t start, int64_t end, int64_t limit, float f, float step, Rgb edge, Rgb colour, At&& at) {
    const int64_t first = std::max<int64_t>(start, 0);
    // end is exclusive, so the pixel at end is never painted by this pass.
    if (first > start) f += step * static_cast<float>(first - start);
    for (int64_t i = first; i < end && i < limit; ++i) {
        Pixel& p = at(static_cast<int>(i));
        p.red = toChannel(edge.red * f + colour.red * (1.0f - f));
        p.green = toChannel(edge.green * f + colour.green * (1.0f - f));
        p.blue = toChannel(edge.blue * f + colour.blue * (1.0f - f));
        f += step;
    }
}

bool inside(int64_t v, int64_t limit) { return v >= 0 && v < limit; }

}  // namespace

void qwxBitmap::plotAntialiased(qwxBitmap& bitmap, float x, float y, float red, float green, float blue, float weight) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    // Points up to two pixels beyond the bitmap can still reach an edge pixel with one of their
    // four weights, so only points farther out are dropped.
    if (x < -2.0f || y < -2.0f || x > static_cast<float>(bitmap.width_) + 1.0f ||
        y > static_cast<float>(bitmap.height_) + 1.0f)
        return;
    // Example: (3.25, 7.5) gives fx = 0.25 and fy = 0.5. Pixels (3,7) and (3,8) each take 0.375 x
    // weight, and (4,7) and (4,8) each take 0.125 x weight; the four shares sum to weight.
    const float fx0 = std::floor(x);
    const float fy0 = std::floor(y);
    const float fx = x - fx0;
    const float fy = y - fy0;
    const auto x0 = static_cast<int64_t>(fx0);
    const auto y0 = static_cast<int64_t>(fy0);
    plotIfInside(bitmap, x0, y0, red, green, blue, (1.0f - fx) * (1.0f - fy) * weight);
    plotIfInside(bitmap, x0, y0 + 1, red, green, blue, (1.0f - fx) * fy * weight);
    plotIfInside(bitmap, x0 + 1, y0, red, green, blue, fx * (1.0f - fy) * weight);
    plotIfInside(bitmap, x0 + 1, y0 + 1, red, green, blue, fx * fy * weight);
}

void qwxBitmap::drawLine(qwxBitmap& bitmap, float x0, float y0, float x1, float y1, float weight, Rgb colour) {
    if (!bitmap.hasPixelData()) return;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
    // The length is worked out in double so that far endpoints keep precision.
    const double dx = static_cast<double>(x1) - x0;
    const double dy = static_cast<double>(y1) - y0;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0) return;  // one point of weight 0: changes nothing
    // Example: a length of 5.4 gives n = 5 and rest 0.4. Steps 0..5 plot six points, and the point
    // at step 5 gets 40% of weight.
    const double n = std::floor(length);
    const auto rest = static_cast<float>(length - n);
    const auto ux = static_cast<float>(dx / length);
    const auto uy = static_cast<float>(dy / length);

    double first = 0.0;
    double last = n;
    clipSteps(x0, ux, bitmap.width_, first, last);
    clipSteps(y0, uy, bitmap.height_, first, last);
    if (first > last) return;

    float px = x0;
    float py = y0;
    // The walk jumps straight to the first step that can be inside, so clipped-off steps cost
    // nothing.
    if (first > 0.0) {
        px = static_cast<float>(x0 + first * ux);
        py = static_cast<float>(y0 + first * uy);
    }
    const float width = static_cast<float>(bitmap.width_);
    const float height = static_cast<float>(bitmap.height_);
    // A unit-step line crosses the bitmap in at most width + height steps; far endpoints lose that precision.
    const auto steps =
        static_cast<int64_t>(std::min(last - first, static_cast<double>(bitmap.width_ + bitmap.height_ + 2)));
    for (int64_t i = 0; i <= steps; ++i) {
        const double k = first + static_cast<double>(i);
        const float w = k == n ? weight * rest : weight;
        // Keeping x and y strictly between 0 and size - 1 keeps all four pixels of the bilinear
        // split inside the bitmap.
        if (px > 0.0f && px < width - 1.0f && py > 0.0f && py < height - 1.0f)
            plotAntialiased(bitmap, px, py, colour.red, colour.green, colour.blue, w);
        // Positions accumulate in float, so long lines can drift slightly from the exact line.
        px += ux;
        py += uy;
    }
}

void qwxBitmap::drawPolyline(qwxBitmap& bitmap, int count, const float* points, float weight, int offsetX, int offsetY,
                             Rgb colour) {
    if (count < 2 || points == nullptr) {
        pbLog(tmn::LogLevel::Warning, "Need more than 1 point to draw a line. Duh.");
        return;
    }
    const auto ox = static_cast<float>(offsetX);
    const auto oy = static_cast<float>(offsetY);
    // points holds count interleaved x, y pairs. Segment k uses entries 2k..2k+3, which gives
    // count - 1 segments.
    for (int k = 0; k + 1 < count; ++k) {
        const float* p = points + 2 * k;
        drawLine(bitmap, p[0] + ox, p[1] + oy, p[2] + ox, p[3] + oy, weight, colour);
    }
}

void qwxBitmap::drawBevel(int x, int y, int w, int h, qwxBitmap& bitmap, int depth) {
    const int64_t left = x;
    const int64_t top = y;
    // The lower edge runs along the second-to-last row, top + h - 2, while the right edge uses the
    // last column.
    const int64_t bottomRow = top + h - 2;
    const int64_t rightColumn = left + w - 1;
    // The int64_t keeps w + 1 from overflowing. Example: w = 9 gives a step of 0.05, so the top
    // edge's factor falls 1, 0.95, ..., 0.65 over its 8 pixels, and the bottom edge's rises from
    // 0.5 to 0.85.
    const float horizontalStep = 0.5f / static_cast<float>(static_cast<int64_t>(w) + 1);
    const float verticalStep = 0.5f / static_cast<float>(static_cast<int64_t>(h) + 1);
    const auto v = static_cast<float>(depth);
    const int64_t W = bitmap.width_;
    const int64_t H = bitmap.height_;
    // Each edge spans w - 1 or h - 1 pixels; a width or height of 1 or less makes rampEdge draw
    // nothing.
    const int64_t spanW = static_cast<int64_t>(w) - 1;
    const int64_t spanH = static_cast<int64_t>(h) - 1;
    // A positive depth darkens the top row and left column (-v) and lightens the bottom row and
    // right column (+v); a negative depth reverses this.
    if (inside(top, H))
        rampEdge(left, spanW, W, 1.0f, -horizontalStep, -v,
                 [&](int i) -> Pixel& { return bitmap.at(i, static_cast<int>(top)); });
    if (inside(bottomRow, H))
        rampEdge(left, spanW, W, 0.5f, horizontalStep, v,
                 [&](int i) -> Pixel& { return bitmap.at(i, static_cast<int>(bottomRow)); });
    if (inside(left, W))
        rampEdge(top, spanH, H, 1.0f, -verticalStep, -v,
                 [&](int i) -> Pixel& { return bitmap.at(static_cast<int>(left), i); });
    if (inside(rightColumn, W))
        rampEdge(top, spanH, H, 0.5f, verticalStep, v,
                 [&](int i) -> Pixel& { return bitmap.at(static_cast<int>(rightColumn), i); });
}

void qwxBitmap::drawShaded(int x, int y, int w, int h, qwxBitmap& bitmap, bool sunken, Rgb colour) {
    if (w <= 0 || h <= 0 || !bitmap.hasPixelData()) return;
    // Light and dark are the colour plus and minus 64 per channel, clamped; sunken swaps which
    // pair of edges gets which.
    Rgb light = addColours(colour, {64, 64, 64}, 1.0f);
    Rgb dark = addColours(colour, {64, 64, 64}, -1.0f);
    if (sunken) std::swap(light, dark);
    const int64_t W = bitmap.width_;
    const int64_t H = bitmap.height_;
    const int64_t top = y;
    const int64_t bottom = top + h - 1;
    const int64_t left = x;
    const int64_t right = left + w - 1;
    // Example: w = 10 gives a step of 0.05. The top edge then runs from all light (f = 1) to 0.55
    // light over columns left..right - 1, blending each pixel as light x f + colour x (1 - f).
    const float horizontalStep = 0.5f / static_cast<float>(w);
    const float verticalStep = 0.5f / static_cast<float>(h);
    // The vertical edges start at the top row clamped into the bitmap, with f = 1 there, so rows
    // cut off above do not advance their gradient.
    const int64_t firstRow = std::clamp<int64_t>(top, 0, H - 1);
    if (inside(top, H))
        shadeEdge(left, right, W, 1.0f, -horizontalStep, light, colour,
                  [&](int i) -> Pixel& { return bitmap.at(i, static_cast<int>(top)); });
    // The dark horizontal edge is painted on row bottom - 1, so both that row and the bottom row
    // must lie in the bitmap.
    if (inside(bottom, H) && inside(bottom - 1, H))
        shadeEdge(left, right, W, 0.5f, horizontalStep, dark, colour,
                  [&](int i) -> Pixel& { return bitmap.at(i, static_cast<int>(bottom - 1)); });
    if (inside(left, W))
        shadeEdge(firstRow, bottom, H, 1.0f, -verticalStep, light, colour,
                  [&](int i) -> Pixel& { return bitmap.at(static_cast<int>(left), i); });
    if (inside(right, W))
        shadeEdge(firstRow, bottom, H, 0.5f, verticalStep, dark, colour,
                  [&](int i) -> Pixel& { return bitmap.at(static_cast<int>(right), i); });
}
