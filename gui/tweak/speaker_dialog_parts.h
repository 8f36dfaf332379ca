#pragma once

#include <wx/dialog.h>

#include "gui/controls/slider.h"
#include "gui/models/speaker_editor_models.h"

namespace tmn {

inline constexpr int kSpeakerEditorButtonId = 10027;
inline constexpr int kSpeakerEditorTextId = 5105;

// Creates a speaker editor: caption, system menu, close box, resizable, command events kept inside. GUI thread.
void createSpeakerEditorDialog(wxDialog& dialog, wxWindow* parent, wxWindowID id, const wxString& title,
                               const wxSize& size);
// A horizontal skinned slider of type 1 with the id, range, label and format its slider description gives. GUI thread.
qwxSlider* makeSpeakerSlider(wxWindow* parent, const SpeakerSliderSpec& spec, const wxSize& size);

}  // namespace tmn
