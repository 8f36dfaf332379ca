/*
 * Turns vertical mouse drags and double clicks into value changes and draws the knob from skin
 * bitmaps. A captured drag passes the previous and current pointer y and the Shift state to
 * knobDragValue, sets the result, marks the control dirty and posts a thumb-track scroll event.
 * loadBitmaps fills the six images once, and render composes them each paint at an angle taken
 * from the value. The greyed cap and its matte overlay are derived from the cap only when first
 * needed. They are discarded whenever the cap's pixels change, at a load or an HSL change, so they
 * are rebuilt from the new cap.
 */
#include "gui/controls/knob.h"

#include <cmath>

#include "engine/log/trace_log.h"
#include "gui/controls/wx_bitmap.h"
#include "gui/models/knob_drag.h"
#include "gui/pixels/luminance_grey.h"

wxIMPLEMENT_DYNAMIC_CLASS(qwxKnob, qwxControl);

namespace {

// The opacity of a disabled knob's greyed cap: faint enough to read as off, strong enough that its pointer keeps a
// 3:1 contrast against the cap beside it.
constexpr float kGreyedCapAlpha = 0.7f;

}  // namespace

qwxKnob::qwxKnob() = default;

qwxKnob::qwxKnob(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    Create(parent, id, pos, size, style, "qwxKnob");
}

wxScrollEvent qwxKnob::changeEvent(double value) {
    // The scroll event carries an int position, so the value is truncated through
    // truncatedPayload; the last argument is the event's orientation, left at 0.
    wxScrollEvent event(wxEVT_SCROLL_THUMBTRACK, GetId(), tmn::truncatedPayload(value), 0);
    event.SetEventObject(this);
    return event;
}

void qwxKnob::onMouseMove(wxMouseEvent& event) {
    // Only a drag with a captured press changes the value, and a move with no vertical change
    // returns early, so it posts nothing.
    if (!pressCaptured() || currentPointer_.y == previousPointer_.y) return;
    const double next = tmn::knobDragValue(value_, previousPointer_.y, currentPointer_.y, event.ShiftDown());
    setValue(next);
    markDirty(false);
    postToParent(changeEvent(next));
}

void qwxKnob::onDoubleClick(wxMouseEvent&) {
    // When resetToDefault reports false, no event is posted.
    if (!resetToDefault()) return;
    postToParent(changeEvent(value_.storedValue()));
}

void qwxKnob::fireChangeEvent() {
    wxScrollEvent event = changeEvent(value_.storedValue());
    // Unlike the drag and double-click paths, which post, this sends the event to the parent
    // through sendToParent.
    sendToParent(event);
}

bool qwxKnob::applyHslModifiers() {
    if (!rotatingCap_.hasPixelData() || !overlay_.hasPixelData()) return false;
    // The cap takes the lightness as the factor 1 + lightness_ in the last argument (0.2 gives
    // 1.2) with 0 in the slot push buttons fill with lightness_. The overlay gets hue and
    // saturation only, so its highlight keeps its brightness.
    qwxBitmap::modifyHsl(rotatingCap_, hue_, saturation_, 0.0f, 1.0f + lightness_);
    qwxBitmap::modifyHsl(overlay_, hue_, saturation_, 0.0f, 1.0f);
    // The greyed cap was made from the old cap pixels, so it must go and be rebuilt at the next
    // disabled render.
    dropGreyedCap();
    return true;
}

bool qwxKnob::loadBitmaps() {
    // Loads only once: if the plate, cap, overlay or shadow already has pixels, nothing is
    // reloaded and false is returned.
    if (backPlate_.hasPixelData() || rotatingCap_.hasPixelData() || overlay_.hasPixelData() || shadow_.hasPixelData())
        return false;
    pointerAtMinimum_ = tmn::loadBitmap(skinFile("knob_handle_min"));
    pointerAtMaximum_ = tmn::loadBitmap(skinFile("knob_handle_max"));
    backPlate_ = tmn::loadBitmap(skinFile("knob_back"));
    rotatingCap_ = tmn::loadBitmap(skinFile("knob_rotate"));
    overlay_ = tmn::loadBitmap(skinFile("knob_overlay"));
    shadow_ = tmn::loadBitmap(skinFile("knob_rotateshadow"));
    // The pointer pair is checked right after loading, so render never cross-fades two images of
    // different sizes.
    dropUnequalPointers();
    dropGreyedCap();
    if (rotatingCap_.hasPixelData()) {
        // The cap is twice the knob's size, so a 128x128 cap gives a 64x64 knob.
        width_ = rotatingCap_.width() / 2;
        height_ = rotatingCap_.height() / 2;
    } else if (!warnedNoCap_) {
        warnedNoCap_ = true;
        pbLog(tmn::LogLevel::Warning, "Knob %s: no %s, the knob keeps its size and shows no cap",
              static_cast<const char*>(GetName().utf8_str()), skinFile("knob_rotate").c_str());
    }
    return true;
}

void qwxKnob::dropUnequalPointers() {
    if (!pointerAtMinimum_.hasPixelData() && !pointerAtMaximum_.hasPixelData()) return;
    if (pointerAtMinimum_.width() == pointerAtMaximum_.width() &&
        pointerAtMinimum_.height() == pointerAtMaximum_.height())
        return;
    pbLog(tmn::LogLevel::Warning, "Knob %s: the pointer images %dx%d and %dx%d differ in size; no pointer is drawn",
          static_cast<const char*>(GetName().utf8_str()), pointerAtMinimum_.width(), pointerAtMinimum_.height(),
          pointerAtMaximum_.width(), pointerAtMaximum_.height());
    pointerAtMinimum_ = qwxBitmap();
    pointerAtMaximum_ = qwxBitmap();
}

void qwxKnob::dropGreyedCap() {
    greyedCap_ = qwxBitmap();
    matteOverlay_ = qwxBitmap();
}

void qwxKnob::makeGreyedCapOnce() {
    // Built at most once per cap: it returns when a greyed cap already exists or when the cap or
    // overlay is missing.
    if (greyedCap_.hasPixelData() || !rotatingCap_.hasPixelData() || !overlay_.hasPixelData()) return;
    greyedCap_ = rotatingCap_;
    tmn::greyKeepingLuminance(greyedCap_);
    // A fresh bitmap of the overlay's size replaces the overlay while greyed, so the highlight is
    // not drawn.
    matteOverlay_ = qwxBitmap(overlay_.width(), overlay_.height());
}

bool qwxKnob::render() {
    renderBackground();
    qwxBitmap& buffer = backBuffer();
    // The plate is drawn only at full alpha; any other alpha counts as greyed below.
    if (backPlate_.hasPixelData() && alpha_ == 1.0f)
        qwxBitmap::blend(buffer, backPlate_, 0, 0, backPlate_.width(), backPlate_.height(), 0, 0, 1.0f);
    const double angle = tmn::knobDrawingAngle(value_);
    const bool greyed = alpha_ != 1.0f;
    if (greyed) makeGreyedCapOnce();
    // The shadow is optional and passed as null when absent, but the cap is drawn only when both
    // the cap and the overlay exist.
    if (rotatingCap_.hasPixelData() && overlay_.hasPixelData())
        qwxBitmap::rotateInto(buffer, greyed ? greyedCap_ : rotatingCap_, greyed ? &matteOverlay_ : &overlay_,
                              shadow_.hasPixelData() ? &shadow_ : nullptr, static_cast<float>(3.926875 - angle),
                              greyed ? kGreyedCapAlpha : alpha_);
    if (hasPointerPair()) {
        // The pointer centre lies on a circle of radius 0.325 of the width around the knob's
        // middle. Y subtracts the sine because screen y grows downward. For a width of 64 at angle
        // 0, the radius is 20.8 and the centre is (52.8, 32).
        const double radius = 0.325 * width_;
        const double centreX = width_ / 2 + radius * std::cos(angle);
        const double centreY = width_ / 2 - radius * std::sin(angle);
        // The tapered drawing position is the cross-fade weight between the maximum and minimum
        // pointer images. The top-left corner is offset by half the pointer's size so the pointer
        // is centred on the point.
        const auto mix = static_cast<float>(value_.taperedPosition(value_.drawingPosition()));
        qwxBitmap::blendHandle(buffer, pointerAtMaximum_, pointerAtMinimum_,
                               static_cast<int>(centreX - pointerAtMaximum_.width() / 2),
                               static_cast<int>(centreY - pointerAtMaximum_.height() / 2), mix, alpha_);
    }
    return true;
}
