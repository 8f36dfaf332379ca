/*
 * Adapts a speaker slider spec to makeEditorSlider, using taper -1 and no tooltip.
 */
#include "gui/tweak/speaker_dialog_parts.h"

namespace tmn {

qwxSlider* makeSpeakerSlider(wxWindow* parent, const SpeakerSliderSpec& spec, const wxSize& size) {
    return makeEditorSlider(parent, {spec.id, spec.minimum, spec.maximum, -1.0f, spec.label, spec.format, nullptr},
                            size);
}

}  // namespace tmn
