#pragma once

namespace tmn {

struct EditorSliderSpec;

// The feedback editor's slider and its "Inverted" box.
const EditorSliderSpec& feedbackSliderSpec();
inline constexpr int kFeedbackInvertedBoxId = 10110;
inline constexpr const char* kFeedbackInvertedTip =
    "Checking this box actually invertes the phase of the feedback,\nmaking it \"positive\". In small amounts this "
    "will add pleasing distortion\nto the stage, but if going over a certain limit it will cause\nexcessive feedback "
    "noise!";

// The feedback editor's record logic: the signed feedback coefficient shown as a magnitude on a slider that is not
// bound to it and a sign in the "Inverted" box. GUI thread.
class FeedbackEditorModel {
public:
    explicit FeedbackEditorModel(float* coefficient) : coefficient_(coefficient) {}

    // The magnitude as the slider shows it: limited to 0-10.
    float sliderValue() const;
    // The box is checked for a coefficient below 0 (inverted, positive feedback).
    bool inverted() const noexcept { return *coefficient_ < 0.0f; }
    // The coefficient becomes the slider's value, negated when the box is checked.
    void store(float sliderValue, bool inverted);

private:
    float* coefficient_;  // the stored coefficient (not owned)
};

}  // namespace tmn
