#pragma once

namespace tmn {

// A horizontal skinned slider of a component editor: window id, range, taper, texts.
struct EditorSliderSpec {
    int id;               // window id
    float minimum;        // lower end
    float maximum;        // upper end
    float taper;          // fLog: below 0 linear
    const char* label;    // Label
    const char* format;   // ValuePrintf
    const char* tooltip;  // tip text, or null
};

// The value the slider shows for a number: limited to its range; a non-finite number is ignored, so the slider reads
// 0 limited to its range.
float sliderReading(const EditorSliderSpec& spec, float value);

// Passes a stored word through the slider's range as binding the slider does: it comes back limited to the range; a
// non-finite word is left as it is. GUI thread.
void bindThroughSlider(const EditorSliderSpec& spec, float& word);

}  // namespace tmn
