/*
 * Draws a meter from two images. The meter takes its size from the minimum image. After the
 * background, it draws the images split at the value's meter position, then fades the result back
 * toward the plain background when alpha_ is below one.
 */
#include "gui/controls/simple_progress.h"

#include "gui/controls/wx_bitmap.h"
#include "gui/models/meter_fill.h"

wxIMPLEMENT_DYNAMIC_CLASS(qwxSimpleProgress, qwxControl);

qwxSimpleProgress::qwxSimpleProgress() = default;

qwxSimpleProgress::qwxSimpleProgress(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                     long style) {
    Create(parent, id, pos, size, style, "qwxSimpleProgress");
}

bool qwxSimpleProgress::loadBitmaps() {
    // Images already held are kept. False tells the caller nothing was loaded.
    if (minimumImage_.hasPixelData() || maximumImage_.hasPixelData()) return false;
    minimumImage_ = tmn::loadBitmap(skinFile("progress_min"));
    maximumImage_ = tmn::loadBitmap(skinFile("progress_max"));
    if (minimumImage_.hasPixelData()) {
        width_ = minimumImage_.width();
        height_ = minimumImage_.height();
    }
    return true;
}

bool qwxSimpleProgress::render() {
    renderBackground();
    // The background is still drawn when either image is missing; false reports that no meter was
    // drawn.
    if (!minimumImage_.hasPixelData() || !maximumImage_.hasPixelData()) return false;
    qwxBitmap& buffer = backBuffer();
    // A copy of the background alone is kept, so the meter can be blended back toward it at 1 -
    // alpha_ once drawn.
    const qwxBitmap backgroundOnly = alpha_ != 1.0f ? buffer : qwxBitmap();
    // With a reversed range, such as minimum 1 and maximum 0, the two images swap roles, so the
    // meter fills the other way.
    const bool increasing = value_.maximum() > value_.minimum();
    tmn::drawMeter(buffer, increasing ? maximumImage_ : minimumImage_, increasing ? minimumImage_ : maximumImage_,
                   tmn::meterPosition(value_));
    if (backgroundOnly.hasPixelData())
        qwxBitmap::blend(buffer, backgroundOnly, 0, 0, buffer.width(), buffer.height(), 0, 0, 1.0f - alpha_);
    return true;
}
