/*
 * Draws a slider's own pixels. drawSliderTrack paints the groove and a bevelled frame in tones
 * mixed from the background. drawSliderThumb places and blends the two thumb images at the offset
 * SliderGeometry gives for the position. sliderTextColour mixes the text colour with the mean
 * colour of a band of the buffer's rows.
 */
#include "gui/models/slider_drawing.h"

#include <algorithm>

namespace tmn {
namespace {

constexpr int kBevelDepth = 64;

// A 1-pixel opaque line from x0 up to (not including) x1 in row y, clipped to the bitmap.
void drawRow(qwxBitmap& buffer, int x0, int x1, int y, Rgb colour) {
    // Rows outside the bitmap are dropped, and columns are limited to 0..width, so a line running
    // past either edge is cut.
    if (y < 0 || y >= buffer.height()) return;
    for (int x = std::max(x0, 0); x < std::min(x1, buffer.width()); ++x)
        buffer.at(x, y) = {colour.red, colour.green, colour.blue, 255};
}

}  // namespace

void drawSliderTrack(qwxBitmap& buffer, const SliderGeometry& g, Rgb background, float alpha) {
    // The light and dark tones are half-way mixes toward white and black. Each is then mixed with
    // the background at alpha to give the colours actually drawn.
    const Rgb lightTone = qwxBitmap::mixColours(background, {255, 255, 255}, 0.5f);
    const Rgb darkTone = qwxBitmap::mixColours(background, {0, 0, 0}, 0.5f);
    const Rgb light = qwxBitmap::mixColours(lightTone, background, alpha);
    const Rgb dark = qwxBitmap::mixColours(darkTone, background, alpha);
    const int length = g.travel();
    if (g.vertical) {
        // A vertical groove is a 2-pixel-wide bevel centred on the track, starting half a thumb
        // down and as long as the travel. With no travel nothing is drawn, and the mixed tones go
        // unused on this path.
        if (length > 0)
            qwxBitmap::drawBevel(g.trackX + g.trackWidth / 2 - 1, g.trackY + g.thumbHeight / 2, 2, length, buffer,
                                 kBevelDepth);
    } else {
        // A horizontal groove is two 1-pixel rows, dark above light, starting half a thumb in. For
        // example, trackX 0, a thumb 20 wide and a travel of 180 give x from 10 up to 190.
        const int x0 = g.trackX + g.thumbWidth / 2;
        const int y = g.trackY + g.trackHeight / 2;
        drawRow(buffer, x0, x0 + length, y, dark);
        drawRow(buffer, x0, x0 + length, y + 1, light);
    }
    // The frame is inset by 3 pixels and drawn only when the track is wider and taller than 5
    // pixels, so its size stays positive.
    if (g.trackWidth > 5 && g.trackHeight > 5)
        qwxBitmap::drawBevel(g.trackX + 3, g.trackY + 3, g.trackWidth - 5, g.trackHeight - 5, buffer, kBevelDepth);
}

void drawSliderThumb(qwxBitmap& buffer, const SliderGeometry& g, const qwxBitmap& top, const qwxBitmap& bottom,
                     double p, float alpha) {
    // Nothing is drawn unless both images have pixels.
    if (!top.hasPixelData() || !bottom.hasPixelData()) return;
    const int offset = g.thumbOffset(p);
    const int x = g.vertical ? g.trackX : g.trackX + offset;
    const int y = g.vertical ? g.trackY + offset : g.trackY;
    // The bottom image's weight falls from alpha at p = 0 to 0 at p = 1, with p clamped; at p =
    // 0.25 and alpha 1 it is 0.75. The top image is blended first at the full alpha.
    const auto bottomAlpha = static_cast<float>(alpha * (1.0 - std::clamp(p, 0.0, 1.0)));
    qwxBitmap::blendAll(buffer, top, x, y, alpha);
    qwxBitmap::blendAll(buffer, bottom, x, y, bottomAlpha);
}

Rgb sliderTextColour(const qwxBitmap& buffer, int top, int bottom, Rgb text, Rgb fallback, float alpha) {
    const int first = std::max(top, 0);
    const int last = std::min(bottom, buffer.height());
    double sum[3] = {0.0, 0.0, 0.0};
    // count grows once per pixel read, so rows clipped away add nothing.
    long count = 0;
    for (int y = first; y < last; ++y)
        for (int x = 0; x < buffer.width(); ++x, ++count) {
            const Pixel& p = buffer.at(x, y);
            sum[0] += p.red;
            sum[1] += p.green;
            sum[2] += p.blue;
        }
    // With no row left, the fallback stands in for the mean.
    if (count == 0) return qwxBitmap::mixColours(text, fallback, alpha);
    // Each channel's mean is truncated to a byte.
    const auto mean = [count](double channel) { return static_cast<uint8_t>(channel / static_cast<double>(count)); };
    return qwxBitmap::mixColours(text, {mean(sum[0]), mean(sum[1]), mean(sum[2])}, alpha);
}

}  // namespace tmn
