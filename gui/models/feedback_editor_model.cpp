/*
 * Keeps the feedback coefficient's sign apart from its slider. sliderValue shows the magnitude
 * through the slider's spec, and store writes the slider's reading back with the box's sign.
 */
#include "gui/models/feedback_editor_model.h"

#include <cmath>

#include "gui/models/editor_slider_spec.h"

namespace tmn {
namespace {

constexpr EditorSliderSpec kFeedbackSlider{
    10001,
    0.0f,
    10.0f,
    5.0f,
    "Coefficient",
    "%.2f",
    "The coefficient is an adjustment in regard to the actual feedback according to specification."};

}  // namespace

const EditorSliderSpec& feedbackSliderSpec() { return kFeedbackSlider; }

float FeedbackEditorModel::sliderValue() const { return sliderReading(kFeedbackSlider, std::fabs(*coefficient_)); }

void FeedbackEditorModel::store(float sliderValue, bool inverted) {
    // The magnitude goes through the 0-10 spec before the sign is applied, e.g. 12 with the box
    // checked stores -10.
    const float magnitude = sliderReading(kFeedbackSlider, sliderValue);
    *coefficient_ = inverted ? -magnitude : magnitude;
}

}  // namespace tmn
