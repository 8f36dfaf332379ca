/*
 * A skinned fader drawn into its own back buffer. Setters change the value model and, when it
 * reports a change, set dirty_ and queue a repaint. OnPaint renders only when dirty_ is set or no
 * buffer exists. A render loads missing thumb images, then draws the colour and panel background,
 * the track, the thumb at the tapered position and the texts; the buffer is then converted to a
 * wxBitmap once. A press on the thumb captures the mouse. Each motion maps the pointer pixel to a
 * value, stores it and sends a scroll event. Release or capture loss ends the drag.
 */
#include "gui/controls/slider.h"

#include <wx/dcclient.h>

#include "engine/log/trace_log.h"
#include "engine/setup/process_folders.h"
#include "gui/controls/memory_dc.h"
#include "gui/controls/wx_bitmap.h"
#include "gui/models/slider_drawing.h"
#include "gui/pixels/copy_region.h"
#include "gui/pixels/tip_format.h"

namespace {

// Opacity of the track, thumb and texts while disabled.
constexpr float kDisabledAlpha = 0.33f;

tmn::Rgb sliderRgbOf(const wxColour& colour) { return {colour.Red(), colour.Green(), colour.Blue()}; }

// Images without any alpha are made opaque, as a skin saved without an alpha channel means.
void solidifyAlpha(qwxBitmap& image) {
    if (!image.hasPixelData()) return;
    // The first pixel with nonzero alpha ends the scan. Only an image whose every alpha is zero is
    // made opaque.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.at(x, y).alpha != 0) {
                pbLog(tmn::LogLevel::Status, "Bitmap has alpha, leaving alpha channel untouced");
                return;
            }
    pbLog(tmn::LogLevel::Status, "Bitmap has no alpha, solidifying alpha channel");
    qwxBitmap::makeOpaque(image);
}

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(qwxSlider, wxControl);

// Erasing is swallowed and painting draws the whole buffer. The mouse handlers implement the drag.
wxBEGIN_EVENT_TABLE(qwxSlider, wxControl) EVT_PAINT(qwxSlider::OnPaint)
    EVT_ERASE_BACKGROUND(qwxSlider::OnEraseBackground) EVT_LEFT_DOWN(qwxSlider::OnLeftDown)
        EVT_LEFT_UP(qwxSlider::OnLeftUp) EVT_MOTION(qwxSlider::OnMotion)
            EVT_MOUSE_CAPTURE_LOST(qwxSlider::OnCaptureLost) wxEND_EVENT_TABLE()

                qwxSlider::qwxSlider() = default;

qwxSlider::qwxSlider(wxWindow* parent, wxWindowID id, const wxSize& size, const wxString& name) {
    Create(parent, id, wxDefaultPosition, size, wxBORDER_NONE, name);
}

bool qwxSlider::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                       const wxString& name) {
    // wxBORDER_NONE is OR-ed in, so a style from the resource cannot add a border.
    if (!wxControl::Create(parent, id, pos, size, style | wxBORDER_NONE, wxDefaultValidator, name)) return false;
    // Declares that the paint handler covers the whole client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    value_.setOwnerName(std::string(name.utf8_str()));
    return true;
}

void qwxSlider::markChanged() {
    dirty_ = true;
    // Before the native window exists, only the flag is set; the first paint then renders.
    if (GetHandle()) Refresh(false);
}

void qwxSlider::setValue(double v) {
    // The range and value setters repaint only when the model reports a change, so setting the
    // same value again draws nothing.
    if (value_.setValue(v)) markChanged();
}

void qwxSlider::setMin(double v) {
    if (value_.setMin(v)) markChanged();
}

void qwxSlider::setMax(double v) {
    if (value_.setMax(v)) markChanged();
}

void qwxSlider::setRange(double minimum, double maximum) {
    if (value_.setRange(minimum, maximum)) markChanged();
}

void qwxSlider::bindFloat(float* variable) {
    // Binding always repaints, as the bound variable's value passes through the slider.
    value_.bindFloat(variable);
    markChanged();
}

void qwxSlider::bindInt(int* variable) {
    value_.bindInt(variable);
    markChanged();
}

void qwxSlider::bindSecondFloat(float* variable) {
    value_.bindSecondFloat(variable);
    markChanged();
}

void qwxSlider::setVertical(bool vertical) {
    vertical_ = vertical;
    // Orientation and label both feed the minimum height, so it is re-checked on each change.
    keepMinimumHeight();
    markChanged();
}

void qwxSlider::setLabel(const wxString& label) {
    label_ = label;
    keepMinimumHeight();
    markChanged();
}

void qwxSlider::setLiteralValueText(const wxString& text) {
    literalValueText_ = text;
    markChanged();
}

wxString qwxSlider::valueText() const {
    if (!literalValueText_.empty()) return literalValueText_;
    // The format's %s unit receives an empty string.
    return wxString::FromUTF8(
        tmn::formatValueText(std::string(valueFormat_.utf8_str()), value_.storedValue(), std::string()));
}

void qwxSlider::setBitmapPath(const wxString& folder) {
    bitmapFolder_ = std::string(folder.utf8_str());
    // One trailing separator is dropped so the path join below does not double it, as "faders/"
    // becomes "faders".
    if (!bitmapFolder_.empty() && (bitmapFolder_.back() == '/' || bitmapFolder_.back() == '\\'))
        bitmapFolder_.pop_back();
    loadBitmaps();
}

void qwxSlider::setType(int type) {
    skinType_ = type;
    loadBitmaps();
}

void qwxSlider::loadBitmaps() {
    // Nothing loads until both a type (not -1) and a folder are known, so BITMAP_PATH and Type may
    // arrive in either order. Once both thumb images are held, nothing reloads.
    if ((top_.hasPixelData() && bottom_.hasPixelData()) || skinType_ < 0 || bitmapFolder_.empty()) return;
    // Folder "faders", type 2, horizontal gives dataFolder()/faders/slider_2_h_top.png and
    // slider_2_h_bottom.png.
    const std::string stem = dataFolder() + "/" + bitmapFolder_ + "/slider_" + std::to_string(skinType_);
    const std::string orientation = vertical_ ? "" : "_h";
    if (!top_.hasPixelData()) {
        top_ = tmn::loadBitmap(stem + orientation + "_top.png");
        solidifyAlpha(top_);
    }
    if (!bottom_.hasPixelData()) {
        bottom_ = tmn::loadBitmap(stem + orientation + "_bottom.png");
        solidifyAlpha(bottom_);
    }
    // The thumb size comes from the top image alone. It is 0 x 0 when that image failed to load.
    thumbWidth_ = top_.width();
    thumbHeight_ = top_.height();
    keepMinimumHeight();
    markChanged();
}

void qwxSlider::keepMinimumHeight() {
    // Applies only to a labelled horizontal slider with a known thumb height and a native window.
    if (vertical_ || label_.empty() || thumbHeight_ <= 0 || !GetHandle()) return;
    const int minimum = tmn::sliderMinimumHeight(thumbHeight_, true);
    // The minimum width is kept; only the minimum height is raised.
    SetMinSize(wxSize(GetMinSize().x, minimum));
    const wxSize size = GetSize();
    if (size.y < minimum) SetSize(wxSize(size.x, minimum));
    InvalidateBestSize();
}

void qwxSlider::setParentBackground(const qwxBitmap* const* background) {
    // Only dirty_ is set, so a new background shows at the next paint rather than forcing one.
    if (background == parentBackground_) return;
    parentBackground_ = background;
    dirty_ = true;
}

tmn::SliderGeometry qwxSlider::geometry() const {
    const wxSize size = GetClientSize();
    // Whether a label exists changes the geometry, leaving room for the text band.
    return tmn::SliderGeometry::of(size.x, size.y, thumbWidth_, thumbHeight_, vertical_, !label_.empty());
}

bool qwxSlider::Enable(bool enable) {
    // The repaint is queued, so the render after the state change picks the disabled alpha.
    markChanged();
    return wxControl::Enable(enable);
}

wxSize qwxSlider::DoGetBestSize() const {
    // The current size is kept on the free axis. A vertical slider is as wide as its thumb; a
    // horizontal one is as tall as its thumb and texts need.
    wxSize size = GetSize();
    if (vertical_)
        size.x = thumbWidth_;
    else
        size.y = tmn::sliderMinimumHeight(thumbHeight_, !label_.empty());
    return size;
}

void qwxSlider::renderBackground() {
    // The control's own colour fills first. The panel background, in the parent's coordinates, is
    // then copied from the slider's position over it.
    qwxBitmap::fill(*buffer_, sliderRgbOf(GetBackgroundColour()), true);
    const qwxBitmap* background = parentBackground_ ? *parentBackground_ : nullptr;
    if (background && background->hasPixelData())
        tmn::copyRegion(*buffer_, *background, GetPosition().x, GetPosition().y);
}

bool qwxSlider::render() {
    const tmn::SliderGeometry g = geometry();
    // A track shorter than the thumb draws nothing; dirty_ stays set, so the next paint tries
    // again.
    if (g.trackWidth < g.thumbWidth) return false;
    const float alpha = IsEnabled() ? 1.0f : kDisabledAlpha;
    const wxSize size = GetClientSize();
    // The buffer is made at the client size of the first render and reused afterwards.
    if (!buffer_) buffer_ = std::make_unique<qwxBitmap>(size.x, size.y);
    if (!buffer_->hasPixelData()) return false;
    // Called on every render, so thumb images missing earlier are tried again.
    loadBitmaps();
    renderBackground();
    tmn::drawSliderTrack(*buffer_, g, sliderRgbOf(GetBackgroundColour()), alpha);
    tmn::drawSliderThumb(*buffer_, g, top_, bottom_, value_.taperedPosition(), alpha);
    if (!label_.empty()) drawTexts(g, alpha);
    // Cleared only after a full render, so a failed render is retried at the next paint.
    dirty_ = false;
    return true;
}

wxFont* qwxSlider::fittingFont(wxDC& dc, const wxString& text, int width) {
    // Tries 12 and then 11 pixels. The 10 pixel font is used without a check, and the chosen font
    // stays set on the dc.
    for (int height : {12, 11}) {
        wxFont* font = textFont(height);
        dc.SetFont(*font);
        if (dc.GetTextExtent(text).x <= width) return font;
    }
    wxFont* font = textFont(10);
    dc.SetFont(*font);
    return font;
}

void qwxSlider::drawTexts(const tmn::SliderGeometry& g, float alpha) {
    // The texts sit in a band just above the track.
    const int textY = g.trackY - tmn::SliderGeometry::kTextBand;
    // The text colour is picked from the buffer's pixels in the text band together with the
    // foreground and background colours.
    const tmn::Rgb colour = tmn::sliderTextColour(*buffer_, textY, g.trackY, sliderRgbOf(GetForegroundColour()),
                                                  sliderRgbOf(GetBackgroundColour()), alpha);
    qwxMemoryDC dc(*buffer_);
    dc.SetTextForeground(wxColour(colour.red, colour.green, colour.blue));
    const wxString value = valueText();
    if (vertical_) {
        // Vertical: the label is centred under the track and the value above it, each in the
        // largest font that fits the thumb width. A 30 pixel text over a 40 pixel thumb starts at
        // x 20 - 15 = 5.
        fittingFont(dc, label_, g.thumbWidth);
        dc.DrawText(label_, g.thumbWidth / 2 - dc.GetTextExtent(label_).x / 2, g.trackY + g.trackHeight - 1);
        fittingFont(dc, value, g.thumbWidth);
        dc.DrawText(value, g.thumbWidth / 2 - dc.GetTextExtent(value).x / 2, textY);
        return;
    }
    // Horizontal: a 12 pixel font, with the label at x 3 and the value right-aligned 4 pixels
    // inside the track's end.
    dc.SetFont(*textFont(12));
    dc.DrawText(label_, 3, textY);
    dc.DrawText(value, g.trackX + g.trackWidth - dc.GetTextExtent(value).x - 4, textY);
}

void qwxSlider::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    // A failed render leaves drawable_ as it was, so the last good picture is shown again.
    if (!buffer_ || dirty_) {
        if (render()) {
            ++renderCount_;
            drawable_ = tmn::toWxBitmap(*buffer_);
        }
    }
    if (buffer_ && buffer_->hasPixelData() && drawable_.IsOk()) dc.DrawBitmap(drawable_, 0, 0, false);
}

qwxSlider::~qwxSlider() {
    if (HasCapture()) ReleaseMouse();
}

// Left empty, as the paint handler covers the whole area.
void qwxSlider::OnEraseBackground(wxEraseEvent&) {}

void qwxSlider::OnLeftDown(wxMouseEvent& event) {
    const tmn::SliderGeometry g = geometry();
    // Presses during a drag, without both thumb images, when the geometry forbids dragging, or off
    // the thumb are ignored; a click on the track does not move the value.
    if (captured_ || !hasThumb() || !g.canDrag()) return;
    const double p = value_.taperedPosition();
    if (!g.thumbRect(p).contains(event.GetX(), event.GetY())) return;
    if (!HasCapture()) CaptureMouse();
    captured_ = true;
    // The offset keeps the thumb from jumping under the pointer. A thumb at pixel 50 pressed at 56
    // gives 6; a later move to 70 drags to pixel 64.
    grabOffset_ = (vertical_ ? event.GetY() : event.GetX()) - g.pixelOfPosition(p);
}

void qwxSlider::OnMotion(wxMouseEvent& event) {
    if (!captured_) return;
    const int pixel = (vertical_ ? event.GetY() : event.GetX()) - grabOffset_;
    const double v = value_.dragValue(geometry(), pixel);
    setValue(v);
    // The payload is v truncated to an integer. The event goes to the slider's own handler first
    // and then on to its parent.
    wxScrollEvent scroll(wxEVT_SCROLL_THUMBTRACK, GetId(), tmn::truncatedPayload(v), 0);
    scroll.SetEventObject(this);
    GetEventHandler()->ProcessEvent(scroll);
    // Repaints on every motion, even when setValue saw no change.
    markChanged();
}

void qwxSlider::endDrag() { captured_ = false; }

void qwxSlider::OnLeftUp(wxMouseEvent&) {
    if (!captured_) return;
    // Capture is given back only if it is still held; after a capture loss it is not.
    if (HasCapture()) ReleaseMouse();
    endDrag();
}

// wx has already taken the capture away, so only the drag state is cleared.
void qwxSlider::OnCaptureLost(wxMouseCaptureLostEvent&) { endDrag(); }
