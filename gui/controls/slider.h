#pragma once

#include <memory>

#include <wx/bitmap.h>
#include <wx/control.h>

#include "gui/controls/font_bunch.h"
#include "gui/controls/pixel_source.h"
#include "gui/models/slider_geometry.h"
#include "gui/models/slider_value.h"
#include "gui/pixels/bitmap.h"

// The linear fader: a thumb image dragged along a vertical or horizontal track, with an optional label and value
// text. It is a plain control with its own back buffer, value rules and mouse handling; the value follows the rules
// of the skinned controls (range, inversion, taper) and writes the variables an editor binds. Each drag step sends
// wxEVT_SCROLL_THUMBTRACK with the slider as event object and the unclamped value truncated as payload, processed by
// the slider's own handler first and then passed on to the parent. A slider without thumb images draws its groove,
// frame and texts and cannot be dragged. No keyboard, double click, tip or MIDI menu. GUI thread only.
class qwxSlider : public wxControl, public tmn::PixelSource {
public:
    qwxSlider();
    qwxSlider(wxWindow* parent, wxWindowID id, const wxSize& size, const wxString& name = "qwxSlider");
    // Gives the pointer back when destroyed in a drag.
    ~qwxSlider() override;
    // Creates the window without border and with paint-only background; for the default constructor's instances.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                const wxString& name);

    void setValue(double v);
    float getValue() const { return value_.value(); }
    void setMin(double v);
    void setMax(double v);
    void setRange(double minimum, double maximum);
    void setTaperCurve(double curve) { value_.setCurve(curve); }
    // Each binds one editor variable (null unbinds it) and passes its value through the slider once.
    void bindFloat(float* variable);
    void bindInt(int* variable);
    void bindSecondFloat(float* variable);
    const tmn::SliderValue& valueModel() const { return value_; }

    void setVertical(bool vertical);
    bool isVertical() const { return vertical_; }
    void setLabel(const wxString& label);
    const wxString& label() const { return label_; }
    void setValueFormat(const wxString& format) { valueFormat_ = format; }
    // A value text shown as it is, in place of the value format's (another program's own text for the value, "%"
    // signs included); an empty text returns to the format.
    void setLiteralValueText(const wxString& text);
    // The literal value text when one is set; else the value format applied to the stored value, the one %s a value
    // text may hold getting an empty unit.
    wxString valueText() const;

    // Skin: images already loaded are kept; a new folder or type only fills images still missing.
    void setBitmapPath(const wxString& folder);
    void setType(int type);
    bool hasThumb() const { return top_.hasPixelData() && bottom_.hasPixelData(); }
    // The panel's background image, read at every render; the panel keeps both pointers alive.
    void setParentBackground(const qwxBitmap* const* background);

    // The track of the current size.
    tmn::SliderGeometry geometry() const;
    bool dragging() const { return captured_; }
    int renderCount() const { return renderCount_; }

    bool Enable(bool enable = true) override;
    const qwxBitmap* pixelBuffer() const override { return buffer_.get(); }

protected:
    wxSize DoGetBestSize() const override;
    // The font the texts try, by pixel height; a seam for tests.
    virtual wxFont* textFont(int pixelHeight) { return fonts_.getFont(pixelHeight, false); }

private:
    void loadBitmaps();
    bool render();
    void renderBackground();
    void drawTexts(const tmn::SliderGeometry& geometry, float alpha);
    // The largest of the 12, 11 and 10 pixel fonts in which the text fits `width` (10 when none does).
    wxFont* fittingFont(wxDC& dc, const wxString& text, int width);
    void markChanged();
    // A labelled horizontal slider keeps room for its texts above the thumb.
    void keepMinimumHeight();
    void endDrag();

    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    bool dirty_ = true;                                   // render before the next paint
    std::string bitmapFolder_;                            // BITMAP_PATH without a trailing separator
    qwxFontBunch fonts_;                                  // fonts of the label and value text
    std::unique_ptr<qwxBitmap> buffer_;                   // back buffer, created at the first render
    wxBitmap drawable_;                                   // buffer_ converted once per render
    qwxBitmap top_;                                       // thumb at the top (right) end
    qwxBitmap bottom_;                                    // thumb at the bottom (left) end
    const qwxBitmap* const* parentBackground_ = nullptr;  // the panel's background; not owned
    int thumbWidth_ = 0;                                  // size of the top image; 0 until loaded
    int thumbHeight_ = 0;
    wxString label_;                     // Label; empty for no texts
    wxString valueFormat_ = "%.02f %s";  // ValuePrintf
    wxString literalValueText_;          // shown in place of the formatted value when not empty
    int grabOffset_ = 0;                 // pointer minus thumb centre at the press
    bool vertical_ = false;              // IsVertical
    int skinType_ = -1;                  // Type; -1 while none
    tmn::SliderValue value_;             // range, taper, stored value, bindings
    bool captured_ = false;              // a drag is in progress
    int renderCount_ = 0;                // renders so far

    wxDECLARE_DYNAMIC_CLASS(qwxSlider);
    wxDECLARE_EVENT_TABLE();
};
