/*
 * Builds the tools strip and the panel that holds the editor. The strip loads an optional skin
 * picture, puts four push buttons centred in one row, and paints itself: each paint first rebuilds
 * the scaled background if the client size changed, then draws it. The buttons borrow that
 * background through a pointer instead of drawing their own. wxPanelDiscrete reports its
 * construction size as its best size, so the frame's Fit keeps the engine's editor size.
 */
#include "live/live_tools_panel.h"

#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

#include "engine/setup/process_folders.h"
#include "gui/controls/push_button.h"
#include "gui/controls/wx_bitmap.h"

wxPanelLiveTools::wxPanelLiveTools(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(-1, kHeight), wxBORDER_NONE | wxCLIP_CHILDREN, "panel") {
    // The paint background style leaves the whole area to onPaint, so wx does not clear it before
    // painting.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    const wxString path = wxString::FromUTF8(dataFolder() + "/skins/live_tool_background.jpg");
    // A missing picture leaves background_ invalid; the strip is then painted without a picture
    // and takes the sizer's best height.
    if (wxFileExists(path)) background_.LoadFile(path, wxBITMAP_TYPE_ANY);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    audioDevicesButton_ = addButton(*row, "IDS_AUDIO_DEVICES", 200, "Audio devices in & out");
    midiDevicesButton_ = addButton(*row, "IDS_MIDI_DEVICES", 201,
                                   "Midi input devices (For foot pedals,\ncontrol boards, keyboards etc...)");
    userguideButton_ = addButton(*row, "IDS_USERGUIDE", 202, "Open the PDF userguide.");
    websiteButton_ = addButton(*row, "IDS_WEBSITE", 203, "Open browser and go to web site.");
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    SetSizer(column);
    Bind(wxEVT_PAINT, &wxPanelLiveTools::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent& event) { event.Skip(); });
}

qwxPushButton* wxPanelLiveTools::addButton(wxSizer& row, const char* commandName, int type, const char* tip) {
    // Each button's id comes from its XRC name, so a pressed button's command reaches the handlers
    // bound to that id.
    auto* button = new qwxPushButton(this, XRCID(commandName), wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    button->setType(type);
    button->setToolTipFormat(wxString::FromUTF8(tip), false);
    button->setTipMode(qwxControl::TipMode::Literal);
    button->setBitmapPath("skins");
    button->setGroup(0);
    button->setHoveringSquare(true);
    button->setHslModifiers("");
    button->setMidiAware(false);
    button->setSticky(false);
    // The buttons borrow the strip's scaled background through lentBackground_, which points at
    // backgroundBitmap_.
    button->setParentBackground(&lentBackground_);
    // The best size is computed again after all the settings above, then fixed as the initial
    // size.
    button->InvalidateBestSize();
    button->SetInitialSize(button->GetBestSize());
    row.Add(button, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    return button;
}

wxSize wxPanelLiveTools::DoGetBestSize() const {
    // With a picture the height follows the picture rather than kHeight, and the width stays the
    // one the sizer asks for.
    if (!background_.IsOk()) return wxPanel::DoGetBestSize();
    return {wxPanel::DoGetBestSize().GetWidth(), background_.GetHeight()};
}

void wxPanelLiveTools::updateBackground() {
    const wxSize size = GetClientSize();
    // Returns early when the size still matches, so a repaint without a resize builds nothing.
    if (backgroundBitmap_.width() == size.GetWidth() && backgroundBitmap_.height() == size.GetHeight()) return;
    backgroundBitmap_ = {};
    drawable_ = wxBitmap();
    // A zero size, a negative size or a missing picture leaves both bitmaps empty, yet the call
    // still counts as a build.
    if (background_.IsOk() && size.GetWidth() > 0 && size.GetHeight() > 0) {
        backgroundBitmap_ =
            tmn::bitmapFromImage(background_.Scale(size.GetWidth(), size.GetHeight(), wxIMAGE_QUALITY_HIGH));
        drawable_ = tmn::toWxBitmap(backgroundBitmap_);
    }
    ++backgroundBuilds_;
    // After each rebuild every button is marked dirty, so none keeps what it drew from the old
    // background.
    for (qwxPushButton* button : {audioDevicesButton_, midiDevicesButton_, userguideButton_, websiteButton_})
        button->markDirty(false);
}

void wxPanelLiveTools::onPaint(wxPaintEvent&) {
    updateBackground();
    wxPaintDC dc(this);
    // Without a picture nothing is drawn, but the paint DC is still created, as wx requires inside
    // a paint handler.
    if (drawable_.IsOk()) dc.DrawBitmap(drawable_, 0, 0, false);
}

wxPanelDiscrete::wxPanelDiscrete(wxWindow* parent, int width, int height)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(width, height), wxBORDER_NONE | wxCLIP_CHILDREN, "panel"),
      width_(width),
      height_(height) {
    // The handler neither erases nor skips the event, so the panel is never cleared before the
    // editor covers it.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
}
