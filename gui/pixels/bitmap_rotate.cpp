/*
 * Draws a rotated copy of a double-size source into a destination, puts an overlay over it and,
 * optionally, a rotated shadow under it. rotateInto and rotateIntoPlain first check the sizes with
 * rotationSizesMatch and require a finite angle, then call rotate. rotateInto uses a sample offset
 * of 0.5 and hands a null shadow to rotateIntoPlain, which uses 0. For each destination pixel,
 * rotate maps the position into the source at twice the scale and takes an alpha-weighted bilinear
 * sample. It then lays the shadow, the sample and the overlay over the pixel already there. The
 * destination's alpha channel is never written.
 */
#include <cmath>

#include "gui/pixels/bitmap.h"
#include "gui/pixels/channel.h"

using tmn::Pixel;
using tmn::pixels::kInv255;
using tmn::pixels::toChannel;

namespace {

// Sizes a rotation needs: square dest and overlay of W x W, src of exactly 2W x 2W, shadow (when given) W x W.
bool rotationSizesMatch(const qwxBitmap& dest, const qwxBitmap& src, const qwxBitmap* overlay,
                        const qwxBitmap* shadow) {
    if (!dest.hasPixelData() || !src.hasPixelData() || overlay == nullptr || !overlay->hasPixelData()) return false;
    const int w = dest.width();
    const int h = dest.height();
    if (w != h) return false;
    if (src.width() / 2 != w || src.height() / 2 != h || src.width() != src.height()) return false;
    if (overlay->width() != w || overlay->height() != h) return false;
    if (shadow != nullptr && (!shadow->hasPixelData() || shadow->width() != w || shadow->height() != h)) return false;
    return true;
}

// Draws one rotation; `centreOffset` (0.5 supersampled, 0 plain) places the sample within the source's 2x2 block.
void rotate(qwxBitmap& dest, const qwxBitmap& src, const qwxBitmap& overlay, const qwxBitmap* shadow, float angle,
            float alpha, float centreOffset) {
    const int W = dest.width();
    const int H = dest.height();
    const float fw = static_cast<float>(W);
    const float fh = static_cast<float>(H);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Requiring a sample between 2 and size - 2 keeps both x0 and x1 = x0 + 1 inside the source.
    const float limitX = static_cast<float>(src.width() - 2);
    const float limitY = static_cast<float>(src.height() - 2);
    // The shadow is sampled W / 16 pixels back on each axis, so it appears shifted that far right
    // and down (4 pixels for W = 64).
    const int shadowShift = W / 16;
    const int halfW = W / 2;
    const int halfH = H / 2;
    for (int i = 0; i < H; ++i) {
        for (int j = 0; j < W; ++j) {
            // u and v measure from the centre in source pixels. Example: W = 64, angle 0 and
            // offset 0.5 map j = 0 to sx = 0 (skipped) and j = 1 to sx = 2.0, the first column
            // drawn.
            const float u = 2.0f * static_cast<float>(j) + centreOffset - fw;
            const float v = 2.0f * static_cast<float>(i) + centreOffset - fh;
            const float sx = fw + u * c + v * s - 0.5f;
            const float sy = fh - u * s + v * c - 0.5f;
            // Skipped pixels keep their destination colour unchanged.
            if (!(sx >= 2.0f && sx < limitX && sy >= 2.0f && sy < limitY)) continue;

            const float fx0 = std::floor(sx);
            const float fy0 = std::floor(sy);
            const int x0 = static_cast<int>(fx0);
            const int y0 = static_cast<int>(fy0);
            const int x1 = static_cast<int>(std::floor(sx + 1.0f));
            const int y1 = static_cast<int>(std::floor(sy + 1.0f));
            const float fx = sx - fx0;
            const float fy = sy - fy0;
            const Pixel& p00 = src.at(x0, y0);
            const Pixel& p01 = src.at(x0, y1);
            const Pixel& p10 = src.at(x1, y0);
            const Pixel& p11 = src.at(x1, y1);
            // Each bilinear weight is scaled by its pixel's alpha, so transparent source pixels
            // add no colour. Since the four plain weights sum to 1, coverage lies in 0..255.
            const float w00 = (1.0f - fx) * (1.0f - fy) * p00.alpha;
            const float w01 = (1.0f - fx) * fy * p01.alpha;
            const float w10 = fx * (1.0f - fy) * p10.alpha;
            const float w11 = fx * fy * p11.alpha;
            const float coverage = w00 + w01 + w10 + w11;
            const float inverse = qwxBitmap::reciprocal(coverage);
            // Multiplying by the reciprocal of coverage turns the alpha-weighted sum back into a
            // straight colour.
            const float cr = (w00 * p00.red + w01 * p01.red + w10 * p10.red + w11 * p11.red) * inverse;
            const float cg = (w00 * p00.green + w01 * p01.green + w10 * p10.green + w11 * p11.green) * inverse;
            const float cb = (w00 * p00.blue + w01 * p01.blue + w10 * p10.blue + w11 * p11.blue) * inverse;

            // ca is the sample's 0..1 coverage scaled by the caller's alpha.
            const float ca = coverage * kInv255 * alpha;
            const Pixel& over = overlay.at(j, i);
            // The overlay's weight is scaled by ca, so the overlay only shows where the rotated
            // image covers.
            const float ow = ca * over.alpha * kInv255;

            Pixel& d = dest.at(j, i);
            float br = d.red, bg = d.green, bb = d.blue;
            if (shadow != nullptr) {
                const float su = static_cast<float>(j - shadowShift - halfW);
                const float sv = static_cast<float>(i - shadowShift - halfH);
                // The shadow is rotated about the destination's centre at destination scale and
                // picked by nearest pixel, not blended.
                const float tx = std::floor(static_cast<float>(halfW) + su * c + sv * s);
                const float ty = std::floor(static_cast<float>(halfH) - su * s + sv * c);
                if (tx >= 0.0f && tx < fw && ty >= 0.0f && ty < fh) {
                    const Pixel& sh = shadow->at(static_cast<int>(tx), static_cast<int>(ty));
                    const float ta = sh.alpha * kInv255 * alpha;
                    br = br * (1.0f - ta) + sh.red * ta;
                    bg = bg * (1.0f - ta) + sh.green * ta;
                    bb = bb * (1.0f - ta) + sh.blue * ta;
                }
            }
            // The three weights, ca x (1 - ow), 1 - ca and ow, sum to 1. Example: ca = 1 with
            // overlay alpha 128 (ow about 0.5) gives half sample, half overlay and no background.
            const float capShare = (1.0f - ow) * ca;
            d.red = toChannel(cr * capShare + br * (1.0f - ca) + over.red * ow);
            d.green = toChannel(cg * capShare + bg * (1.0f - ca) + over.green * ow);
            d.blue = toChannel(cb * capShare + bb * (1.0f - ca) + over.blue * ow);
        }
    }
}

}  // namespace

bool qwxBitmap::rotateInto(qwxBitmap& dest, const qwxBitmap& src, const qwxBitmap* overlay, const qwxBitmap* shadow,
                           float angle, float alpha) {
    if (shadow == nullptr) return rotateIntoPlain(dest, src, overlay, angle, alpha);
    if (!rotationSizesMatch(dest, src, overlay, shadow) || !std::isfinite(angle)) return false;
    rotate(dest, src, *overlay, shadow, angle, alpha, 0.5f);
    return true;
}

bool qwxBitmap::rotateIntoPlain(qwxBitmap& dest, const qwxBitmap& src, const qwxBitmap* overlay, float angle,
                                float alpha) {
    if (!rotationSizesMatch(dest, src, overlay, nullptr) || !std::isfinite(angle)) return false;
    rotate(dest, src, *overlay, nullptr, angle, alpha, 0.0f);
    return true;
}
