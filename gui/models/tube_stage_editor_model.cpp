/*
 * Edits one tube stage's TubeParameters and keeps the view state its dialog shows. refresh derives
 * everything from the record: the family, configuration, checkboxes, plate-load range, slider
 * enables and character, plus the type list filtered to the current family. It also clamps every
 * slider word in the record into its range. chooseType and chooseConfiguration rewrite record
 * words and then call refresh. Each checkbox setter writes one switch word, mirrors it in the
 * view, and recomputes the enables only when a slider depends on that box.
 */
#include "gui/models/tube_stage_editor_model.h"

#include <cstring>

#include "dsp/valve/tube.h"
#include "gui/models/slider_value.h"

namespace tmn {

namespace {

// The type list probes ids 0 through 99 and stops at the first empty name.
constexpr int kMaxTypeNames = 100;
// For pentodes, refresh uses this range and the label below in place of the plate-load slider's
// own.
constexpr float kPentodePlateLoadMinimum = 0.5f;
constexpr float kPentodePlateLoadMaximum = 10.0f;
constexpr const char* kPentodePlateLoadLabel = "Transformer impedance (Z)";

constexpr const char* kPlateLoadTip =
    "For a triode, probably a resistor betwen VPP and the plate.\nFor a single ended pentode probably a transformer "
    "between VPP and the plate.";
constexpr const char* kAttenuationTip =
    "The resulting gain of this stage, considering any voltage\ndivision, resistor ladders, splitting etc...";
constexpr const char* kBiasVoltTip =
    "This sets the bias voltage by forcing it to this value. In some cases it is a physical impossibility but is an "
    "easier way to fine tune quicker.\n\nPlease view results by pressing \"Transfer function\" below.";
constexpr const char* kClipLimitTip =
    "Hard clipping occur in a tube when the signal is too strong. \nRaising the limit for this clipping changes the "
    "tone of the \ndistortion for strong signals. \n\n(This limit does NOT affect the tube saturation.)";
constexpr const char* kClipSoftnessTip =
    "This sets the \"softness\" in the clipping when a tube is being\npushed over its limits. Zero softness is most "
    "physically realistic.";
constexpr const char* kDynamicBiasTip =
    "Cathode biased tubes usually offset the bias\nwhen the volume of the input signal changes.\nThe effect is subtle "
    "but affects the total dynamics\nof the sound. A value of \"1\" here represent the\nnormal case, \"0\" turns it "
    "off. A value over 1\nis unlikely to occur in reality but adds a certain\n\"crunch\" to the sound.";
constexpr const char* kTrebleBoostTip =
    "The tubes internal plate resistance, plate resistor, the cathode resistor and and cathode capacitor all act "
    "similar to a lowshelf filter. This always affects the low end frequency response of the stage. Setting this "
    "parameter to 0 nullifies this effect and setting it to 2, doubles it. In real-life this cannot be changed from "
    "1.0.";
constexpr const char* kHeadroomTip =
    "Add some extra headroom to the stage at the expense of\ndistortion. (The stage becomes more linear.)";

// tubeSliderSpec, refresh and updateEnables index this array by TubeSlider values, so the entries
// must follow the enum's order.
constexpr std::array<TubeSliderSpec, kTubeSliderCount> kTubeSliders{{
    {10006, &TubeParameters::supply, 50.0f, 500.0f, -1.0f, "VPP", "%.0f Volt",
     "The voltage, as delivered by the powersupply."},
    {10007, &TubeParameters::ra, 20.0f, 500.0f, 4.0f, "Plate load (Rp)", "%.1f kOhm", kPlateLoadTip},
    {10003, &TubeParameters::outputLevelDb, -24.0f, 0.0f, -1.0f, "Attenuation (Att)", "%.2f dB", kAttenuationTip},
    {10010, &TubeParameters::rk, 0.0f, 40.0f, 5.0f, "Cathode resistor (Rk)", "%.2f kOhm", nullptr},
    {10017, &TubeParameters::ck, 0.1f, 50.0f, 9.0f, "Cathode capacitor (Ck)", "%.2f uFarad", nullptr},
    {10005, &TubeParameters::rg, 1.0f, 1000.0f, 6.0f, "Grid resistor (Rg)", "%.2f kOhm", nullptr},
    {10012, &TubeParameters::biasPoint, 0.0f, 1.0f, -1.0f, "Class A", "Class B",
     "This sets the bias voltage in such a way that the stage works in either Class A, B, AB mode."},
    {10022, &TubeParameters::fixedBias, -50.0f, 50.0f, -1.0f, "Bias Volt", "%.2f V", kBiasVoltTip},
    {10013, &TubeParameters::headroom, 1.0f, 5.0f, 3.0f, "Clip limit", "%.1f", kClipLimitTip},
    {10015, &TubeParameters::limitSoftness, 0.0f, 1.0f, 3.0f, "Clip softness", "%.2f", kClipSoftnessTip},
    {10020, &TubeParameters::biasShiftAmount, 0.0f, 3.0f, 3.0f, "Dynamic bias offset amount", "%.2f", kDynamicBiasTip},
    {10009, &TubeParameters::cathodeFeedbackAmount, 0.0f, 2.0f, -1.0f, "Cathode biased treble boost", "%.2f",
     kTrebleBoostTip},
    {10021, &TubeParameters::biasOffset, -5.0f, 5.0f, -1.0f, "Bias adjust", "%.2f V",
     "Additional bias adjustment of triode input."},
    {10023, &TubeParameters::inputTrimDb, -16.0f, 16.0f, -1.0f, "Extra input headroom", "%.2f dB", kHeadroomTip},
}};

constexpr std::array<const char*, 16> kCharacterNames{
    "Neutral",
    "Mellow",
    "Bright",
    "Round",
    "Clean",
    "No character",
    "Lively",
    "Emphasize Bass 1",
    "Emphasize Bass 2",
    "Emphasize Bass 3",
    "Emphasize Mid 1",
    "Emphasize Mid 2",
    "Emphasize Mid 3",
    "Emphasize Treble 1",
    "Emphasize Treble 2",
    "Emphasize Treble 3",
};

// The words the "Only load internals" box copies from a type's defaults.
constexpr std::array<float TubeParameters::*, 8> kModelConstantWords{
    &TubeParameters::mu,  &TubeParameters::exponent, &TubeParameters::kg1, &TubeParameters::kp,
    &TubeParameters::kvb, &TubeParameters::rp,       &TubeParameters::cgk, &TubeParameters::cgp,
};

// A checked box writes kSwitchOn and an unchecked box writes 0.
int32_t switchWord(bool on) { return on ? kSwitchOn : 0; }

// Passes a word through a slider of the given range, as binding a slider does: stored back clamped.
void bindClamped(float& word, float minimum, float maximum, float taper) {
    // A temporary slider: the range is set before bindFloat, so binding writes the clamped value
    // back into the word.
    SliderValue slider("tube editor");
    slider.setRange(minimum, maximum);
    slider.setCurve(taper);
    slider.bindFloat(&word);
}

bool sliderIndex(TubeSlider s, int index) { return static_cast<int>(s) == index; }

}  // namespace

std::span<const TubeSliderSpec, kTubeSliderCount> tubeSliderSpecs() { return kTubeSliders; }

// Indexes by the enum's underlying value.
const TubeSliderSpec& tubeSliderSpec(TubeSlider slider) { return kTubeSliders[static_cast<size_t>(slider)]; }

std::span<const char* const, 16> tubeCharacterNames() { return kCharacterNames; }

TubeStageEditorModel::TubeStageEditorModel(TubeParameters* record, int stageCount)
    : record_(record), stageCount_(stageCount) {
    // Refreshing here makes the view state valid as soon as the model exists.
    refresh();
}

void TubeStageEditorModel::refresh() {
    TubeParameters& r = *record_;
    const bool triode = qwxTube::isTriode(r.type);
    view_.triode = triode;
    // Applying is offered only when the module has at least one stage.
    view_.applyEnabled = stageCount_ > 0;
    const int32_t config = r.configuration;
    // Any other configuration value shows neither a schematic nor a selected configuration (-1).
    const bool known = config == kTubeConfigTriode || config == kTubeConfigPushPull || config == kTubeConfigSingleEnded;
    view_.schematic = known ? config : -1;
    view_.configuration = known ? config : -1;
    view_.plateFollowerEnabled = triode;
    view_.pentodeConfigurationsEnabled = !triode;
    view_.disableChecked = tubeSwitchOn(r.linearSwitch);
    view_.biasBoxEnabled = !triode;
    view_.biasBoxChecked = tubeSwitchOn(r.fixedBiasSwitch);
    // The box shows the inverse of the unbypassed switch: checked means the capacitor is present.
    view_.capacitorBoxChecked = !tubeSwitchOn(r.unbypassedSwitch);
    view_.millerChecked = tubeSwitchOn(r.millerSwitch);
    // The plate-load range depends on the family: triodes use the spec's 20 to 500, and pentodes
    // use 0.5 to 10.
    view_.plateLoadMinimum = triode ? tubeSliderSpec(TubeSlider::PlateLoad).minimum : kPentodePlateLoadMinimum;
    view_.plateLoadMaximum = triode ? tubeSliderSpec(TubeSlider::PlateLoad).maximum : kPentodePlateLoadMaximum;
    view_.plateLoadLabel = triode ? tubeSliderSpec(TubeSlider::PlateLoad).label : kPentodePlateLoadLabel;

    for (int i = 0; i < kTubeSliderCount; ++i) {
        const TubeSliderSpec& spec = kTubeSliders[static_cast<size_t>(i)];
        const bool plateLoad = sliderIndex(TubeSlider::PlateLoad, i);
        // This writes the record. A word outside its slider's range is clamped now; for example, a
        // pentode with ra 20 becomes 10.
        bindClamped(r.*spec.word, plateLoad ? view_.plateLoadMinimum : spec.minimum,
                    plateLoad ? view_.plateLoadMaximum : spec.maximum, spec.taper);
    }
    // This must run after the checkbox fields above are set, because updateEnables reads them.
    updateEnables();

    // A character outside 0 through 15 becomes -1, so storeCharacter leaves the record's word
    // alone.
    character_ = r.characterPreset >= 0 && r.characterPreset < static_cast<int32_t>(kCharacterNames.size())
                     ? r.characterPreset
                     : -1;
    view_.character = character_;

    view_.types.clear();
    view_.typePosition = -1;
    // The list holds only types of the current family. typePosition stays -1 when the record's
    // type is not among them.
    for (int32_t t = 0; t < kMaxTypeNames; ++t) {
        std::string name = qwxTube::typeName(t);
        if (name.empty()) break;
        if (qwxTube::isTriode(t) != triode) continue;
        // typePosition counts within the filtered list, not by type id. For example, if the
        // triodes are types 0, 2 and 5 and the record holds 5, the position is 2.
        if (t == r.type) view_.typePosition = static_cast<int>(view_.types.size());
        view_.types.push_back({std::move(name), t});
    }
}

void TubeStageEditorModel::updateEnables() {
    const TubeParameters& r = *record_;
    const bool pushPull = r.configuration == kTubeConfigPushPull;
    auto& on = view_.sliderEnabled;
    // Every slider starts enabled, and the lines below switch off those whose box or configuration
    // rules them out.
    on.fill(true);
    on[static_cast<size_t>(TubeSlider::CathodeCapacitor)] = view_.capacitorBoxChecked;
    on[static_cast<size_t>(TubeSlider::ClassSetting)] = pushPull;
    on[static_cast<size_t>(TubeSlider::BiasVolt)] = view_.biasBoxChecked;
    on[static_cast<size_t>(TubeSlider::ClipLimit)] = !pushPull;
    on[static_cast<size_t>(TubeSlider::DynamicBias)] = !pushPull;
    // Treble boost needs both a configuration other than push-pull and the cathode capacitor
    // present.
    on[static_cast<size_t>(TubeSlider::TrebleBoost)] = !pushPull && view_.capacitorBoxChecked;
    on[static_cast<size_t>(TubeSlider::BiasAdjust)] = view_.triode;
}

void TubeStageEditorModel::chooseType(int position, bool onlyInternals) {
    // position indexes the filtered list that the last refresh built, not a type id.
    if (position < 0 || position >= static_cast<int>(view_.types.size())) return;
    const int32_t type = view_.types[static_cast<size_t>(position)].type;
    TubeParameters scratch;
    // The scratch record is zeroed first, so any word that loadTypeDefaults does not set reads 0
    // rather than leftover memory.
    std::memset(&scratch, 0, sizeof scratch);
    qwxTube::loadTypeDefaults(&scratch, type);
    // With onlyInternals set, only the type and the eight constant words change, and the user's
    // circuit words are kept. Otherwise the whole record is replaced by the defaults.
    if (onlyInternals) {
        record_->type = type;
        for (float TubeParameters::*word : kModelConstantWords) record_->*word = scratch.*word;
    } else {
        *record_ = scratch;
    }
    // refresh rebuilds the type list, since the family may have changed, and clamps the new words.
    refresh();
}

void TubeStageEditorModel::chooseConfiguration(int32_t configuration) {
    TubeParameters& r = *record_;
    // Switching from push-pull to single-ended multiplies ra by 4, and the reverse divides it by
    // 4. refresh then clamps ra to the range, so 5 becomes 20 and is then held at 10 for a
    // pentode.
    if (configuration == kTubeConfigSingleEnded && r.configuration == kTubeConfigPushPull) r.ra *= 4.0f;
    if (configuration == kTubeConfigPushPull && r.configuration == kTubeConfigSingleEnded) r.ra *= 0.25f;
    r.configuration = configuration;
    refresh();
}

void TubeStageEditorModel::setCircuitDisabled(bool checked) {
    record_->linearSwitch = switchWord(checked);
    // No enables are recomputed because no slider depends on this box.
    view_.disableChecked = checked;
}

void TubeStageEditorModel::setBiasForced(bool checked) {
    record_->fixedBiasSwitch = switchWord(checked);
    view_.biasBoxChecked = checked;
    updateEnables();
}

void TubeStageEditorModel::setCapacitorPresent(bool checked) {
    // Inverted: a checked capacitor box turns the unbypassed switch off.
    record_->unbypassedSwitch = switchWord(!checked);
    view_.capacitorBoxChecked = checked;
    updateEnables();
}

void TubeStageEditorModel::setMillerFeedback(bool checked) {
    record_->millerSwitch = switchWord(checked);
    view_.millerChecked = checked;
}

void TubeStageEditorModel::storeCharacter() noexcept {
    // A character of -1 keeps the record's word.
    if (character_ >= 0) record_->characterPreset = character_;
}

}  // namespace tmn
