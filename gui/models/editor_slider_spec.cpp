/*
 * Answers slider questions without a window by building a throwaway SliderValue from a spec on
 * each call; the word bound in bindThroughSlider outlives that slider.
 */
#include "gui/models/editor_slider_spec.h"

#include "gui/models/slider_value.h"

namespace tmn {
namespace {

SliderValue editorSliderValue(const EditorSliderSpec& spec) {
    // A null label falls back to a fixed name, so the slider is never built without one.
    SliderValue slider(spec.label != nullptr ? spec.label : "editor slider");
    slider.setRange(spec.minimum, spec.maximum);
    slider.setCurve(spec.taper);
    return slider;
}

}  // namespace

float sliderReading(const EditorSliderSpec& spec, float value) {
    SliderValue slider = editorSliderValue(spec);
    slider.setValue(value);
    return slider.value();
}

void bindThroughSlider(const EditorSliderSpec& spec, float& word) {
    SliderValue slider = editorSliderValue(spec);
    slider.bindFloat(&word);
}

}  // namespace tmn
