/*
 * Gives StandInText a paint handler of its own that renders the label. A handler maps
 * qwxStaticText nodes to StandInText, and registerStandInTextHandler adds it to the global
 * wxXmlResource once per process. On a paint after setLabelText, onPaint copies the parent's
 * pixels under the control into a new buffer and draws the label over them through a memory DC. It
 * then converts the buffer once to a wxBitmap and blits it; later paints reuse that bitmap.
 */
#include "tests/gui/screenshot/stand_in_text.h"

#include <wx/dcclient.h>
#include <wx/xrc/xmlres.h>

#include "gui/controls/memory_dc.h"
#include "gui/controls/wx_bitmap.h"
#include "gui/pixels/copy_region.h"

namespace tmn::test {
namespace {

class TextHandler : public wxXmlResourceHandler {
public:
    TextHandler() { AddStyle("wxBORDER_NONE", wxBORDER_NONE); }
    bool CanHandle(wxXmlNode* node) override { return IsOfClass(node, "qwxStaticText"); }
    wxObject* DoCreateResource() override {
        auto* text = new StandInText;
        text->create(m_parentAsWindow, GetID(), GetPosition(), GetSize());
        SetupWindow(text);
        text->setLabelText(GetParamValue("SETLABEL"));
        text->SetName(GetName());
        return text;
    }
};

}  // namespace

bool StandInText::create(wxWindow* parent, wxWindowID id, wxPoint position, wxSize size) {
    if (!Create(parent, id, position, size)) return false;
    // wx erases nothing under wxBG_STYLE_PAINT, so onPaint always covers the whole control with
    // the converted buffer.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &StandInText::onPaint, this);
    return true;
}

void StandInText::setLabelText(const wxString& label) {
    label_ = label;
    // Marks the label for re-rendering on the next paint; Refresh(false) asks for that paint
    // without erasing.
    dirty_ = true;
    Refresh(false);
}

void StandInText::onPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (dirty_) {
        const wxSize size = GetClientSize();
        buffer_ = qwxBitmap(size.x, size.y);
        const auto* parent = dynamic_cast<const PixelSource*>(GetParent());
        // Only a parent that is a PixelSource with a buffer gives a backdrop; otherwise the text
        // is drawn over the newly made buffer.
        if (parent && parent->pixelBuffer())
            copyRegion(buffer_, *parent->pixelBuffer(), GetPosition().x, GetPosition().y);
        {
            // The braces end textDc's life before buffer_ is converted below.
            qwxMemoryDC textDc(buffer_);
            textDc.SetFont(*fonts_.getFont(12, false));
            textDc.SetTextForeground(GetForegroundColour());
            // Transparent background mode leaves the copied parent pixels visible between the
            // glyphs.
            textDc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
            textDc.DrawText(label_, 0, 0);
        }
        drawable_ = toWxBitmap(buffer_);
        dirty_ = false;
    }
    if (drawable_.IsOk()) dc.DrawBitmap(drawable_, 0, 0, false);
}

void registerStandInTextHandler() {
    static const bool registered = [] {
        wxXmlResource::Get()->AddHandler(new TextHandler);
        return true;
    }();
    // The cast only marks registered as used; the handler is added by the one-time initialisation
    // above.
    static_cast<void>(registered);
}

}  // namespace tmn::test
