#pragma once

#include <span>

#include "dsp/amp_blocks/power_supply_settings.h"
#include "gui/models/editor_slider_spec.h"

namespace tmn {

// The template list's window id and tip; its entries are qwxRectifier::templateName 0-5.
inline constexpr int kPowerSupplyTemplateListId = 10119;
inline constexpr const char* kPowerSupplyTemplateTip = "Load a template for the settings below.";

// A slider row of the power-supply editor: the row's label, the slider and its word.
struct PowerSupplySliderSpec {
    const char* rowLabel;              // right-aligned label of the row
    EditorSliderSpec slider;           // id, range, taper, texts, tip
    float PowerSupplySettings::*word;  // bound word
};
// The rows in layout order: drain (word 2), charge speed (word 3), filter tap (word 4).
std::span<const PowerSupplySliderSpec, 3> powerSupplySliderSpecs();

// The power-supply editor's record logic. Every change is in the record at once; the module takes it when it is
// prepared again. GUI thread.
class PowerSupplyEditorModel {
public:
    // Runs refresh.
    explicit PowerSupplyEditorModel(PowerSupplySettings* record);

    // A capacitor below 1 microfarad (or not a number) becomes 15; words 2-4 pass through their sliders' ranges, as
    // binding the sliders does.
    void refresh();
    // Word 0 as a list position; -1 (none selected) outside 0-5.
    int templatePosition() const noexcept;
    // The sliders are enabled unless the template is 0 ("No rectifier").
    bool slidersEnabled() const noexcept { return record_->templateNumber != 0; }
    // Loads the template at the position through qwxRectifier::applyTemplate and refreshes; a position outside 0-5
    // does nothing.
    void chooseTemplate(int position);

private:
    PowerSupplySettings* record_;  // the edited record (not owned)
};

}  // namespace tmn
