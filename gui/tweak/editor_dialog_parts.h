#pragma once

#include <wx/dialog.h>

#include "gui/controls/slider.h"
#include "gui/models/editor_slider_spec.h"

namespace tmn {

// The "Done" (or "Apply") button every component editor ends with.
inline constexpr int kEditorDoneId = 10027;

// Creates a component editor: caption, system menu, close box, resizable, command events kept inside. GUI thread.
void createEditorDialog(wxDialog& dialog, wxWindow* parent, wxWindowID id, const wxString& title, const wxSize& size);
// A horizontal skinned slider of type 1 from the skin folder with the description's id, range, taper, texts and
// tip. GUI thread.
qwxSlider* makeEditorSlider(wxWindow* parent, const EditorSliderSpec& spec, const wxSize& size);
// The "Done" button, the dialog's default button. GUI thread.
wxButton* makeDoneButton(wxWindow* parent, const char* text);

}  // namespace tmn
