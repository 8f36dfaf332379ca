/*
 * Holds the power-supply editor's slider table and the logic that keeps a PowerSupplySettings
 * record in line with it. Each row pairs a slider spec with a member pointer into the record.
 * refresh repairs the capacitor and passes each bound member through bindThroughSlider. Choosing a
 * template writes the record through qwxRectifier and then refreshes again, all on the caller's
 * record directly.
 */
#include "gui/models/power_supply_editor_model.h"

#include <array>

#include "dsp/amp_blocks/rectifier.h"

namespace tmn {
namespace {

constexpr float kPowerSupplyDefaultCapacitor = 15.0f;

constexpr const char* kSupplyDrainTip =
    "This controls how much the amp is draining the powersupply\nof stored charge. (Think of it as the \"size\" of the "
    "amp compared to the \"size\" of the powersupply.)\n";
constexpr const char* kSupplyChargeSpeedTip =
    "This controls of quickly the powersupply replenishes its charge.\nIt effectively controls the \"speed\" response "
    "of the power supply.";
constexpr const char* kSupplyFilterTapTip =
    "Power supply filter tap capacitor. The larger the capacitors,\nthe more stable and slower the power is "
    "distributed to the preamp.";

// Going by the header's order of id, range, taper, texts and tip, the ranges are 0.01 to 0.1 for
// drain, 0.0001 to 0.0004 for charge speed and 1 to 30 for filter tap. The ids run 10000 to 10002
// in layout order.
constexpr std::array<PowerSupplySliderSpec, 3> kPowerSupplySliders{{
    {"Drain", {10000, 0.01f, 0.1f, 5.0f, "Coefficient", "%.4f", kSupplyDrainTip}, &PowerSupplySettings::drain},
    {"Charge speed",
     {10001, 0.0001f, 0.0004f, 5.0f, "Coefficient", "%.6f", kSupplyChargeSpeedTip},
     &PowerSupplySettings::charge},
    {"Filter tap",
     {10002, 1.0f, 30.0f, 3.0f, "Capacitor size", "%.2f uF", kSupplyFilterTapTip},
     &PowerSupplySettings::capacitor},
}};

}  // namespace

std::span<const PowerSupplySliderSpec, 3> powerSupplySliderSpecs() { return kPowerSupplySliders; }

PowerSupplyEditorModel::PowerSupplyEditorModel(PowerSupplySettings* record) : record_(record) { refresh(); }

void PowerSupplyEditorModel::refresh() {
    // Written as !(c >= 1) so that NaN, which fails every comparison, also takes the default of
    // 15.
    if (!(record_->capacitor >= 1.0f)) record_->capacitor = kPowerSupplyDefaultCapacitor;
    // record_->*spec.word reaches the member the row names, so the loop binds the three words in
    // table order.
    for (const PowerSupplySliderSpec& spec : kPowerSupplySliders) bindThroughSlider(spec.slider, record_->*spec.word);
}

int PowerSupplyEditorModel::templatePosition() const noexcept {
    const int32_t number = record_->templateNumber;
    // A template number outside the rectifier's template count maps to -1, so no list entry is
    // selected.
    return number >= 0 && number < qwxRectifier::kTemplateCount ? number : -1;
}

void PowerSupplyEditorModel::chooseTemplate(int position) {
    // Out-of-range positions return before the record is touched.
    if (position < 0 || position >= qwxRectifier::kTemplateCount) return;
    qwxRectifier::applyTemplate(record_, position);
    // refresh runs after the template is applied, so a template's capacitor below 1 is still
    // replaced and the sliders bind to the new values.
    refresh();
}

}  // namespace tmn
