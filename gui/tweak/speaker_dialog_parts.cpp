#include "gui/tweak/speaker_dialog_parts.h"

namespace tmn {

void createSpeakerEditorDialog(wxDialog& dialog, wxWindow* parent, wxWindowID id, const wxString& title,
                               const wxSize& size) {
    dialog.SetExtraStyle(dialog.GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    dialog.Create(parent, id, title, wxDefaultPosition, size,
                  wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
}

qwxSlider* makeSpeakerSlider(wxWindow* parent, const SpeakerSliderSpec& spec, const wxSize& size) {
    auto* slider = new qwxSlider(parent, spec.id, size);
    slider->setVertical(false);
    slider->setType(1);
    slider->setBitmapPath("skins");
    slider->setRange(spec.minimum, spec.maximum);
    slider->setLabel(wxString::FromUTF8(spec.label));
    slider->setValueFormat(wxString::FromUTF8(spec.format));
    return slider;
}

}  // namespace tmn
