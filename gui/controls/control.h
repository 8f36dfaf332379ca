#pragma once

#include <memory>
#include <string>

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/timer.h>

#include "gui/controls/font_bunch.h"
#include "gui/controls/pixel_source.h"
#include "gui/models/control_value.h"
#include "gui/pixels/bitmap.h"

class qwxTipWindow;

// The base of every skinned control. It never lets the platform draw it: it renders its back buffer from skin
// bitmaps only when its state changed and copies that buffer to the screen on every paint. It owns the value model,
// the mouse protocol (press with capture, drag, release, double click, focus loss, the press timer), the shared value
// tip, the MIDI learn menu and the hand-over of its panel's background.
//
// Events a panel gets from the derived controls: knobs post wxEVT_SCROLL_THUMBTRACK with the knob as event object,
// buttons post wxEVT_BUTTON without one; fireChangeEvent sends the same event synchronously. The MIDI learn menu sends
// its chosen id as a wxEVT_MENU command to the parent synchronously, with the control as event object.
// GUI thread only.
class qwxControl : public wxControl, public tmn::PixelSource {
public:
    // Id of the timer that releases a press.
    static constexpr int kPressTimerId = 436;
    // What a tip text is: a format for the caller's value, or shown as it is.
    enum class TipMode { Format, Literal };

    qwxControl();
    qwxControl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "qwxControl");
    ~qwxControl() override;
    // Creates the window without border and with paint-only background; for the default constructor's instances.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "qwxControl");

    // Value, in the caller's orientation.
    void setValue(double v);
    float getValue() const { return value_.value(); }
    int getIntValue() const { return value_.intValue(); }
    void setMin(double v) { value_.setMin(v); }
    void setMax(double v) { value_.setMax(v); }
    void setValueAndDefault(double v);
    bool resetToDefault();
    void setTaperCurve(double curve) { value_.setCurve(curve); }
    void setIntegerLocked(bool locked) { value_.setIntegerLocked(locked); }
    double valueFromPosition(double p) const { return value_.valueFromPosition(p); }
    double positionFromValue(double v) const { return value_.positionFromValue(v); }
    double normalisedValue() const { return value_.normalisedValue(); }
    const tmn::ControlValue& valueModel() const { return value_; }
    // Variables setValue writes once both ends are known (the int truncated toward zero); null for none.
    void bindValue(float* boundFloat, int* boundInt, float* secondBoundFloat);

    // Skin.
    void setBitmapPath(const wxString& folder);
    void setType(int type);
    // "hue saturation lightness"; missing or non-finite numbers count as 0.
    void setHslModifiers(const wxString& text);
    // The panel's background image, read at every render; the panel keeps both pointers alive.
    void setParentBackground(const qwxBitmap* const* background);
    void markDirty(bool update);
    void setValueFormat(const wxString& format) { valueFormat_ = format; }
    // ValuePrintf applied to the stored value and the unit, or shown as it is when it is no value format.
    wxString valueText() const;
    void setUnit(const wxString& unit) { unit_ = unit; }
    void setMidiAware(bool aware) { midiAware_ = aware; }
    bool midiAware() const { return midiAware_; }
    int skinType() const { return skinType_; }

    // Tip.
    void setToolTipFormat(const wxString& text, bool showNow);
    void setTipMode(TipMode mode) { tipMode_ = mode; }
    // The tip text for the current value; empty when there is no tip.
    wxString tipText() const;
    void showValueTip();
    // Shows a short note in the shared tip beside the pointer; it goes as the tip does (the pointer moves or leaves,
    // another tip shows), and the control's own tip stays.
    void showNote(const wxString& text);
    void hideValueTip();
    // The shared tip window, or null while none is shown.
    static qwxTipWindow* sharedTip();

    // Starts the one-shot press timer; a negative period only stops it.
    void startPressTimer(int ms);
    bool pressTimerRunning() const { return pressTimer_.IsRunning(); }
    bool pressCaptured() const { return captured_; }
    // Draws text split at line feeds, line after line from (x, y).
    static void drawTextLines(wxDC& dc, const wxString& text, int x, int y, int lineStep);
    // Renders so far: each render redraws the whole back buffer.
    int renderCount() const { return renderCount_; }

    // Sends the control's change event to the parent synchronously (MIDI learn); base sends nothing.
    virtual void fireChangeEvent() {}

    bool Enable(bool enable = true) override;
    const qwxBitmap* pixelBuffer() const override { return buffer_.get(); }

protected:
    // Draws on the paint DC after the back buffer was copied.
    virtual void paintOverlay(wxDC&) {}
    virtual void onLostFocus(wxFocusEvent&) {}
    virtual void onLeftDown(wxMouseEvent&) {}
    virtual void onLeftUp(wxMouseEvent&) {}
    virtual void onMouseMove(wxMouseEvent&) {}
    virtual void onDoubleClick(wxMouseEvent&) {}
    virtual void onLeave(wxMouseEvent&) {}
    // Recolours the loaded skin bitmaps; answers whether there was anything to recolour.
    virtual bool applyHslModifiers() { return false; }
    // Loads the skin bitmaps; answers false when they were loaded already.
    virtual bool loadBitmaps() { return false; }
    virtual bool freeBitmaps() { return true; }
    // Draws the whole control into the back buffer.
    virtual bool render() { return true; }

    wxSize DoGetBestSize() const override;

    // The first step of every render: the panel's background under the control, or the background colour.
    void renderBackground();
    // "<data folder>/<bitmap folder>/<name>_<type><extension>".
    std::string skinFile(const char* name, const char* extension = ".png") const;
    // Drops the back buffer: the next paint makes one of the control's size then.
    void dropBackBuffer() { buffer_.reset(); }
    // Valid during render.
    qwxBitmap& backBuffer() { return *buffer_; }
    // Queues the event on the parent, or has the parent process it before returning.
    void postToParent(const wxEvent& event);
    void sendToParent(wxEvent& event);

    int width_ = 0;       // control and back-buffer width; 0 while unknown
    int height_ = 0;      // control and back-buffer height; 0 while unknown
    float alpha_ = 1.0f;  // 1 enabled, 0.33 disabled; set before each render
    float hue_ = 0.0f;    // recolouring modifiers
    float saturation_ = 0.0f;
    float lightness_ = 0.0f;
    wxPoint previousPointer_;            // pointer at the last move, control coordinates
    wxPoint currentPointer_;             // pointer now, control coordinates
    tmn::ControlValue value_;            // value, range, taper
    qwxFontBunch fonts_;                 // fonts the control draws with
    wxString valueFormat_ = "%.02f %s";  // value text format
    wxString unit_;                      // unit after the value text

private:
    void setDefaults();
    // Loads the skin when folder and type are known, then applies modifiers that were still pending.
    void loadSkin();
    // The press: ends one still in progress, takes focus and capture, then the hook.
    void beginPress(wxMouseEvent& event);
    void endPress(bool releaseCapture);
    // Shows the text in the shared tip beside the pointer; the caller holds the tip lock.
    void showTipText(const wxString& text);

    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnEnterWindow(wxMouseEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnLDown(wxMouseEvent& event);
    void OnLUp(wxMouseEvent& event);
    void OnDoubleClick(wxMouseEvent& event);
    void OnLostFocus(wxFocusEvent& event);
    void OnTimerLButUp(wxTimerEvent& event);
    void OnLeaveWindow(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    std::string bitmapFolder_;                            // BITMAP_PATH without a trailing separator
    std::unique_ptr<qwxBitmap> buffer_;                   // back buffer, created at the first paint
    wxBitmap drawable_;                                   // buffer_ converted once per render
    const qwxBitmap* const* parentBackground_ = nullptr;  // the panel's background; not owned
    float* boundFloat_ = nullptr;                         // written by setValue
    int* boundInt_ = nullptr;                             // written by setValue, truncated
    float* secondBoundFloat_ = nullptr;                   // written by setValue
    int skinType_ = -1;                                   // Type; -1 while no skin is chosen
    bool dirty_ = true;                                   // render before the next paint
    bool captured_ = false;                               // a press is in progress
    bool hslPending_ = false;                             // modifiers wait for bitmaps to recolour
    bool midiAware_ = false;                              // right click offers MIDI learn and clear
    wxString tipFormat_;                                  // qwxToolTip; empty for no tip
    TipMode tipMode_ = TipMode::Format;                   // how tipFormat_ becomes the tip text
    wxTimer pressTimer_;                                  // releases a press (id kPressTimerId)
    int renderCount_ = 0;                                 // renders so far

    wxDECLARE_DYNAMIC_CLASS(qwxControl);
    wxDECLARE_EVENT_TABLE();
};
