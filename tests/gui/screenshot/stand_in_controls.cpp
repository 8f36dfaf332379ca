/*
 * Implements the controls that the XRC resources create here. The handlers map qwxKnob,
 * qwxPushButton and qwxStaticText nodes to StandInKnob, StandInButton and StandInText and read
 * their attributes. Each control derives from BufferedControl. On the first paint after markDirty
 * it copies the parent's pixels under itself into a fresh buffer, lets drawInto draw over them,
 * converts the result to a wxBitmap once and blits it; later paints reuse that bitmap.
 * BackgroundPanel offers its background image as parent pixels, and loadStandInResources registers
 * the handlers and loads the resource file once per process.
 */
#include "tests/gui/screenshot/stand_in_controls.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/xrc/xh_panel.h>

#include "engine/setup/process_folders.h"
#include "gui/controls/memory_dc.h"
#include "gui/controls/wx_bitmap.h"
#include "gui/pixels/copy_region.h"
#include "gui/pixels/tapers.h"

namespace tmn::test {
namespace {

std::string skinFile(const std::string& folder, const std::string& name) {
    return dataFolder() + "/" + folder + "/" + name;
}

// Reads attributes as the real handlers do: numbers in the C locale, texts raw.
class StandInHandler : public wxXmlResourceHandler {
protected:
    // A missing attribute gives the fallback; ToCDouble parses with the C locale, so "1.5" reads
    // the same under any user locale.
    double numberParam(const char* name, double fallback) {
        double value = fallback;
        if (HasParam(name)) GetParamValue(name).ToCDouble(&value);
        return value;
    }
    // Texts are taken as their UTF-8 bytes with no parsing, so format strings such as tooltips
    // arrive unchanged.
    std::string rawParam(const char* name) { return std::string(GetParamValue(name).utf8_str()); }
};

class KnobHandler : public StandInHandler {
public:
    bool CanHandle(wxXmlNode* node) override { return IsOfClass(node, "qwxKnob"); }
    wxObject* DoCreateResource() override {
        auto* knob = new StandInKnob;
        knob->create(m_parentAsWindow, GetID(), GetPosition(), rawParam("BITMAP_PATH"),
                     static_cast<int>(numberParam("Type", -1)));
        knob->setRange(numberParam("fMin", 0.0), numberParam("fMax", 1.0));
        knob->setValue(numberParam("fValue", 0.0));
        knob->tip = rawParam("qwxToolTip");
        knob->SetName(GetName());
        return knob;
    }
};

class ButtonHandler : public StandInHandler {
public:
    bool CanHandle(wxXmlNode* node) override { return IsOfClass(node, "qwxPushButton"); }
    wxObject* DoCreateResource() override {
        auto* button = new StandInButton;
        button->create(m_parentAsWindow, GetID(), GetPosition(), rawParam("BITMAP_PATH"),
                       static_cast<int>(numberParam("Type", -1)));
        // Any nonzero STICKY value makes the button sticky.
        button->sticky = numberParam("STICKY", 0) != 0;
        button->SetName(GetName());
        return button;
    }
};

class TextHandler : public StandInHandler {
public:
    // Registering wxBORDER_NONE lets a style attribute naming it be recognised when SetupWindow
    // applies the styles.
    TextHandler() { AddStyle("wxBORDER_NONE", wxBORDER_NONE); }
    bool CanHandle(wxXmlNode* node) override { return IsOfClass(node, "qwxStaticText"); }
    wxObject* DoCreateResource() override {
        auto* text = new StandInText;
        text->create(m_parentAsWindow, GetID(), GetPosition(), GetSize());
        // SetupWindow applies the common window attributes from the resource, including the
        // foreground colour that drawInto reads.
        SetupWindow(text);
        text->setLabelText(GetParamValue("SETLABEL"));
        text->SetName(GetName());
        return text;
    }
};

}  // namespace

BackgroundPanel::BackgroundPanel(const std::string& imagePath) : background_(loadBitmap(imagePath)) {
    // With wxBG_STYLE_PAINT, wx erases nothing itself; paint handlers are expected to cover the
    // whole area.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

void BufferedControl::startPainting() {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &BufferedControl::onPaint, this);
}

void BufferedControl::markDirty() {
    dirty_ = true;
    // Refresh(false) asks for a repaint without erasing; the rendering waits for onPaint.
    Refresh(false);
}

void BufferedControl::onPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (dirty_) {
        const wxSize size = GetClientSize();
        // A new buffer sized to the client area is made for every render, so nothing from the
        // previous render remains.
        buffer_ = qwxBitmap(size.x, size.y);
        // Only a parent that is a PixelSource gives a backdrop; without one, the buffer keeps its
        // newly constructed pixels.
        const auto* parent = dynamic_cast<const PixelSource*>(GetParent());
        if (parent && parent->pixelBuffer())
            copyRegion(buffer_, *parent->pixelBuffer(), GetPosition().x, GetPosition().y);
        drawInto(buffer_);
        drawable_ = toWxBitmap(buffer_);
        dirty_ = false;
    }
    // A failed conversion leaves drawable_ not ok, and then the paint draws nothing.
    if (drawable_.IsOk()) dc.DrawBitmap(drawable_, 0, 0, false);
}

bool StandInKnob::create(wxWindow* parent, wxWindowID id, wxPoint position, const std::string& folder, int type) {
    const std::string n = std::to_string(type);
    back_ = loadBitmap(skinFile(folder, "knob_back_" + n + ".png"));
    cap_ = loadBitmap(skinFile(folder, "knob_rotate_" + n + ".png"));
    overlay_ = loadBitmap(skinFile(folder, "knob_overlay_" + n + ".png"));
    shadow_ = loadBitmap(skinFile(folder, "knob_rotateshadow_" + n + ".png"));
    // The window takes the overlay's size, so the buffer that rotateInto draws into matches the
    // overlay, with the cap expected at twice that.
    if (!Create(parent, id, position, wxSize(overlay_.width(), overlay_.height()))) return false;
    SetInitialSize(wxSize(overlay_.width(), overlay_.height()));
    startPainting();
    return true;
}

void StandInKnob::setValue(double value) {
    value_ = value;
    markDirty();
}

void StandInKnob::drawInto(qwxBitmap& buffer) {
    // The back image is blended over the copied background at full opacity before the cap is
    // turned on top.
    qwxBitmap::blend(buffer, back_, 0, 0, back_.width(), back_.height(), 0, 0, 1.0f);
    // p is the value's fraction of the range: a range from 0 to 2 with value 0.5 gives p = 0.25.
    const double p = (value_ - minimum_) / (maximum_ - minimum_);
    // knobAngle falls as p rises, so turn grows with the value.
    const auto turn = static_cast<float>(3.926875 - knobAngle(p, -1.0));
    // The result is not checked; when the sizes are refused, the buffer keeps just the background
    // and back image.
    qwxBitmap::rotateInto(buffer, cap_, &overlay_, &shadow_, turn, 1.0f);
}

bool StandInButton::create(wxWindow* parent, wxWindowID id, wxPoint position, const std::string& folder, int type) {
    off_ = loadBitmap(skinFile(folder, "pushbutton_off_" + std::to_string(type) + ".png"));
    if (!Create(parent, id, position, wxSize(off_.width(), off_.height()))) return false;
    SetInitialSize(wxSize(off_.width(), off_.height()));
    startPainting();
    return true;
}

// The whole off image is blended at the origin at full opacity; the sticky flag plays no part in
// drawing.
void StandInButton::drawInto(qwxBitmap& buffer) { qwxBitmap::blendAll(buffer, off_, 0, 0, 1.0f); }

bool StandInText::create(wxWindow* parent, wxWindowID id, wxPoint position, wxSize size) {
    if (!Create(parent, id, position, size)) return false;
    startPainting();
    return true;
}

void StandInText::setLabelText(const wxString& label) {
    label_ = label;
    markDirty();
}

void StandInText::drawInto(qwxBitmap& buffer) {
    // The memory DC draws onto the buffer that already holds the parent's pixels.
    qwxMemoryDC dc(buffer);
    dc.SetFont(*fonts_.getFont(12, false));
    dc.SetTextForeground(GetForegroundColour());
    // A transparent background mode lets only the glyphs touch the buffer, so the copied
    // background shows around them.
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawText(label_, 0, 0);
}

void loadStandInResources() {
    // The static local runs the lambda once per process, so handlers are added and the file loaded
    // only on the first call.
    static const bool loaded = [] {
        wxXmlResource* resources = wxXmlResource::Get();
        // The panel handler lets the panel nodes in the file load; without it their child controls
        // have no parent to be created in.
        resources->AddHandler(new wxPanelXmlHandler);
        resources->AddHandler(new KnobHandler);
        resources->AddHandler(new ButtonHandler);
        resources->AddHandler(new TextHandler);
        return resources->Load(wxString::FromUTF8(dataFolder() + "/skins/TormalinII.xrc"));
    }();
    // Each call checks the one stored result, so every test that depends on the resources reports
    // a failed load.
    EXPECT_TRUE(loaded);
}

}  // namespace tmn::test
