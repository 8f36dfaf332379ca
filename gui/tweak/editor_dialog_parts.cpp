/*
 * Builds the parts shared by the component editor dialogs: a resizable dialog, type-1 skinned
 * sliders described by an EditorSliderSpec, and the default Done button.
 */
#include "gui/tweak/editor_dialog_parts.h"

#include <wx/button.h>
#include <wx/intl.h>

namespace tmn {

void createEditorDialog(wxDialog& dialog, wxWindow* parent, wxWindowID id, const wxString& title, const wxSize& size) {
    dialog.SetExtraStyle(dialog.GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    dialog.Create(parent, id, title, wxDefaultPosition, size,
                  wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
}

qwxSlider* makeEditorSlider(wxWindow* parent, const EditorSliderSpec& spec, const wxSize& size) {
    auto* slider = new qwxSlider(parent, spec.id, size);
    slider->setVertical(false);
    slider->setType(1);
    slider->setBitmapPath("skins");
    slider->setRange(spec.minimum, spec.maximum);
    slider->setTaperCurve(spec.taper);
    // The label and the tooltip go through the translation catalogue; the value format is used as
    // given.
    slider->setLabel(wxGetTranslation(wxString::FromUTF8(spec.label)));
    slider->setValueFormat(wxString::FromUTF8(spec.format));
    // A null tooltip leaves the slider without one.
    if (spec.tooltip != nullptr) slider->SetToolTip(wxGetTranslation(wxString::FromUTF8(spec.tooltip)));
    return slider;
}

wxButton* makeDoneButton(wxWindow* parent, const char* text) {
    auto* button = new wxButton(parent, kEditorDoneId, wxGetTranslation(wxString::FromUTF8(text)));
    // As the default button, it is the one the Enter key activates.
    button->SetDefault();
    return button;
}

}  // namespace tmn
