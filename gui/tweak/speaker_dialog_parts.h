#pragma once

#include <wx/dialog.h>

#include "gui/controls/slider.h"
#include "gui/models/speaker_editor_models.h"
#include "gui/tweak/editor_dialog_parts.h"

namespace tmn {

inline constexpr int kSpeakerEditorButtonId = kEditorDoneId;
inline constexpr int kSpeakerEditorTextId = 5105;

// A horizontal skinned slider of type 1 with the id, range, label and format its slider description gives. GUI thread.
qwxSlider* makeSpeakerSlider(wxWindow* parent, const SpeakerSliderSpec& spec, const wxSize& size);

}  // namespace tmn
