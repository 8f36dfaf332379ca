/*
 * Implements qwxControl, the base of the skinned controls. It stores its value through
 * ControlValue and mirrors it into bound variables, and it paints from an off-screen qwxBitmap
 * that is rebuilt only when dirty. Left presses become captured press and release pairs, and all
 * controls share one tip window. The event handlers call the hooks render, onLeftDown, onLeftUp,
 * onMouseMove, onDoubleClick, onLostFocus and onLeave, and the shared tip pointer is only touched
 * under a recursive lock.
 */
#include "gui/controls/control.h"

#include <cmath>
#include <cstdio>
#include <mutex>

#include <wx/dcclient.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/tokenzr.h>
#include <wx/xrc/xmlres.h>

#include "engine/log/trace_log.h"
#include "engine/setup/process_folders.h"
#include "gui/controls/popup_menus.h"
#include "gui/controls/tip_image.h"
#include "gui/controls/tip_window.h"
#include "gui/controls/wx_bitmap.h"
#include "gui/pixels/copy_region.h"
#include "gui/pixels/tip_format.h"

namespace {

// Guards the shared tip window and its pointer; re-entrant, since showing a tip may hide the old one.
std::recursive_mutex& tipLock() {
    static std::recursive_mutex lock;
    return lock;
}

// The one tip window for all controls; null while none is shown.
qwxTipWindow*& tipWindow() {
    static qwxTipWindow* tip = nullptr;
    return tip;
}

bool inside(const wxPoint& point, int width, int height) {
    // The bounds are inclusive, so a pointer at x equal to the width still counts as inside.
    return point.x >= 0 && point.y >= 0 && point.x <= width && point.y <= height;
}

// sscanf can read "nan" or "inf" from the text; such values are stored as 0.
float finiteOrZero(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(qwxControl, wxControl);

wxBEGIN_EVENT_TABLE(qwxControl, wxControl) EVT_PAINT(qwxControl::OnPaint)
    EVT_ERASE_BACKGROUND(qwxControl::OnEraseBackground) EVT_ENTER_WINDOW(qwxControl::OnEnterWindow)
        EVT_MOTION(qwxControl::OnMouseMove) EVT_LEFT_DOWN(qwxControl::OnLDown) EVT_LEFT_UP(qwxControl::OnLUp)
            EVT_LEFT_DCLICK(qwxControl::OnDoubleClick) EVT_KILL_FOCUS(qwxControl::OnLostFocus)
                EVT_TIMER(qwxControl::kPressTimerId, qwxControl::OnTimerLButUp)
                    EVT_LEAVE_WINDOW(qwxControl::OnLeaveWindow) EVT_RIGHT_DOWN(qwxControl::OnRightDown)
                        EVT_MOUSE_CAPTURE_LOST(qwxControl::OnCaptureLost) wxEND_EVENT_TABLE()

                            qwxControl::qwxControl() {
    setDefaults();
}

qwxControl::qwxControl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                       const wxString& name) {
    setDefaults();
    Create(parent, id, pos, size, style, name);
}

// A control destroyed while pressed (its panel rebuilt by a load) gives the pointer back: a capture left to a gone
// window ends the next one in a crash.
qwxControl::~qwxControl() {
    pressTimer_.Stop();
    if (HasCapture()) ReleaseMouse();
    hideValueTip();
}

// The timer reports with kPressTimerId, which the event table routes to OnTimerLButUp.
void qwxControl::setDefaults() { pressTimer_.SetOwner(this, kPressTimerId); }

bool qwxControl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                        const wxString& name) {
    // The border is always removed, and the paint-only background style keeps the toolkit from
    // erasing before OnPaint draws the buffer.
    if (!wxControl::Create(parent, id, pos, size, style | wxBORDER_NONE, wxDefaultValidator, name)) return false;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    value_.setOwnerName(std::string(name.utf8_str()));
    return true;
}

void qwxControl::setValue(double v) {
    // When the value is not ruled, nothing is written. When it is ruled but unchanged, the stored
    // value still reaches the bound variables. Only a real change marks the control dirty,
    // repaints it and refreshes a tip that this control owns.
    const tmn::ControlValue::SetOutcome outcome = value_.setValue(v);
    if (!outcome.ruled) return;
    const float stored = value_.storedValue();
    if (boundFloat_) *boundFloat_ = stored;
    if (boundInt_) *boundInt_ = tmn::truncatedPayload(stored);
    if (secondBoundFloat_) *secondBoundFloat_ = stored;
    if (!outcome.changed) return;
    dirty_ = true;
    // There is nothing to refresh before the native window exists.
    if (GetHandle()) Refresh(false);
    std::lock_guard<std::recursive_mutex> guard(tipLock());
    if (tipWindow() && tipWindow()->owner() == this) showValueTip();
}

void qwxControl::setValueAndDefault(double v) {
    setValue(v);
    // The default is the value as given, not the stored one, and it is recorded even when setValue
    // refused the value.
    value_.setDefault(v);
}

bool qwxControl::resetToDefault() {
    if (!value_.hasDefault()) return false;
    setValue(value_.defaultValue());
    return true;
}

void qwxControl::bindValue(float* boundFloat, int* boundInt, float* secondBoundFloat) {
    boundFloat_ = boundFloat;
    boundInt_ = boundInt;
    secondBoundFloat_ = secondBoundFloat;
}

void qwxControl::setBitmapPath(const wxString& folder) {
    bitmapFolder_ = std::string(folder.utf8_str());
    // One trailing separator is dropped because skinFile adds its own: "skins/" becomes "skins".
    if (!bitmapFolder_.empty() && (bitmapFolder_.back() == '/' || bitmapFolder_.back() == '\\'))
        bitmapFolder_.pop_back();
    loadSkin();
}

void qwxControl::setType(int type) {
    skinType_ = type;
    freeBitmaps();
    loadSkin();
}

void qwxControl::loadSkin() {
    // Nothing loads until both a non-negative type and a folder are set, so setType and
    // setBitmapPath may come in either order.
    if (skinType_ < 0 || bitmapFolder_.empty()) return;
    if (!loadBitmaps()) return;
    // HSL modifiers that could not be applied earlier are retried once bitmaps load; the flag
    // stays set for as long as applying fails.
    if (hslPending_) hslPending_ = !applyHslModifiers();
}

void qwxControl::setHslModifiers(const wxString& text) {
    float numbers[3] = {0.0f, 0.0f, 0.0f};
    // Numbers missing from the text keep their 0, so "30" sets only the hue.
    std::sscanf(text.utf8_str(), "%f %f %f", &numbers[0], &numbers[1], &numbers[2]);
    hue_ = finiteOrZero(numbers[0]);
    saturation_ = finiteOrZero(numbers[1]);
    lightness_ = finiteOrZero(numbers[2]);
    hslPending_ = !applyHslModifiers();
}

void qwxControl::setParentBackground(const qwxBitmap* const* background) {
    // The parent passes a pointer to its own background pointer, so renderBackground picks up a
    // swapped bitmap at each render.
    if (background == parentBackground_) return;
    parentBackground_ = background;
    dirty_ = true;
}

void qwxControl::markDirty(bool update) {
    dirty_ = true;
    Refresh(false);
    if (update) Update();
}

void qwxControl::setToolTipFormat(const wxString& text, bool showNow) {
    tipFormat_ = text;
    if (showNow) showValueTip();
}

wxString qwxControl::tipText() const {
    if (tipFormat_.empty() || tipMode_ == TipMode::Literal) return tipFormat_;
    return wxString::FromUTF8(tmn::formatTip(std::string(tipFormat_.utf8_str()), getValue()));
}

wxString qwxControl::valueText() const {
    return wxString::FromUTF8(tmn::formatValueText(std::string(valueFormat_.utf8_str()), value_.storedValue(),
                                                   std::string(unit_.utf8_str())));
}

void qwxControl::showValueTip() {
    std::lock_guard<std::recursive_mutex> guard(tipLock());
    // An empty format hides the shared tip even when another control owns it.
    if (tipFormat_.empty()) {
        hideValueTip();
        return;
    }
    showTipText(tipText());
}

void qwxControl::showNote(const wxString& text) {
    std::lock_guard<std::recursive_mutex> guard(tipLock());
    showTipText(text);
}

void qwxControl::showTipText(const wxString& text) {
    std::unique_ptr<qwxBitmap> image = tmn::makeTipImage(text, fonts_);
    const wxPoint position = ClientToScreen(currentPointer_) + wxPoint(25, 0);
    // An existing tip window is reused and passed to this control, whoever owned it; only the
    // first tip creates the window.
    if (tipWindow())
        tipWindow()->update(std::move(image), position, true, this);
    else
        tipWindow() = new qwxTipWindow(this, std::move(image), position, this);
}

void qwxControl::hideValueTip() {
    std::lock_guard<std::recursive_mutex> guard(tipLock());
    qwxTipWindow* tip = tipWindow();
    if (!tip) return;
    // The shared pointer is cleared before Destroy, so calls made while the window goes away see
    // no tip.
    tipWindow() = nullptr;
    tip->Hide();
    tip->Destroy();
}

qwxTipWindow* qwxControl::sharedTip() {
    std::lock_guard<std::recursive_mutex> guard(tipLock());
    return tipWindow();
}

void qwxControl::startPressTimer(int ms) {
    pressTimer_.Stop();
    // A negative time only stops a running timer.
    if (ms < 0) return;
    if (!pressTimer_.StartOnce(ms)) pbLog(tmn::LogLevel::Error, "Could not start timer");
}

bool qwxControl::Enable(bool enable) {
    dirty_ = true;
    Refresh(false);
    return wxControl::Enable(enable);
}

wxSize qwxControl::DoGetBestSize() const {
    if (width_ > 0 && height_ > 0) return wxSize(width_, height_);
    return GetSize();
}

void qwxControl::renderBackground() {
    const wxColour colour = GetBackgroundColour();
    // The buffer is filled with the background colour, then the parent's background, when it has
    // pixels, is copied over it from this control's position.
    qwxBitmap::tintRect(*buffer_, 0, 0, buffer_->width(), buffer_->height(),
                        {colour.Red(), colour.Green(), colour.Blue()}, 1.0f);
    const qwxBitmap* background = parentBackground_ ? *parentBackground_ : nullptr;
    if (background && background->hasPixelData())
        tmn::copyRegion(*buffer_, *background, GetPosition().x, GetPosition().y);
}

std::string qwxControl::skinFile(const char* name, const char* extension) const {
    // For example, data folder "/data", folder "skins", name "knob", type 2 and ".png" give
    // "/data/skins/knob_2.png".
    return dataFolder() + "/" + bitmapFolder_ + "/" + name + "_" + std::to_string(skinType_) + extension;
}

void qwxControl::postToParent(const wxEvent& event) {
    // Queued for later handling, whereas sendToParent below handles the event at once.
    if (wxWindow* parent = GetParent()) parent->GetEventHandler()->AddPendingEvent(event);
}

void qwxControl::sendToParent(wxEvent& event) {
    if (wxWindow* parent = GetParent()) parent->GetEventHandler()->ProcessEvent(event);
}

void qwxControl::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (!buffer_ || dirty_) {
        // The client size is read only while width_ or height_ is still zero.
        if (width_ == 0 || height_ == 0) {
            const wxSize size = GetClientSize();
            width_ = size.x;
            height_ = size.y;
        }
        if (width_ > 0 && height_ > 0) {
            alpha_ = IsEnabled() ? 1.0f : 0.33f;
            loadSkin();
            if (!buffer_) buffer_ = std::make_unique<qwxBitmap>(width_, height_);
            if (buffer_->hasPixelData()) {
                render();
                ++renderCount_;
                drawable_ = tmn::toWxBitmap(*buffer_);
            }
            // dirty_ clears only once a real size exists; a zero-sized control stays dirty and
            // renders on a later paint.
            dirty_ = false;
        }
    }
    if (!buffer_ || !buffer_->hasPixelData() || !drawable_.IsOk()) return;
    dc.DrawBitmap(drawable_, 0, 0, false);
    // The overlay goes onto the DC after the buffer, so it never becomes part of the buffer.
    paintOverlay(dc);
}

void qwxControl::OnEraseBackground(wxEraseEvent&) {}

void qwxControl::OnEnterWindow(wxMouseEvent& event) { currentPointer_ = event.GetPosition(); }

void qwxControl::OnMouseMove(wxMouseEvent& event) {
    currentPointer_ = event.GetPosition();
    onMouseMove(event);
    // previousPointer_ is updated after the hook, so onMouseMove can compare the old and new
    // positions.
    previousPointer_ = currentPointer_;
    showValueTip();
}

void qwxControl::OnLDown(wxMouseEvent& event) {
    TRACE_SCOPE("qwxControl::OnLDown");
    beginPress(event);
}

void qwxControl::beginPress(wxMouseEvent& event) {
    // A new press while one is still captured first ends the old one through the lost-focus path,
    // so its onLeftUp runs before the new onLeftDown.
    if (captured_) {
        wxFocusEvent lost(wxEVT_KILL_FOCUS, GetId());
        OnLostFocus(lost);
    }
    SetFocus();
    if (!HasCapture()) CaptureMouse();
    captured_ = true;
    onLeftDown(event);
}

void qwxControl::OnLUp(wxMouseEvent& event) {
    TRACE_SCOPE("qwxControl::OnLUp");
    // Releases without a press of this control are ignored, including the synthetic ones from
    // focus loss and the timer.
    if (!captured_) return;
    onLeftUp(event);
    endPress(true);
}

void qwxControl::endPress(bool releaseCapture) {
    if (releaseCapture && HasCapture()) ReleaseMouse();
    captured_ = false;
    if (!inside(currentPointer_, width_, height_)) hideValueTip();
}

void qwxControl::OnCaptureLost(wxMouseCaptureLostEvent&) {
    TRACE_SCOPE("qwxControl::OnCaptureLost");
    if (!captured_) return;
    // The capture is already gone, so the synthetic release ends the press without releasing the
    // mouse.
    wxMouseEvent release(wxEVT_LEFT_UP);
    onLeftUp(release);
    endPress(false);
}

void qwxControl::OnDoubleClick(wxMouseEvent& event) {
    TRACE_SCOPE("qwxControl::OnDoubleClick");
    // GTK drops the second button press of a double click when the double click is already queued behind it; the
    // double click then stands for that press.
    if (!captured_) beginPress(event);
    onDoubleClick(event);
}

void qwxControl::OnLostFocus(wxFocusEvent& event) {
    TRACE_SCOPE("qwxControl::OnLostFocus");
    onLostFocus(event);
    wxMouseEvent release(wxEVT_LEFT_UP);
    // Losing focus ends a running press as though the button were released.
    OnLUp(release);
    hideValueTip();
    event.Skip();
}

void qwxControl::OnTimerLButUp(wxTimerEvent&) {
    TRACE_SCOPE("qwxControl::OnTimerLButUp");
    // When the timer set by startPressTimer expires, the press ends with a synthetic release.
    pressTimer_.Stop();
    wxMouseEvent release(wxEVT_LEFT_UP);
    OnLUp(release);
}

void qwxControl::OnLeaveWindow(wxMouseEvent& event) {
    currentPointer_ = event.GetPosition();
    if (!captured_) hideValueTip();
    onLeave(event);
}

void qwxControl::OnRightDown(wxMouseEvent& event) {
    wxWindow* parent = GetParent();
    if (!parent) return;
    // A control that is not MIDI-aware hands the right press to its parent, with position, event
    // object and id rewritten as though the press landed on the parent.
    if (!midiAware_) {
        wxMouseEvent forwarded(event);
        forwarded.SetPosition(parent->ScreenToClient(ClientToScreen(event.GetPosition())));
        forwarded.SetEventObject(parent);
        forwarded.SetId(parent->GetId());
        parent->GetEventHandler()->ProcessEvent(forwarded);
        return;
    }
    const int learn = XRCID("IDS_QWX_CONTROL_MIDI_LEARN");
    const int clear = XRCID("IDS_QWX_CONTROL_MIDI_CLEAR");
    wxMenu menu;
    menu.Append(learn, wxGetTranslation("Midi learn..."));
    menu.Append(clear, wxGetTranslation("Midi clear"));
    const std::optional<int> chosen = tmn::popupMenus().popUp(*this, menu, event.GetPosition());
    if (!chosen || (*chosen != learn && *chosen != clear)) return;
    wxCommandEvent command(wxEVT_MENU, *chosen);
    command.SetEventObject(this);
    // Handled at once by the parent, with this control as the event object, so the parent can tell
    // which control to learn or clear.
    sendToParent(command);
}

void qwxControl::drawTextLines(wxDC& dc, const wxString& text, int x, int y, int lineStep) {
    // Empty lines are kept, so "a\n\nb" draws "a" at y, a blank line at y + lineStep and "b" at y
    // + 2 * lineStep.
    wxStringTokenizer lines(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    while (lines.HasMoreTokens()) {
        dc.DrawText(lines.GetNextToken(), x, y);
        y += lineStep;
    }
}
